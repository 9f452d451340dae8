#pragma once

#include "engine/core/EngineModule.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace bb {

/// The persistent preference store: int, float and string values by key. Values live in
/// memory; flush() writes them to one file, atomically, so a crash or a power cut leaves
/// either the previous or the new complete set on disk. One game at a time owns the folder
/// (a lock beside the file); a second one over the same folder runs with saving off. Reached
/// in game code as `world.module<Prefs>()`; works without SDL.
class Prefs : public EngineModule {
  public:
    static constexpr const char* fileName = "prefs.json";
    static constexpr const char* lockName = "prefs.lock";
    /// How long a second instance waits for the first to let the folder go.
    static constexpr int lockWaitMilliseconds = 500;

    /// What the player should be told once about saving: nothing, that another copy of the
    /// game owns the folder, or that a write failed.
    enum class Notice { None, SavingOff, SaveFailed };

    /// Reads `folder`/prefs.json. A missing file is an empty store; a damaged one is moved
    /// aside to prefs.json.damaged-<n> with one log line, and the store starts empty. A
    /// damaged entry costs only that entry: the rest loads, and a copy of the file is kept
    /// aside the same way.
    explicit Prefs(std::filesystem::path folder);
    /// Flushes unsaved changes, so quitting never loses them.
    ~Prefs() override;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// The stored int, or `fallback` when the key is missing or holds another type.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    /// A key that is not valid UTF-8 is refused with a log line (the file could not hold it).
    void setInt(std::string_view key, int value);
    /// A value that is not finite is refused with a log line: the file could not hold it.
    void setFloat(std::string_view key, float value);
    /// A value that is not valid UTF-8 is refused with a log line.
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    /// Empties the store in memory; the file changes at the next flush.
    void deleteAll();
    /// Writes the store to disk if it changed since the last flush. False when it cannot be
    /// written (a full disk, a read-only folder) or saving is off: the values stay in memory,
    /// the file on disk stays as it was, and the next flush tries again. The first failure
    /// of a run is logged and raises the SaveFailed notice.
    bool flush();

    /// False when another instance owns the folder: nothing is ever written.
    bool saving() const { return saving_; }
    /// The notice not yet shown to the player, cleared by taking it.
    Notice takeNotice();

    /// Keys and plain values, in key order (for reports and tests).
    nlohmann::json toJson() const;
    std::size_t size() const { return values_.size(); }
    bool hasUnsavedChanges() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, float, std::string>;
    template <class T> T get(std::string_view key, T fallback) const;
    void put(std::string_view key, Value value);
    void lock();
    void load();
    bool readEntry(const std::string& key, const nlohmann::json& entry);
    void setAside(const std::string& reason, bool keepFile);
    bool write(const std::string& text, std::string& error);
    void writeFailed(const std::string& error);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    int lock_ = -1;
    bool saving_ = true;
    bool failureShown_ = false;
    Notice notice_ = Notice::None;
};

/// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
/// U+10FFFF).
bool validUtf8(std::string_view text);

} // namespace bb
