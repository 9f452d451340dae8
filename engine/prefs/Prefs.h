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
/// either the previous or the new complete set on disk. Reached in game code as
/// `world.module<Prefs>()`; works without SDL.
class Prefs : public EngineModule {
  public:
    static constexpr const char* fileName = "prefs.json";

    /// Reads `folder`/prefs.json. A missing file is an empty store; a damaged one is moved
    /// aside to prefs.json.damaged-<n> with one log line, and the store starts empty.
    explicit Prefs(std::filesystem::path folder);
    /// Flushes unsaved changes, so quitting never loses them.
    ~Prefs() override;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    /// The stored int, or `fallback` when the key is missing or holds another type.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    void setInt(std::string_view key, int value);
    /// A value that is not finite is refused with a log line: the file could not hold it.
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    /// Empties the store in memory; the file changes at the next flush.
    void deleteAll();
    /// Writes the store to disk if it changed since the last flush. False (and a log line
    /// naming the file) when it cannot be written; the values stay in memory.
    bool flush();

    /// Keys and plain values, in key order (for reports and tests).
    nlohmann::json toJson() const;
    std::size_t size() const { return values_.size(); }
    bool hasUnsavedChanges() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, float, std::string>;
    template <class T> T get(std::string_view key, T fallback) const;
    void put(std::string_view key, Value value);
    void load();
    void setAside(const std::string& reason);

    std::filesystem::path folder_;
    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

} // namespace bb
