/*
 * Mixes voices whose state exists twice: voices_ belongs to the game's side, mix_ to the mixing
 * side, which may be another thread. A change that the mix must hear of lists the voice's slot as
 * dirty; flush() turns those slots into commands, render() applies them, mixes and leaves reports,
 * and collect() brings play heads and endings back. The mutex guards what passes between the two:
 * pending_, reports_ and graveyard_. A voice's epoch rises at each jump of its play head, so both
 * sides can tell news from leftovers. step() does a whole round on one thread, with a shorter way
 * for silent runs.
 */
#include "engine/audio/Mixer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace bb {

namespace {

// NaN counts as the lower bound: bad numbers from data must not poison the mix.
float clampOrLow(float x, float low, float high) {
    return x >= low ? (x <= high ? x : high) : low;
}

// Sounds well past this are a data mistake; keep them from blowing up the output.
constexpr float maxGroupGain = 10.0f;

int groupIndex(AudioGroup g) {
    return static_cast<int>(g);
}

} // namespace

const char* audioGroupName(AudioGroup group) {
    switch (group) {
    case AudioGroup::Music:
        return "Music";
    case AudioGroup::Sounds:
        return "Sounds";
    case AudioGroup::Master:
        break;
    }
    return "Master";
}

// Compares with audioGroupName(), so reading and naming share one spelling, case included. On
// anything else it throws and leaves out as it was.
void FieldCodec<AudioGroup>::read(const Json& v, AudioGroup& out, LoadContext&) {
    if (v.is_string()) {
        const std::string name = v.get<std::string>();
        for (AudioGroup g : {AudioGroup::Master, AudioGroup::Music, AudioGroup::Sounds}) {
            if (name == audioGroupName(g)) {
                out = g;
                return;
            }
        }
    }
    throw DataError("expected \"Music\", \"Sounds\" or \"Master\", not " + shownValue(v));
}

Mixer::Mixer() {
    for (auto& g : groupDb_) {
        g.store(0.0f);
    }
    for (auto& g : groupGain_) {
        g.store(decibelsToGain(0.0f));
    }
    // Room for a busy scene, so the audio thread seldom has to grow its tables.
    voices_.reserve(256);
    dirty_.reserve(256);
    flushing_.reserve(256);
    mix_.reserve(256);
    playing_.reserve(256);
    retired_.reserve(16);
    graveyard_.reserve(16);
    reports_.reserve(256);
    collected_.reserve(256);
}

// ---- voices ----

Mixer::GameVoice* Mixer::find(VoiceId id) {
    if (id.slot >= voices_.size()) {
        return nullptr;
    }
    GameVoice& v = voices_[id.slot];
    // A release raises the generation, so an id from before it no longer matches, even when the
    // slot is in use again.
    return v.inUse && v.generation == id.generation ? &v : nullptr;
}

const Mixer::GameVoice* Mixer::find(VoiceId id) const {
    return const_cast<Mixer*>(this)->find(id);
}

bool Mixer::valid(VoiceId id) const {
    return find(id) != nullptr;
}

// The flag keeps a slot from being listed twice between flushes. v must be an element of voices_,
// as the slot is worked out from its address.
void Mixer::touch(GameVoice& v) {
    if (!v.dirty) {
        v.dirty = true;
        dirty_.push_back(static_cast<std::uint32_t>(&v - voices_.data()));
    }
}

// The new epoch does two things: apply() takes the start position only when it changes, and take()
// drops reports mixed before the jump.
void Mixer::jump(GameVoice& v, double frames) {
    ++v.epoch;
    v.start = frames;
    v.head = frames;
    touch(v);
}

VoiceId Mixer::createVoice(bool oneShot) {
    std::uint32_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(voices_.size());
        voices_.emplace_back();
    }
    // Taken only now, because emplace_back can move the whole table.
    GameVoice& v = voices_[slot];
    // These outlive the reset. A generation starting over would make old ids valid again, and an
    // epoch starting over could match a report about the slot's last user.
    const std::uint32_t generation = v.generation;
    const std::uint32_t epoch = v.epoch;
    // Still listed as changed when it was released since the last flush.
    const bool dirty = v.dirty;
    v = GameVoice{};
    v.generation = generation;
    v.epoch = epoch;
    v.dirty = dirty;
    v.inUse = true;
    v.oneShot = oneShot;
    jump(v, 0);
    return {slot, generation};
}

// Ends the id at once, while the mixing side hears of it with the next command, for which jump()
// lists the slot. A stale id does nothing, so a slot is not put on the free list twice.
void Mixer::releaseVoice(VoiceId id) {
    GameVoice* v = find(id);
    if (v == nullptr) {
        return;
    }
    v->inUse = false;
    ++v->generation;
    v->state = State::Stopped;
    v->clip = nullptr;
    jump(*v, 0);
    freeSlots_.push_back(id.slot);
}

void Mixer::setClip(VoiceId id, Asset<AudioClip> clip) {
    if (GameVoice* v = find(id)) {
        v->clip = std::move(clip);
        v->state = State::Stopped;
        jump(*v, 0);
    }
}

void Mixer::play(VoiceId id, double fromSeconds) {
    GameVoice* v = find(id);
    if (v == nullptr || !v->clip) {
        return;
    }
    const double length = v->clip->length();
    v->state = State::Playing;
    // Seconds become frames at the clip's own rate: 1.5 s of a 44100 Hz clip is frame 66150. A
    // voice that plays already jumps too, which restarts it.
    jump(*v, std::clamp(fromSeconds, 0.0, length) * v->clip->rate());
}

void Mixer::stop(VoiceId id) {
    GameVoice* v = find(id);
    if (v == nullptr) {
        return;
    }
    if (v->oneShot) {
        releaseVoice(id);
        return;
    }
    v->state = State::Stopped;
    jump(*v, 0);
}

void Mixer::pause(VoiceId id) {
    if (GameVoice* v = find(id); v != nullptr && v->state == State::Playing) {
        v->state = State::Paused;
        // touch and not jump: with the epoch unchanged the mixing side keeps its exact position
        // and its stream.
        touch(*v);
    }
}

void Mixer::unpause(VoiceId id) {
    if (GameVoice* v = find(id); v != nullptr && v->state == State::Paused) {
        v->state = State::Playing;
        touch(*v);
    }
}

void Mixer::seek(VoiceId id, double seconds) {
    if (GameVoice* v = find(id); v != nullptr && v->clip) {
        jump(*v,
             std::clamp(seconds, 0.0, static_cast<double>(v->clip->length())) * v->clip->rate());
    }
}

void Mixer::setVolume(VoiceId id, float volume) {
    if (GameVoice* v = find(id)) {
        v->volume = clampOrLow(volume, 0, 1);
        touch(*v);
    }
}

void Mixer::setPitch(VoiceId id, float pitch) {
    if (GameVoice* v = find(id)) {
        v->pitch = clampOrLow(pitch, minPitch, maxPitch);
        touch(*v);
    }
}

void Mixer::setLoop(VoiceId id, bool loop) {
    if (GameVoice* v = find(id)) {
        v->loop = loop;
        touch(*v);
    }
}

void Mixer::setGroup(VoiceId id, AudioGroup group) {
    if (GameVoice* v = find(id)) {
        v->group = group;
        touch(*v);
    }
}

void Mixer::setPosition(VoiceId id, Vec2 position) {
    if (GameVoice* v = find(id)) {
        // Not listed as changed, since commands carry no position; it is only passed on by
        // voices().
        v->position = position;
    }
}

Mixer::State Mixer::state(VoiceId id) const {
    const GameVoice* v = find(id);
    return v == nullptr ? State::Stopped : v->state;
}

double Mixer::time(VoiceId id) const {
    const GameVoice* v = find(id);
    return v == nullptr ? 0.0 : v->head / rateOf(*v);
}

double Mixer::rateOf(const GameVoice& v) {
    return v.clip ? v.clip->rate() : sampleRate;
}

float Mixer::gainOf(const GameVoice& v) const {
    return v.volume * groupGain(v.group) * listenerVolume();
}

std::vector<Mixer::VoiceInfo> Mixer::voices() const {
    std::vector<VoiceInfo> out;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const GameVoice& v = voices_[i];
        if (!v.inUse || v.state == State::Stopped) {
            continue;
        }
        VoiceInfo info;
        info.id = {static_cast<std::uint32_t>(i), v.generation};
        info.clip = v.clip ? v.clip->name() : "";
        info.state = v.state;
        info.volume = v.volume;
        info.pitch = v.pitch;
        info.loop = v.loop;
        info.group = v.group;
        info.gain = gainOf(v);
        info.time = v.head / rateOf(v);
        info.position = v.position;
        info.oneShot = v.oneShot;
        out.push_back(std::move(info));
    }
    return out;
}

std::size_t Mixer::voiceCount() const {
    return voices_.size() - freeSlots_.size();
}

// ---- groups and listener ----

float Mixer::decibelsToGain(float decibels) {
    // Written as a negation so that NaN ends here too. Of the levels that pass, 0 dB gives 1, +6
    // dB about 2, and from +20 dB up the cap of 10 holds.
    if (!(decibels > silenceDb)) {
        return 0.0f;
    }
    return std::min(maxGroupGain, std::pow(10.0f, decibels / 20.0f));
}

namespace {
int parameterGroup(std::string_view name) {
    if (name == "volMusic") {
        return static_cast<int>(AudioGroup::Music);
    }
    if (name == "volSounds") {
        return static_cast<int>(AudioGroup::Sounds);
    }
    return -1;
}
} // namespace

bool Mixer::setFloat(std::string_view name, float decibels) {
    const int g = parameterGroup(name);
    if (g < 0) {
        Log::line("audio mixer: no exposed parameter '" + std::string(name) +
                  "' (there are volMusic and volSounds)");
        return false;
    }
    // NaN is stored as silence, so getFloat() gives back a real number. The gain is kept beside
    // the level to spare the mix the power function.
    const float level = std::isnan(decibels) ? silenceDb : decibels;
    groupDb_[g].store(level);
    groupGain_[g].store(decibelsToGain(level));
    return true;
}

bool Mixer::getFloat(std::string_view name, float& decibels) const {
    const int g = parameterGroup(name);
    if (g < 0) {
        return false;
    }
    decibels = groupDb_[g].load();
    return true;
}

void Mixer::setListenerVolume(float volume) {
    listener_.store(clampOrLow(volume, 0, 1));
}

float Mixer::groupGain(AudioGroup group) const {
    return group == AudioGroup::Master ? 1.0f : groupGain_[groupIndex(group)].load();
}

// ---- rendering ----

Mixer::Command Mixer::commandFor(std::uint32_t slot, StreamUse use) {
    GameVoice& v = voices_[slot];
    v.dirty = false;
    Command c;
    c.slot = slot;
    c.epoch = v.epoch;
    c.start = v.start;
    c.clip = v.clip;
    c.state = v.clip ? v.state : State::Stopped;
    // A new stream goes out only with a new epoch. A change of volume or pitch sends none, and the
    // mixing voice keeps reading the one it has. A state other than Stopped also means that v.clip
    // is set.
    if (c.epoch != v.sentEpoch && c.state != State::Stopped && v.clip->streamed()) {
        // Opening here sets the decoder up before the mixing thread needs it; the lazy form leaves
        // that to the first read, which a silent step never makes.
        c.stream = use == StreamUse::Rendered ? AudioStream::open(v.clip)
                                              : AudioStream::openLazily(v.clip);
    }
    v.sentEpoch = c.epoch;
    c.volume = v.volume;
    c.pitch = v.pitch;
    c.loop = v.loop;
    c.group = v.group;
    return c;
}

void Mixer::flush() {
    // Commands are built before the lock is taken, as opening a stream takes time that render()
    // would have to wait.
    for (std::uint32_t slot : dirty_) {
        outbox_.push_back(commandFor(slot, StreamUse::Rendered));
    }
    dirty_.clear();
    if (outbox_.empty()) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (pending_.empty()) {
        pending_.swap(outbox_);
    } else {
        // render() has not fetched the last batch yet. Appending keeps the order, so the newest
        // command for a slot is applied last.
        for (auto& c : outbox_) {
            pending_.push_back(std::move(c));
        }
        outbox_.clear();
    }
    handOverWaiting_.store(true);
}

// Returns how many frames it wrote. A stream may give fewer than count at the end of its decoded
// window, so gather() calls again for the rest. For a decoded clip the caller must keep at + count
// within its frames.
int Mixer::readFrames(MixVoice& v, std::size_t at, int count, float* stereo) {
    const AudioClip& clip = *v.clip;
    if (clip.streamed()) {
        const int got = v.stream ? v.stream->read(at, count, stereo) : 0;
        if (got > 0) {
            return got;
        }
        // No stream to read (it would not open): silence, and the play head goes on.
        std::fill(stereo, stereo + 2 * static_cast<std::ptrdiff_t>(count), 0.0f);
        return count;
    }
    constexpr float scale = 1.0f / 32767.0f;
    if (clip.channels() == 2) {
        const std::int16_t* d = clip.pcm() + 2 * at;
        for (int i = 0; i < 2 * count; ++i) {
            stereo[i] = static_cast<float>(d[i]) * scale;
        }
    } else {
        const std::int16_t* d = clip.pcm() + at;
        for (int i = 0; i < count; ++i) {
            stereo[2 * i] = stereo[2 * i + 1] = static_cast<float>(d[i]) * scale;
        }
    }
    return count;
}

void Mixer::gather(MixVoice& v, std::int64_t first, int count) {
    // n must not be 0, or the remainder below would divide by it; moveHead() gives an empty clip
    // no sounding frames, so it does not get here.
    const auto n = static_cast<std::int64_t>(v.clip->frames());
    window_.resize(static_cast<std::size_t>(count) * 2);
    std::int64_t j = first;
    int done = 0;
    while (done < count) {
        // Past the end: the start again when looping, else the last frame held.
        std::int64_t at = j;
        std::int64_t run = count - done;
        if (v.loop) {
            // j counts on and only `at` wraps: 5 frames from 98 of a looping clip of 100 are read
            // as 98 to 99, then 0 to 2.
            at = j % n;
            run = std::min(run, n - at);
        } else if (j >= n) {
            at = n - 1;
            run = 1;
        } else {
            run = std::min(run, n - j);
        }
        const int got = readFrames(v, static_cast<std::size_t>(at), static_cast<int>(run),
                                   window_.data() + 2 * done);
        done += got;
        j += got;
    }
}

// At pitch 2 a 44100 Hz clip gives 88200 / 48000 = 1.8375.
double Mixer::stepOf(const MixVoice& v) {
    // Source frames per output frame: the playback rate, and the clip's own rate if it differs.
    return v.pitch * v.clip->rate() / sampleRate;
}

// Inline: it runs for every playing voice every frame.
inline Mixer::HeadMove Mixer::moveHead(const MixVoice& v, double frames) {
    const double length = v.length;
    // An empty clip is over at once, looping or not; fmod by its length would give NaN.
    if (length == 0) {
        return {0, v.position, true};
    }
    const double step = v.step;
    double pos = v.position;
    // A clip that does not loop sounds only while its play head is inside it. A whole number
    // either way.
    double sounding = frames;
    if (!v.loop) {
        // Rounded up because a frame that starts inside the clip still sounds. With length 100,
        // head at 95 and step 2, 2.5 becomes 3 frames, at 95, 97 and 99; the head then stands at
        // 101 and the voice is finished. A head already at the end gives 0.
        sounding = std::clamp(std::ceil((length - pos) / step), 0.0, frames);
    }
    pos += step * sounding;
    bool finished = false;
    if (pos >= length) {
        if (v.loop) {
            // fmod and not one subtraction, as a short loop can go round several times in one
            // buffer: from 90, 512 frames on in a loop of 100, 602 becomes 2.
            pos = std::fmod(pos, length);
        } else {
            finished = true;
            pos = 0;
        }
    }
    return {sounding, pos, finished};
}

void Mixer::mixInto(MixVoice& v, float* out, int frames, int sounding, float targetGain) {
    const double step = v.step;
    const double pos = v.position;
    const auto first = static_cast<std::int64_t>(pos);
    // One frame past the last position, for the blend. Head 10.5, step 1.5 and 4 frames end at
    // position 15, so the window holds frames 10 to 16, 7 in all.
    const auto last = static_cast<std::int64_t>(pos + step * (sounding - 1)) + 1;
    const int count = static_cast<int>(last - first + 1);
    gather(v, first, count);
    const float* w = window_.data();
    const double base = static_cast<double>(first);
    // A negative lastGain marks a voice that has just jumped: it starts at the target. Otherwise
    // the gain slides there from the last buffer's value, so a volume change makes no click; from
    // 0.2 to 1 over 512 frames that is about 0.0016 a frame.
    float gain = v.lastGain < 0 ? targetGain : v.lastGain;
    const float dg = (targetGain - gain) / static_cast<float>(frames);
    for (int k = 0; k < sounding; ++k) {
        const double p = pos + step * k - base;
        // Rounding at the window's edge.
        const std::int64_t i = std::min<std::int64_t>(static_cast<std::int64_t>(p), count - 2);
        const float frac = static_cast<float>(p - static_cast<double>(i));
        const float* s = w + 2 * i;
        out[2 * k] += (s[0] + (s[2] - s[0]) * frac) * gain;
        out[2 * k + 1] += (s[1] + (s[3] - s[1]) * frac) * gain;
        gain += dg;
    }
}

// Puts the stream aside instead of destroying it, so that closing a decoder does not hold up the
// mix. collect() or advance() closes it.
void Mixer::retire(MixVoice& v) {
    if (v.stream) {
        retired_.push_back(std::move(v.stream));
    }
}

void Mixer::setPlaying(std::uint32_t slot, bool playing) {
    // Insertion at the found place keeps playing_ sorted by slot, which this search relies on.
    const auto at = std::lower_bound(playing_.begin(), playing_.end(), slot);
    const bool listed = at != playing_.end() && *at == slot;
    if (playing && !listed) {
        playing_.insert(at, slot);
    } else if (!playing && listed) {
        playing_.erase(at);
    }
}

void Mixer::apply(Command& c) {
    if (c.slot >= mix_.size()) {
        mix_.resize(c.slot + 1);
    }
    MixVoice& m = mix_[c.slot];
    const bool wasPlaying = m.state == State::Playing && m.clip;
    // Only a jump moves the play head. Other commands leave position, gain and stream alone, since
    // the game's copy of the head can lag behind the mix. The old stream is retired before the
    // assignment, which would otherwise destroy it on the spot.
    if (c.epoch != m.epoch) {
        m.epoch = c.epoch;
        m.position = c.start;
        m.lastGain = -1;
        retire(m);
        m.stream = std::move(c.stream);
    }
    m.clip = std::move(c.clip);
    m.state = c.state;
    m.volume = c.volume;
    m.pitch = c.pitch;
    m.loop = c.loop;
    m.group = c.group;
    m.step = m.clip ? stepOf(m) : 0;
    m.length = m.clip ? static_cast<double>(m.clip->frames()) : 0;
    m.report = true;
    if (const bool playing = m.state == State::Playing && m.clip; playing != wasPlaying) {
        setPlaying(c.slot, playing);
    }
}

// Moves each playing voice on by `frames`, mixes it when out is given, then hands it to `played`.
// A silent run differs only in making no samples, so clips end at the same time either way.
template <class Played> void Mixer::playVoices(float* out, int frames, Played&& played) {
    if (frames <= 0) {
        return;
    }
    const float listener = listener_.load();
    // Indexed by groupIndex(), so the order must follow the enumerator values. Reading the gains
    // once gives all voices of this buffer the same ones.
    const std::array<float, 3> groups = {1.0f, groupGain(AudioGroup::Music),
                                         groupGain(AudioGroup::Sounds)};
    const auto span = static_cast<double>(frames);
    // In slot order, as collect takes reports: one-shots that end together free their slots
    // in the same order either way.
    for (std::size_t k = 0; k < playing_.size();) {
        const std::uint32_t slot = playing_[k];
        MixVoice& m = mix_[slot];
        const float gain = m.volume * groups[groupIndex(m.group)] * listener;
        const HeadMove move = moveHead(m, span);
        if (out != nullptr && move.sounding > 0) {
            mixInto(m, out, frames, static_cast<int>(move.sounding), gain);
        }
        // Stored after mixing, because mixInto() starts from the old head and slides from the old
        // gain.
        m.position = move.position;
        m.lastGain = gain;
        if (move.finished) {
            m.state = State::Stopped;
            m.clip = nullptr;
            retire(m);
            // The next slot moves into place k, so k stays.
            playing_.erase(playing_.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
        played(slot, m);
    }
}

Mixer::Report Mixer::reportOf(const MixVoice& m) {
    return {m.epoch, m.position, m.state == State::Stopped, true};
}

void Mixer::render(float* out, int frames) {
    {
        std::lock_guard lock(mutex_);
        // inbox_ is empty here, so the swap leaves flush() an empty queue and holds the lock only
        // briefly.
        inbox_.swap(pending_);
    }
    for (Command& c : inbox_) {
        apply(c);
    }
    inbox_.clear();

    if (out != nullptr) {
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    }
    playVoices(out, frames, [](std::uint32_t, MixVoice& m) { m.report = true; });
    if (out != nullptr) {
        for (std::ptrdiff_t i = 0, end = static_cast<std::ptrdiff_t>(frames) * 2; i < end; ++i) {
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        }
    }

    std::lock_guard lock(mutex_);
    for (auto& stream : retired_) {
        graveyard_.push_back(std::move(stream));
    }
    retired_.clear();
    if (reports_.size() < mix_.size()) {
        reports_.resize(mix_.size());
    }
    for (std::size_t i = 0; i < mix_.size(); ++i) {
        MixVoice& m = mix_[i];
        if (!m.report) {
            continue;
        }
        reports_[i] = reportOf(m);
        // A paused or stopped voice reports once, a playing one each time.
        m.report = m.state == State::Playing;
    }
    handOverWaiting_.store(true);
}

void Mixer::take(std::uint32_t slot, const Report& r) {
    if (slot >= voices_.size()) {
        return;
    }
    GameVoice& v = voices_[slot];
    if (!v.inUse || v.epoch != r.epoch) {
        return; // the game has moved on since this was mixed
    }
    if (r.finished) {
        if (v.state != State::Stopped) {
            v.state = State::Stopped;
            v.head = 0;
            if (v.oneShot) {
                releaseVoice({slot, v.generation});
            }
        }
    } else {
        v.head = r.position;
    }
}

void Mixer::collect() {
    collected_.clear();
    // Destroyed when the function returns, after the lock is gone, so closing decoders does not
    // make render() wait.
    std::vector<std::unique_ptr<AudioStream>> closing;
    {
        std::lock_guard lock(mutex_);
        // Moved out, not swapped: the audio thread keeps the room it reserved.
        closing.reserve(graveyard_.size());
        for (auto& stream : graveyard_) {
            closing.push_back(std::move(stream));
        }
        graveyard_.clear();
        for (std::size_t i = 0; i < reports_.size(); ++i) {
            if (reports_[i].fresh) {
                reports_[i].fresh = false;
                collected_.emplace_back(static_cast<std::uint32_t>(i), reports_[i]);
            }
        }
        handOverWaiting_.store(false);
    }
    for (const auto& [slot, r] : collected_) {
        take(slot, r);
    }
}

void Mixer::advance(int frames) {
    // Taking a report can release a one-shot, which lists it for the next round.
    flushing_.swap(dirty_);
    // A changed voice that does not play has nothing to report: the game set what it holds.
    for (std::uint32_t slot : flushing_) {
        Command c = commandFor(slot, StreamUse::MaybeUnheard);
        apply(c);
    }
    flushing_.clear();
    playVoices(nullptr, frames, [this](std::uint32_t slot, const MixVoice& m) {
        if (m.state == State::Playing) {
            // Nothing else can have moved the game voice on: its epoch is the mixed one.
            voices_[slot].head = m.position;
        } else {
            // An ended voice takes the same path as in collect(), so a one-shot frees its slot.
            take(slot, reportOf(m));
        }
    });
    // Closed on this thread in the same round, as collect would.
    retired_.clear();
}

void Mixer::step(float* out, int frames) {
    // The short way needs no output and a clear hand-over flag, so reports left by a render() are
    // not passed over. Both ways keep mix_ up to date, so a later step with output carries on from
    // the same play heads.
    if (out == nullptr && !handOverWaiting_.load()) {
        advance(frames);
        return;
    }
    flush();
    render(out, frames);
    collect();
}

} // namespace bb
