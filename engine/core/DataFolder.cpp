/*
 * Turns names found in game data into checked paths, bytes, parsed JSON and plain numbers.
 * DataFolder::find decides whether a name is acceptable, and locate, contains and the read methods
 * go through it before a file is opened. GameData builds on the folder: it caches parsed
 * documents, loads the layer table and checks templates and asset references. Faults travel
 * upwards as thrown DataErrors, which resolve, json and loadLayers turn into a null or false
 * result with a message. Copies of a folder share the set of names already found, so a mutex
 * guards it.
 */
#include "engine/core/DataFolder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace bb {

DataError::DataError(const std::string& problem, Kind kind)
    : std::runtime_error(problem), problem_(problem), kind_(kind) {}

// The base class is initialized before the members, so format still sees the full strings; the
// moves that empty the parameters come after it.
DataError::DataError(std::string file, std::string object, std::string field, std::string problem,
                     Kind kind)
    : std::runtime_error(format(file, object, field, problem)), file_(std::move(file)),
      object_(std::move(object)), field_(std::move(field)), problem_(std::move(problem)),
      kind_(kind) {}

// Parts already set win, since the inner level knows the fault more closely: an error naming
// object 'Hero' keeps it when an outer object is passed. The message is built again from the bare
// problem, so prefixes are not doubled.
DataError DataError::in(const std::string& file, const std::string& object,
                        const std::string& field) const {
    return DataError(file_.empty() ? file : file_, object_.empty() ? object : object_,
                     field_.empty() ? field : field_, problem_, kind_);
}

std::string DataError::format(const std::string& file, const std::string& object,
                              const std::string& field, const std::string& problem) {
    std::string out;
    // Unknown parts leave no stray colon: with no file, object 'Hero' and field speed, the text
    // starts "object 'Hero': field 'speed': ".
    for (const std::string& part : {file, object, field.empty() ? field : named("field", field)}) {
        if (!part.empty()) {
            out += part;
            out += ": ";
        }
    }
    out += problem;
    return out;
}

std::string DataError::named(std::string_view kind, std::string_view name) {
    std::string out(kind);
    out += " '";
    out += name;
    out += "'";
    return out;
}

DataFolder::DataFolder(std::filesystem::path root, std::string label)
    : root_(std::move(root)), label_(std::move(label)) {}

namespace {
// Whether a part of the name is a link: only through one can the file lie outside the folder.
// A part that cannot be examined counts as one, so the full check decides.
bool throughLink(const std::filesystem::path& root, const std::filesystem::path& name) {
    std::filesystem::path at = root;
    for (const auto& part : name) {
        at /= part;
        std::error_code ec;
        // symlink_status describes the link itself, where status would follow it and hide it. For
        // "a/b.json" the loop looks at a and then at a/b.json, both under the root; the root
        // itself may be a link.
        const auto status = std::filesystem::symlink_status(at, ec);
        if (ec || std::filesystem::is_symlink(status)) {
            return true;
        }
    }
    return false;
}
} // namespace

std::optional<DataError> DataFolder::find(const std::string& name,
                                          std::filesystem::path& file) const {
    using Kind = DataError::Kind;
    const std::filesystem::path p(name);
    if (name.empty() || p.is_absolute() || name.front() == '/' || name.front() == '\\') {
        return DataError("path '" + name + "' must be relative to " + label_, Kind::BadPath);
    }
    for (const auto& part : p) {
        if (part == "..") {
            return DataError("path '" + name + "' leaves " + label_, Kind::BadPath);
        }
    }
    // Set before the lookup of known names, because a hit returns at once and the caller still
    // needs the path.
    file = root_ / p;
    {
        const std::lock_guard lock(found_->lock);
        if (found_->names.contains(name)) {
            return std::nullopt;
        }
    }
    std::error_code ec;
    // The error code is not read here: a failed status is neither a folder nor a regular file, so
    // it ends up as Missing below.
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) {
        return DataError("'" + name + "' in " + label_ + " is a folder, not a file",
                         Kind::Unreadable);
    }
    if (!std::filesystem::is_regular_file(status)) {
        return DataError("no file '" + name + "' in " + label_, Kind::Missing);
    }
    if (!throughLink(root_, p)) {
        remember(name);
        return std::nullopt;
    }
    // A link may point anywhere: the file it reaches must still lie inside the folder.
    std::error_code rootError;
    const auto real = std::filesystem::canonical(file, ec);
    const auto top = std::filesystem::canonical(root_, rootError);
    // Compares whole path parts, not characters: with the root /g/data, the file /g/data2/x
    // differs at the last part of the root and is refused, though its text begins the same. The
    // file is inside only if the root's parts are used up.
    const auto inside = std::mismatch(top.begin(), top.end(), real.begin(), real.end());
    if (ec || rootError || inside.first != top.end()) {
        return DataError("path '" + name + "' leaves " + label_ + " through a link", Kind::BadPath);
    }
    remember(name);
    return std::nullopt;
}

void DataFolder::remember(const std::string& name) const {
    const std::lock_guard lock(found_->lock);
    found_->names.insert(name);
}

std::filesystem::path DataFolder::locate(const std::string& name) const {
    std::filesystem::path file;
    if (auto error = find(name, file)) {
        throw *error;
    }
    return file;
}

bool DataFolder::contains(const std::string& name) const {
    std::filesystem::path file;
    // False covers every refusal, so a folder or a bad path gives the same answer as a missing
    // file.
    return !find(name, file);
}

std::string DataFolder::read(const std::string& name) const {
    return readUpTo(name, sizeLimit, true);
}

std::string DataFolder::readHead(const std::string& name, std::size_t count) const {
    return readUpTo(name, count, false);
}

std::string DataFolder::readUpTo(const std::string& name, std::uintmax_t count, bool whole) const {
    using Kind = DataError::Kind;
    const std::filesystem::path file = locate(name);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        throw DataError("cannot read '" + name + "' in " + label_ + ": " + ec.message(),
                        Kind::Unreadable);
    }
    // Only a whole read can be too large, and read passes sizeLimit as the count, so the limit in
    // the message (64 MiB) is the one applied. A head read simply stops at its count.
    if (whole && size > count) {
        throw DataError("'" + name + "' in " + label_ + " is " + std::to_string(size) +
                            " bytes, over the limit of " + std::to_string(sizeLimit >> 20) +
                            " MiB for a data file",
                        Kind::TooLarge);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw DataError("cannot read '" + name + "' in " + label_ + ": " + std::strerror(errno),
                        Kind::Unreadable);
    }
    // Asking for the first 16 bytes of a 10-byte file makes a buffer of 10.
    std::string bytes(static_cast<std::size_t>(std::min(size, count)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken sets only the end and fail bits, not bad; the
    // resize below then cuts the buffer to the bytes that arrived.
    if (in.bad()) {
        throw DataError("cannot read '" + name + "' in " + label_, Kind::Unreadable);
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

int jsonDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    // Ends as soon as the limit is passed, so the result is at most limit + 1, which is enough for
    // the caller to refuse. The text [{"a":[1]}] gives 3.
    for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that an escaped quote does not end the string
                // and brackets after it are not counted.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string shownValue(const nlohmann::json& value) {
    constexpr std::size_t longest = 40;
    if (value.is_object()) {
        return "an object";
    }
    if (value.is_array()) {
        return "a list";
    }
    if (value.is_string() && value.get_ref<const std::string&>().size() > longest) {
        return nlohmann::json(value.get_ref<const std::string&>().substr(0, longest)).dump() +
               "...";
    }
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool plausibleNumber(const nlohmann::json& value, double& out) {
    if (!value.is_number()) {
        return false;
    }
    // Written before the range check, so out also changes when the result is false for a number
    // out of range. Exactly 1e6 passes.
    out = value.get<double>();
    return std::isfinite(out) && std::abs(out) <= maxDataMagnitude;
}

float dataNumber(const nlohmann::json& value) {
    double d = 0;
    if (!plausibleNumber(value, d)) {
        throw DataError(value.is_number() ? "expected a number from -1e6 to 1e6"
                                          : "expected a number");
    }
    return static_cast<float>(d);
}

int dataWholeNumber(const nlohmann::json& value) {
    // Tests how the number is stored, not its value: 3.0 is parsed as a floating-point number and
    // refused, while 3 is accepted.
    if (!value.is_number_integer() || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max()) {
        throw DataError("expected a whole number");
    }
    return value.get<int>();
}

nlohmann::json parseJson(const std::string& text, const std::string& file) {
    // Comes before parsing, so a document that nests too deep is never built in memory.
    if (jsonDepth(text, maxDataDepth) > maxDataDepth) {
        throw DataError(file, "", "",
                        "lists and objects nest more than " + std::to_string(maxDataDepth) +
                            " deep");
    }
    // With exceptions turned off, a syntax error comes back as a discarded value instead of the
    // library's own exception, and callers see only DataError.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        throw DataError(file, "", "", "not valid JSON");
    }
    return doc;
}

int LayerTable::index(const std::string& name) const {
    // With duplicate names the first one wins.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& LayerTable::name(int index) const {
    // The method returns a reference, so an index out of range needs an empty string that outlives
    // the call.
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < names_.size() ? names_[index] : none;
}

GameData::GameData(std::filesystem::path root) : folder_(std::move(root)), assets_(*this) {}

bool GameData::resolve(const std::string& relative, std::filesystem::path& out,
                       std::string& error) const {
    try {
        out = folder_.locate(relative);
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}

AssetPath GameData::assetPath(const std::string& reference) {
    const auto hash = reference.find('#');
    // Splits at the first '#': "hero.json#idle_0" gives file "hero.json" and fragment "idle_0".
    // Without one, substr up to npos takes the whole reference and the fragment is empty.
    AssetPath path{reference, reference.substr(0, hash),
                   hash == std::string::npos ? "" : reference.substr(hash + 1), *this};
    // Called only for its throw; the path handed on stays relative to the folder.
    folder_.locate(path.file);
    return path;
}

std::shared_ptr<const nlohmann::json> GameData::json(const std::string& relative,
                                                     std::string& error) {
    if (auto it = jsonCache_.find(relative); it != jsonCache_.end()) {
        return it->second;
    }
    try {
        auto doc =
            std::make_shared<const nlohmann::json>(parseJson(folder_.read(relative), relative));
        // Reached only when reading and parsing succeeded, so a failure is not cached and the next
        // call tries the file again.
        jsonCache_[relative] = doc;
        return doc;
    } catch (const DataError& e) {
        error = e.what();
        return nullptr;
    }
}

bool GameData::templateExists(const std::string& name, std::string& error) const {
    // Stricter than the folder's own check: a slash is refused, so templates lie directly in
    // resources, and two dots are refused anywhere, even in "a..b".
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("..") != std::string::npos) {
        error = "bad template name '" + name + "'";
        return false;
    }
    if (!folder_.contains(templatePath(name))) {
        error = "unknown template '" + name + "'";
        return false;
    }
    return true;
}

bool GameData::loadLayers(std::string& error) {
    if (!folder_.contains("layers.json")) {
        return true; // no table: every object is on "Default"
    }
    auto doc = json("layers.json", error);
    if (!doc) {
        return false;
    }
    // The order matters: contains is false for a document that is not an object, and the const
    // operator[] needs the key to exist. The cap is 32 because an index is also a bit in a layer
    // mask.
    if (!doc->contains("layers") || !(*doc)["layers"].is_array() || (*doc)["layers"].empty() ||
        (*doc)["layers"].size() > 32) {
        error = "layers.json: field 'layers': expected a list of 1 to 32 layer names";
        return false;
    }
    std::vector<std::string> names;
    for (const auto& n : (*doc)["layers"]) {
        if (!n.is_string()) {
            error = "layers.json: field 'layers': expected names";
            return false;
        }
        names.push_back(n.get<std::string>());
    }
    // Replaced only after all names have passed, so a damaged file leaves the previous table in
    // place.
    layers_ = LayerTable(std::move(names));
    return true;
}

void AssetStore::releaseUnused() {
    // Forgetting one asset can leave another it held (a sprite's atlas) held by nobody.
    for (bool forgot = true; forgot;) {
        forgot = false;
        for (auto it = cache_.begin(); it != cache_.end();) {
            // A count of 1 means the cache holds the only reference. The map may visit an atlas
            // before the sprite that holds it, so the atlas goes only on the next pass; the loop
            // ends after a pass that erases nothing.
            if (it->second.use_count() == 1 && !kept_.contains(it->first.first)) {
                it = cache_.erase(it);
                forgot = true;
            } else {
                ++it;
            }
        }
    }
}

} // namespace bb
