#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bb {

/// Where a voice is mixed: straight into the master, or through the music or sound group,
/// whose levels are the mixer's exposed parameters "volMusic" and "volSounds".
enum class AudioGroup { Master, Music, Sounds };

/// "Master", "Music" or "Sounds": the names scene data uses.
const char* audioGroupName(AudioGroup group);

/// Reads a group field from scene data by name; anything else is a DataError.
template <> struct FieldCodec<AudioGroup> {
    static void read(const Json& v, AudioGroup& out, LoadContext&);
};

/// A voice of the mixer. Reads as invalid once released.
struct VoiceId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool operator==(const VoiceId&) const = default;
};

/// The software mixer: voices (a clip at a volume and playback rate, looping or not) mixed
/// through two groups into a master scaled by the listener volume, rendered as interleaved
/// stereo float at 48 kHz. A streamed clip is decoded as it plays, by a stream of its own for
/// each voice that plays it; the stream is opened on the game thread when the voice starts
/// and closed there after the voice has moved on.
///
/// The game thread changes voices at will; `flush` hands the changes to the renderer in one
/// short lock, `render` (the audio thread, or the game thread when silent) mixes, and
/// `collect` brings back where each play head stands. Nobody holds the lock while mixing.
/// Without a buffer to fill and with no other thread, `step` skips all of that and moves the
/// play heads on itself, by the same arithmetic.
class Mixer {
  public:
    static constexpr int sampleRate = AudioClip::sampleRate;
    /// At or below this level a group is silent.
    static constexpr float silenceDb = -80.0f;
    static constexpr float minPitch = 0.05f;
    static constexpr float maxPitch = 8.0f;

    enum class State { Stopped, Playing, Paused };

    /// What a voice is doing, as the game sees it (for tests and tools).
    struct VoiceInfo {
        VoiceId id;
        std::string clip;
        State state = State::Stopped;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        AudioGroup group = AudioGroup::Master;
        /// volume × group gain × listener volume.
        float gain = 1;
        /// Seconds into the clip.
        double time = 0;
        Vec2 position;
        bool oneShot = false;
    };

    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // ---- voices (game thread) ----
    /// A new, stopped voice. A one-shot voice releases itself when its clip ends or stops.
    VoiceId createVoice(bool oneShot = false);
    void releaseVoice(VoiceId id);
    bool valid(VoiceId id) const;

    /// Stops the voice and sets its clip.
    void setClip(VoiceId id, Asset<AudioClip> clip);
    /// Starts the clip from `fromSeconds` (from the start when playing already).
    void play(VoiceId id, double fromSeconds = 0);
    void stop(VoiceId id);
    void pause(VoiceId id);
    /// Resumes a paused voice; does nothing to a stopped one.
    void unpause(VoiceId id);
    /// Moves the play head without changing what the voice is doing.
    void seek(VoiceId id, double seconds);
    /// Linear, clamped to 0…1.
    void setVolume(VoiceId id, float volume);
    /// Playback rate (2 = an octave up, half the length), clamped to minPitch…maxPitch.
    void setPitch(VoiceId id, float pitch);
    void setLoop(VoiceId id, bool loop);
    void setGroup(VoiceId id, AudioGroup group);
    /// Recorded for tools; the game is 2D and does not pan.
    void setPosition(VoiceId id, Vec2 position);

    State state(VoiceId id) const;
    bool isPlaying(VoiceId id) const { return state(id) == State::Playing; }
    double time(VoiceId id) const;
    /// Every voice that is playing or paused.
    std::vector<VoiceInfo> voices() const;
    std::size_t voiceCount() const;

    // ---- groups and listener ----
    /// Sets an exposed parameter ("volMusic", "volSounds") in decibels. False, with a log
    /// line, for an unknown name.
    bool setFloat(std::string_view name, float decibels);
    /// Reads an exposed parameter; false for an unknown name.
    bool getFloat(std::string_view name, float& decibels) const;
    /// The global listener volume, 0…1; it scales everything.
    void setListenerVolume(float volume);
    float listenerVolume() const { return listener_.load(); }
    float groupGain(AudioGroup group) const;
    /// 10^(dB/20); silence at or below silenceDb.
    static float decibelsToGain(float decibels);

    // ---- rendering ----
    /// Hands every change since the last flush to the renderer (game thread).
    void flush();
    /// Mixes `frames` stereo frames into `out` (overwritten), or only advances the play heads
    /// when `out` is null. The audio thread calls it; so does `step`.
    void render(float* out, int frames);
    /// Takes in what the renderer reported: play heads, clips that ended (game thread).
    void collect();
    /// flush, render, collect: the whole round on one thread (no device, tests, benchmarks).
    /// With `out` null and nothing left in the hand-over, the changes go straight to the play
    /// heads: no locks, no commands, no reports. Never while another thread renders.
    void step(float* out, int frames);

  private:
    struct GameVoice {
        std::uint32_t generation = 1;
        bool inUse = false;
        bool oneShot = false;
        bool dirty = false;
        // Where the play head jumped to at the last epoch change, in frames.
        double start = 0;
        // Bumped by every jump of the play head, so a stale report is never taken for news.
        std::uint32_t epoch = 0;
        // The epoch the renderer was last told of: a new one needs a new stream.
        std::uint32_t sentEpoch = 0;
        Asset<AudioClip> clip;
        State state = State::Stopped;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        AudioGroup group = AudioGroup::Master;
        Vec2 position;
        // Where the mix last put the play head, in the clip's frames; the time is read off it.
        double head = 0;
    };
    struct Command {
        std::uint32_t slot = 0;
        std::uint32_t epoch = 0;
        double start = 0;
        Asset<AudioClip> clip;
        // Opened for a streamed clip when the play head jumps.
        std::unique_ptr<AudioStream> stream;
        State state = State::Stopped;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        AudioGroup group = AudioGroup::Master;
    };
    struct MixVoice {
        Asset<AudioClip> clip;
        std::unique_ptr<AudioStream> stream;
        std::uint32_t epoch = 0;
        State state = State::Stopped;
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        AudioGroup group = AudioGroup::Master;
        double position = 0;
        // Source frames per output frame, and the clip's frames, worked out when they change.
        double step = 0;
        double length = 0;
        // Gain of the last rendered frame, so level changes ramp instead of clicking.
        float lastGain = -1;
        bool report = false;
    };
    struct Report {
        std::uint32_t epoch = 0;
        double position = 0;
        bool finished = false;
        bool fresh = false;
    };

    GameVoice* find(VoiceId id);
    const GameVoice* find(VoiceId id) const;
    // Lists the voice for the next flush.
    void touch(GameVoice& v);
    void jump(GameVoice& v, double frames);
    float gainOf(const GameVoice& v) const;
    static double rateOf(const GameVoice& v);
    struct HeadMove {
        // Output frames the voice sounds for.
        double sounding = 0;
        double position = 0;
        bool finished = false;
    };
    static double stepOf(const MixVoice& v);
    // Where the play head lands after `frames` output frames, heard or not.
    static HeadMove moveHead(const MixVoice& v, double frames);
    // Adds the voice's `sounding` frames from its play head into `out`.
    void mixInto(MixVoice& v, float* out, int frames, int sounding, float targetGain);
    void gather(MixVoice& v, std::int64_t first, int count);
    static int readFrames(MixVoice& v, std::size_t at, int count, float* stereo);
    void retire(MixVoice& v);
    // Rendered streams set up their decoder on the game thread, before the audio thread reads;
    // the silent round leaves that to a first read, which may never come.
    enum class StreamUse { Rendered, MaybeUnheard };
    // The game voice's changes as the renderer takes them; opens a stream for a new play.
    Command commandFor(std::uint32_t slot, StreamUse use);
    void apply(Command& c);
    void setPlaying(std::uint32_t slot, bool playing);
    // Mixes (or, with `out` null, only moves on) every playing voice, then calls
    // `played(slot, voice)` for it.
    template <class Played> void playVoices(float* out, int frames, Played&& played);
    static Report reportOf(const MixVoice& m);
    void take(std::uint32_t slot, const Report& r);
    // The silent round of step, on the game thread alone.
    void advance(int frames);

    // Game thread.
    std::vector<GameVoice> voices_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Command> outbox_;
    // Slots whose voice changed since the last flush.
    std::vector<std::uint32_t> dirty_;
    std::vector<std::uint32_t> flushing_;

    // Shared, under mutex_.
    mutable std::mutex mutex_;
    std::vector<Command> pending_;
    std::vector<Report> reports_;
    // Streams the renderer is done with, closed by the game thread.
    std::vector<std::unique_ptr<AudioStream>> graveyard_;
    // Commands or reports are waiting in the hand-over; set under mutex_.
    std::atomic<bool> handOverWaiting_{false};

    // Audio thread.
    std::vector<Command> inbox_;
    std::vector<MixVoice> mix_;
    // Slots of the mix voices that are playing, in order, so idle ones cost nothing.
    std::vector<std::uint32_t> playing_;
    std::vector<std::unique_ptr<AudioStream>> retired_;
    // The source frames one voice reads for one buffer, as stereo float.
    std::vector<float> window_;

    // Game thread, reused by collect.
    std::vector<std::pair<std::uint32_t, Report>> collected_;

    std::array<std::atomic<float>, 3> groupDb_;
    // decibelsToGain of groupDb_, worked out when set rather than for every buffer.
    std::array<std::atomic<float>, 3> groupGain_;
    std::atomic<float> listener_{1.0f};
};

} // namespace bb
