/*
 * Keeps typed values in a map and mirrors them to one JSON file. Construction takes the folder
 * lock and then loads. Setters only change the map and raise `dirty_`, and flush() turns the map
 * into text and hands it to write(), which replaces the file in one step. `saving_` is the shared
 * switch: once lock() clears it, neither flush() nor setAside() touches the file. Failures never
 * throw to the caller from here; they become log lines, a false result and a notice that waits in
 * `notice_` for takeNotice().
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bb {

namespace {

using Json = nlohmann::json;
constexpr int formatVersion = 1;
constexpr const char* tempPrefix = "prefs.json.tmp-";

// Reads errno, so it must be called before any other system call can overwrite the value.
std::string systemError() {
    return std::strerror(errno);
}

// write() may accept only part of the text, so the loop advances by what was taken until nothing
// is left. A signal that interrupts the call (EINTR) is retried; another error returns false with
// errno still set for the caller's message.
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

// A name no other writer uses, also in another process over the same folder.
std::string tempName() {
    // The process id separates running processes and the counter separates writes within one, as
    // in `prefs.json.tmp-4321-0` and then `prefs.json.tmp-4321-1`. It starts with `tempPrefix`
    // because lock() finds leftovers by that prefix.
    static std::atomic<unsigned> counter{0};
    return tempPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// The indexes follow the order of the types in `Value`, and the names are the tags readEntry()
// accepts. Reordering the variant or renaming a tag here alone would make saved entries
// unreadable.
const char* typeName(const std::variant<int, float, std::string>& value) {
    return value.index() == 0 ? "int" : value.index() == 1 ? "float" : "string";
}

} // namespace

bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, with 0 for bytes that cannot start one: 0x80 to
        // 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5
        // upwards would pass U+10FFFF.
        const int length = lead < 0x80   ? 1
                           : lead < 0xC2 ? 0
                           : lead < 0xE0 ? 2
                           : lead < 0xF0 ? 3
                           : lead < 0xF5 ? 4
                                         : 0;
        // The second test catches a sequence cut off by the end of the text, so the loop below
        // never reads past it.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For the bytes E2 82 AC, the lead gives 2, the next byte makes 0x82 and the last
        // makes 0x20AC.
        std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes
        // to 0, below 0x800, so it is refused as overlong.
        constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// `file_` is built from the member `folder_`, since the parameter has already been moved from;
// this relies on `folder_` being declared first. The lock comes before the load because setAside()
// may move the file only when this instance owns the folder.
Prefs::Prefs(std::filesystem::path folder) : folder_(std::move(folder)), file_(folder_ / fileName) {
    lock();
    load();
}

// The flush must come before the lock is released, or another instance could load the old file and
// have its own saves overwritten.
Prefs::~Prefs() {
    flush();
    if (lock_ >= 0) {
        ::close(lock_); // lets the folder go
    }
}

void Prefs::lock() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = folder_ / lockName;
    // The descriptor is close-on-exec because a program started from the game would otherwise
    // inherit it and keep the folder locked after the game quits.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return; // no lock to be had (a read-only folder): the writes fail and say so
    }
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMilliseconds);
    // The lock is tried without blocking, every 20 ms until the deadline, so a game restarted
    // while the old one is still quitting gets its chance. With a wait of 500 ms that is about 25
    // tries.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() >= until) {
            ::close(fd);
            saving_ = false;
            notice_ = Notice::SavingOff;
            Log::line("prefs: another copy of the game is using " + folder_.string() +
                      "; this one runs with saving off");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The descriptor stays open for the life of the store, because closing it would release the
    // lock.
    lock_ = fd;
    // Writers killed mid-write leave their temporary files; no one else writes here now.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        if (entry.path().filename().string().starts_with(tempPrefix)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

// The type must match exactly and nothing is converted: a key stored as int 3 and read with
// getFloat() gives the fallback.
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

// The setters all end here. Writing an equal value leaves `dirty_` alone, so setting the same
// preference repeatedly causes no disk write. Variants holding different types compare unequal, so
// float 1 over int 1 replaces the entry and its type.
void Prefs::put(std::string_view key, Value value) {
    if (!validUtf8(key)) {
        Log::line("prefs: refused a key that is not valid UTF-8");
        return;
    }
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
    // Checked here because the JSON library throws when it serialises invalid UTF-8, which would
    // otherwise happen later, inside flush().
    if (!validUtf8(value)) {
        // The key has not been checked yet at this point, so it is printed with bad bytes replaced
        // instead of making dump() throw.
        Log::line("prefs: refused a text that is not valid UTF-8 for key '" +
                  Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace) +
                  "'");
        return;
    }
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

Prefs::Notice Prefs::takeNotice() {
    return std::exchange(notice_, Notice::None);
}

// Unlike the text flush() writes, this form has no type tags and no version, so load() could not
// read it back.
Json Prefs::toJson() const {
    Json out = Json::object();
    for (const auto& entry : values_) {
        std::visit([&](const auto& v) { out[entry.first] = v; }, entry.second);
    }
    return out;
}

// An unchanged store returns true even with saving off, as there is nothing to lose. `dirty_` is
// cleared only after write() succeeds, which is what makes the next call try again.
bool Prefs::flush() {
    if (!dirty_) {
        return true;
    }
    if (!saving()) {
        return false;
    }
    Json values = Json::object();
    for (const auto& entry : values_) {
        std::visit(
            [&](const auto& v) {
                // Each value is wrapped with its type, so int 3 under `lives` becomes `"lives":
                // {"int": 3}` and comes back as the same variant type.
                values[entry.first] = Json{{typeName(entry.second), v}};
            },
            entry.second);
    }
    const std::string text = Json{{"version", formatVersion}, {"values", values}}.dump(2) + "\n";
    std::string error;
    if (!write(text, error)) {
        writeFailed(error);
        return false;
    }
    if (failureShown_) {
        Log::info("prefs: saved to " + file_.string() + " again");
        failureShown_ = false;
    }
    dirty_ = false;
    return true;
}

bool Prefs::write(const std::string& text, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        error = "cannot create the folder " + folder_.string() + ": " + ec.message();
        return false;
    }
    // Write a temporary file beside the real one and rename it over: a rename within one
    // folder is atomic, so a reader sees the old or the new file, never half of one.
    const std::filesystem::path temp = folder_ / tempName();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + temp.string() + ": " + systemError();
        return false;
    }
    // The data is synced before the rename; otherwise a power cut could leave the new name
    // pointing at contents that never reached the disk.
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    // The error text is taken now because close() may change errno.
    const std::string writeError = written ? "" : systemError();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        error = "cannot write " + temp.string() + ": " + (written ? systemError() : writeError);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        error = "cannot replace " + file_.string() + ": " + systemError();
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
    return true;
}

void Prefs::writeFailed(const std::string& error) {
    if (failureShown_) {
        return; // said once; the next flush tries again quietly
    }
    // Stays set until a flush succeeds, so repeated failures are reported once, while a new
    // failure after a recovery is reported again.
    failureShown_ = true;
    notice_ = Notice::SaveFailed;
    Log::line("prefs: " + error + "; the values stay in memory and the next save tries again");
}

void Prefs::load() {
    std::string text;
    try {
        text = DataFolder(folder_, folder_.string() + "/").read(fileName);
    } catch (const DataError& e) {
        using Kind = DataError::Kind;
        if (e.kind() == Kind::TooLarge) {
            setAside(e.problem(), false); // kept for a look, never overwritten by the next flush
        } else if (e.kind() != Kind::Missing) {
            Log::line("prefs: cannot read " + file_.string() + "; starting from defaults");
        }
        return;
    }
    Json doc;
    try {
        doc = parseJson(text, fileName);
    } catch (const DataError& e) {
        setAside(e.problem(), false);
        return;
    }
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
        setAside("no 'values' object", false);
        return;
    }
    // A file with no version at all is read as the current format.
    if (doc.contains("version") && doc["version"] != formatVersion) {
        setAside("unknown version " + shownValue(doc["version"]), false);
        return;
    }
    std::string damaged;
    for (const auto& [key, entry] : doc["values"].items()) {
        if (!readEntry(key, entry)) {
            damaged += (damaged.empty() ? "key '" : ", '") + key + "'";
        }
    }
    if (!damaged.empty()) {
        setAside(damaged + ": expected {\"int\"|\"float\"|\"string\": value}", true);
        dirty_ = true; // the next flush writes the good entries back without the bad ones
    }
}

// Adds one entry to `values_`, or returns false and leaves the map alone. An int outside the
// range, such as 3000000000, is refused instead of being cut down. A float may be written as a
// whole number, but 1e39 is refused because it does not fit.
bool Prefs::readEntry(const std::string& key, const Json& entry) {
    if (!entry.is_object() || entry.size() != 1) {
        return false;
    }
    const auto only = entry.begin();
    const std::string& type = only.key();
    const Json& v = only.value();
    if (type == "int" && v.is_number_integer() && v >= std::numeric_limits<int>::min() &&
        v <= std::numeric_limits<int>::max()) {
        values_.emplace(key, v.get<int>());
    } else if (type == "float" && v.is_number() &&
               std::abs(v.get<double>()) <= std::numeric_limits<float>::max()) {
        values_.emplace(key, v.get<float>());
    } else if (type == "string" && v.is_string()) {
        values_.emplace(key, v.get<std::string>());
    } else {
        return false;
    }
    return true;
}

// With `keepFile` the file is copied and the entries already read stay; without it the file is
// moved away and the store is emptied. The first free number is used, so with `.damaged-1` present
// the next is `.damaged-2` and earlier copies survive. An instance with saving off skips the loop
// and only logs.
void Prefs::setAside(const std::string& reason, bool keepFile) {
    if (!keepFile) {
        values_.clear();
    }
    const std::string outcome = keepFile ? "the other entries are kept" : "started from defaults";
    std::error_code ec;
    // The file belongs to the copy of the game that owns the folder: only it moves the file.
    for (int n = 1; saving_ && n < 10000; ++n) {
        std::filesystem::path aside = file_;
        aside += ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) {
            continue;
        }
        if (keepFile) {
            std::filesystem::copy_file(file_, aside, ec);
        } else {
            std::filesystem::rename(file_, aside, ec);
        }
        if (ec) {
            break;
        }
        Log::line("prefs: " + file_.string() + " is damaged (" + reason + "); " +
                  (keepFile ? "copied" : "moved") + " it to " + aside.filename().string() +
                  " and " + outcome);
        return;
    }
    Log::line("prefs: " + file_.string() + " is damaged (" + reason +
              ") and could not be set aside; " + outcome);
}

} // namespace bb
