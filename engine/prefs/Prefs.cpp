#include "engine/prefs/Prefs.h"

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bb {

namespace {

using Json = nlohmann::json;
constexpr int formatVersion = 1;

std::string systemError() {
    return std::strerror(errno);
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

Prefs::Prefs(std::filesystem::path folder) : folder_(std::move(folder)), file_(folder_ / fileName) {
    load();
}

Prefs::~Prefs() {
    flush();
}

template <class T> T Prefs::get(std::string_view key, T fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return fallback;
    }
    if (const T* v = std::get_if<T>(&it->second)) {
        return *v;
    }
    return fallback;
}

int Prefs::getInt(std::string_view key, int fallback) const {
    return get<int>(key, fallback);
}
float Prefs::getFloat(std::string_view key, float fallback) const {
    return get<float>(key, fallback);
}
std::string Prefs::getString(std::string_view key, std::string_view fallback) const {
    return get<std::string>(key, std::string(fallback));
}

void Prefs::put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
        dirty_ = true;
    } else if (it->second != value) {
        it->second = std::move(value);
        dirty_ = true;
    }
}

void Prefs::setInt(std::string_view key, int value) {
    put(key, value);
}
void Prefs::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::line("prefs: refused a value that is not a finite number for key '" +
                  std::string(key) + "'");
        return;
    }
    put(key, value);
}
void Prefs::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

bool Prefs::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Prefs::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void Prefs::deleteAll() {
    if (!values_.empty()) {
        values_.clear();
        dirty_ = true;
    }
}

Json Prefs::toJson() const {
    Json out = Json::object();
    for (const auto& [key, value] : values_) {
        std::visit([&out, &name = key](const auto& v) { out[name] = v; }, value);
    }
    return out;
}

bool Prefs::flush() {
    if (!dirty_) {
        return true;
    }
    Json values = Json::object();
    for (const auto& [key, value] : values_) {
        std::visit(
            [&values, &name = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                const char* type = std::is_same_v<T, int>     ? "int"
                                   : std::is_same_v<T, float> ? "float"
                                                              : "string";
                values[name] = Json{{type, v}};
            },
            value);
    }
    const std::string text = Json{{"version", formatVersion}, {"values", values}}.dump(2) + "\n";

    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        Log::line("prefs: cannot create the folder " + folder_.string() + ": " + ec.message());
        return false;
    }
    // Write a temporary file beside the real one and rename it over: a rename within one
    // folder is atomic, so a reader sees the old or the new file, never half of one.
    const std::filesystem::path temp = folder_ / (std::string(fileName) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::line("prefs: cannot write " + temp.string() + ": " + systemError());
        return false;
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : systemError();
    ::close(fd);
    if (!written) {
        Log::line("prefs: cannot write " + temp.string() + ": " + writeError);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        Log::line("prefs: cannot replace " + file_.string() + ": " + systemError());
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lives in the folder: sync it too, or a power cut may undo it.
    const int dirFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
#ifdef __EMSCRIPTEN__
    // In a browser the folder lives in memory until it is copied out to IndexedDB.
    EM_ASM(FS.syncfs(
        false, function(error) {
            if (error)
                console.error('prefs: cannot store the saves in IndexedDB: ' + error);
        }););
#endif
    dirty_ = false;
    return true;
}

void Prefs::load() {
    std::string text;
    try {
        text = DataFolder(folder_, folder_.string() + "/").read(fileName);
    } catch (const DataError& e) {
        using Kind = DataError::Kind;
        if (e.kind() == Kind::TooLarge) {
            setAside(e.problem()); // kept for a look, never overwritten by the next flush
        } else if (e.kind() != Kind::Missing) {
            Log::line("prefs: cannot read " + file_.string() + "; starting from defaults");
        }
        return;
    }
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        setAside("not valid JSON, perhaps cut short");
        return;
    }
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        setAside("no 'values' object");
        return;
    }
    if (doc.contains("version") && doc["version"] != formatVersion) {
        setAside("unknown version " + doc["version"].dump());
        return;
    }
    std::map<std::string, Value, std::less<>> loaded;
    for (const auto& [key, entry] : doc["values"].items()) {
        const auto bad = [this, &name = key] {
            setAside("key '" + name + "': expected {\"int\"|\"float\"|\"string\": value}");
        };
        if (!entry.is_object() || entry.size() != 1) {
            bad();
            return;
        }
        const auto only = entry.begin();
        const std::string& type = only.key();
        const Json& v = only.value();
        if (type == "int" && v.is_number_integer() && v >= std::numeric_limits<int>::min() &&
            v <= std::numeric_limits<int>::max()) {
            loaded.emplace(key, v.get<int>());
        } else if (type == "float" && v.is_number() &&
                   std::isfinite(static_cast<float>(v.get<double>()))) {
            loaded.emplace(key, v.get<float>());
        } else if (type == "string" && v.is_string()) {
            loaded.emplace(key, v.get<std::string>());
        } else {
            bad();
            return;
        }
    }
    values_ = std::move(loaded);
}

void Prefs::setAside(const std::string& reason) {
    values_.clear();
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = file_;
        aside += ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) {
            continue;
        }
        std::filesystem::rename(file_, aside, ec);
        if (ec) {
            break;
        }
        Log::line("prefs: " + file_.string() + " is damaged (" + reason + "); moved it to " +
                  aside.filename().string() + " and started from defaults");
        return;
    }
    Log::line("prefs: " + file_.string() + " is damaged (" + reason +
              ") and could not be moved aside; starting from defaults");
}

} // namespace bb
