#pragma once

#include "engine/core/Threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <typeindex>
#include <unordered_set>
#include <vector>

namespace bb {

/// Bad game data, or a data file that cannot be read. Carries the file, the object and the
/// field at fault where they are known; whoever catches it adds what it knows (`in`), and the
/// message reads "FILE: OBJECT: field 'FIELD': what is wrong".
class DataError : public std::runtime_error {
  public:
    enum class Kind {
        Content,    // the file is there but what it says is wrong
        BadPath,    // the name is absolute or leaves the folder
        Missing,    // no such file
        Unreadable, // there, but reading it failed
        TooLarge,   // over DataFolder::sizeLimit
    };

    /// The problem alone; the loaders that catch it add the file and the object.
    explicit DataError(const std::string& problem, Kind kind = Kind::Content);
    /// `object` is the item as shown ("object 'Hero'", "sprite 'idle_0'"); `field` its name.
    DataError(std::string file, std::string object, std::string field, std::string problem,
              Kind kind = Kind::Content);

    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }
    Kind kind() const { return kind_; }

    /// A fault at an item of the file being read; the loader that read it adds the file.
    static DataError at(std::string object, std::string field, std::string problem) {
        return DataError({}, std::move(object), std::move(field), std::move(problem));
    }
    /// The same fault seen from an outer level: parts still unknown are filled in.
    DataError in(const std::string& file, const std::string& object = {},
                 const std::string& field = {}) const;

    static std::string format(const std::string& file, const std::string& object,
                              const std::string& field, const std::string& problem);
    /// "kind 'name'", the way items are shown in messages.
    static std::string named(std::string_view kind, std::string_view name);

  private:
    std::string file_, object_, field_, problem_;
    Kind kind_ = Kind::Content;
};

/// A folder files are read from by name: data/, or the user folder, or the folder of a file
/// given on the command line. Names are relative to it; one that is absolute, steps out
/// through ".." or through a symbolic link is refused, and so is a folder where a file is
/// expected or a file over the size limit.
class DataFolder {
  public:
    /// Larger than any sheet or track the game ships; a damaged or wrong file stops here.
    static constexpr std::uintmax_t sizeLimit = std::uintmax_t{64} << 20;

    /// `label` names the folder in messages ("data/").
    explicit DataFolder(std::filesystem::path root, std::string label = "data/");

    const std::filesystem::path& root() const { return root_; }
    const std::string& label() const { return label_; }

    /// The path of an existing file; throws DataError (BadPath or Missing) otherwise.
    std::filesystem::path locate(const std::string& name) const;
    bool contains(const std::string& name) const;
    /// The whole file. Throws DataError naming the file when it cannot be read.
    std::string read(const std::string& name) const;
    /// The first `count` bytes (fewer when the file is shorter): a header, without the rest.
    std::string readHead(const std::string& name, std::size_t count) const;

  private:
    /// The path of the file, or why the name is refused.
    std::optional<DataError> find(const std::string& name, std::filesystem::path& file) const;
    void remember(const std::string& name) const;
    std::string readUpTo(const std::string& name, std::uintmax_t count, bool whole) const;
    std::filesystem::path root_;
    std::string label_;
    /// Names already found to be files inside the folder: a level asks for the same template
    /// for each of its coins. Misses are not kept, since files may still arrive (a download).
    /// Copies of the folder share it; workers read through it.
    struct FoundFiles {
        std::mutex lock;
        std::unordered_set<std::string> names;
    };
    std::shared_ptr<FoundFiles> found_ = std::make_shared<FoundFiles>();
};

/// Deeper than any file the game ships; past it a document is refused before it is parsed.
constexpr int maxDataDepth = 64;
/// Larger than any coordinate, size or speed in the game's data, in pixels or metres; the
/// physics engine loses all precision long before it.
constexpr double maxDataMagnitude = 1e6;

/// Parses JSON text read from `file`; throws DataError "FILE: not valid JSON", or when
/// lists and objects nest deeper than maxDataDepth.
nlohmann::json parseJson(const std::string& text, const std::string& file);
/// How deep the lists and objects of JSON text nest, counted without parsing it (strings
/// skipped); stops counting past `limit`.
int jsonDepth(std::string_view text, int limit);
/// A value as a message shows it: a number, true or false, a text cut short, or only the kind
/// of a list or an object, never its whole content.
std::string shownValue(const nlohmann::json& value);
/// The number `value` holds when it is one within +-maxDataMagnitude; false otherwise
/// (not a number, or not finite, or absurdly large).
bool plausibleNumber(const nlohmann::json& value, double& out);
/// The same as a float, or a DataError saying what was expected.
float dataNumber(const nlohmann::json& value);
/// A whole number that fits an int, or a DataError saying what was expected.
int dataWholeNumber(const nlohmann::json& value);

/// A reference to a file under data/, with an optional "#part" (a sprite of an atlas), as an
/// asset loader is handed it.
struct AssetPath {
    std::string reference;
    /// The file part, relative to data/.
    std::string file;
    std::string fragment;
    class GameData& data;
};

/// The named physics layers (index = bit in a layer mask).
class LayerTable {
  public:
    LayerTable() : names_{"Default"} {}
    explicit LayerTable(std::vector<std::string> names) : names_(std::move(names)) {}
    int index(const std::string& name) const;
    const std::string& name(int index) const;
    std::size_t size() const { return names_.size(); }

  private:
    std::vector<std::string> names_;
};

/// Loaded assets, shared and cached per type and reference. T provides
/// `static std::shared_ptr<const T> loadAsset(const AssetPath&)`, which reads its file through
/// `path.data.folder()` and throws DataError on bad data; a T with
/// `static std::shared_ptr<const T> standIn(GameData&, const std::string& reference,
/// std::string& error)` shows that instead of failing (load only).
class AssetStore {
  public:
    explicit AssetStore(class GameData& data) : data_(data) {}
    /// Throws DataError naming the file (and the field) at fault.
    template <class T> std::shared_ptr<const T> get(const std::string& reference);
    /// Null with the error's message on failure (or the type's stand-in).
    template <class T>
    std::shared_ptr<const T> load(const std::string& reference, std::string& error);
    /// How many times files of this kind were loaded, cache hits not counted.
    template <class T> std::size_t loads() const;
    /// Loads the references not cached yet side by side on a few worker threads
    /// (T::loadAsset must be safe on any thread). One that fails is left out: its ordinary
    /// load reports it. Assets of a kind loaded ahead are kept by releaseUnused: they were
    /// decoded for a later use.
    template <class T> void prefetch(const std::vector<std::string>& references);
    /// Forgets the assets nothing but the store holds (a scene gone), so that their memory
    /// goes; the next use loads them again.
    void releaseUnused();

  private:
    GameData& data_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
    std::map<std::type_index, std::size_t> loads_;
    std::set<std::type_index> kept_;
};

/// The game data folder: its reader, the layer table, templates and assets.
class GameData {
  public:
    explicit GameData(std::filesystem::path root);
    const std::filesystem::path& root() const { return folder_.root(); }
    const DataFolder& folder() const { return folder_; }

    /// Resolves a path relative to data/. Refuses absolute paths and any ".." part, and
    /// files that do not exist; the error says why.
    bool resolve(const std::string& relative, std::filesystem::path& out, std::string& error) const;
    /// Splits a reference into file and part; throws DataError when the file is not there.
    AssetPath assetPath(const std::string& reference);

    /// Reads and parses a JSON file under data/ (cached). Null with an error on failure.
    std::shared_ptr<const nlohmann::json> json(const std::string& relative, std::string& error);

    /// Templates are data/resources/NAME.json.
    bool templateExists(const std::string& name, std::string& error) const;
    std::string templatePath(const std::string& name) const {
        return "resources/" + name + ".json";
    }

    const LayerTable& layers() const { return layers_; }
    AssetStore& assets() { return assets_; }
    /// Loads data/layers.json when present; returns false with an error when it is damaged.
    bool loadLayers(std::string& error);

  private:
    DataFolder folder_;
    LayerTable layers_;
    AssetStore assets_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> jsonCache_;
};

template <class T> std::shared_ptr<const T> AssetStore::get(const std::string& reference) {
    const auto key = std::make_pair(std::type_index(typeid(T)), reference);
    if (auto it = cache_.find(key); it != cache_.end()) {
        return std::static_pointer_cast<const T>(it->second);
    }
    std::shared_ptr<const T> asset = T::loadAsset(data_.assetPath(reference));
    if (!asset) {
        throw DataError("cannot load '" + reference + "'");
    }
    ++loads_[key.first];
    cache_[key] = asset;
    return asset;
}

template <class T>
std::shared_ptr<const T> AssetStore::load(const std::string& reference, std::string& error) {
    try {
        return get<T>(reference);
    } catch (const DataError& e) {
        error = e.what();
        if constexpr (requires { T::standIn(data_, reference, error); }) {
            return T::standIn(data_, reference, error);
        }
        return nullptr;
    }
}

template <class T> void AssetStore::prefetch(const std::vector<std::string>& references) {
    const std::type_index type(typeid(T));
    kept_.insert(type);
    std::vector<std::pair<std::string, AssetPath>> wanted;
    for (const std::string& reference : references) {
        if (cache_.contains({type, reference})) {
            continue;
        }
        try {
            wanted.emplace_back(reference, data_.assetPath(reference));
        } catch (const DataError&) {
        }
    }
    // A few workers share the list: what each load holds while it decodes (file bytes,
    // buffers, an allocator arena per thread) adds up over every load running at once.
    std::vector<std::shared_ptr<const T>> loaded(wanted.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < wanted.size(); i = next++) {
            try {
                loaded[i] = T::loadAsset(wanted[i].second);
            } catch (const DataError&) {
            }
        }
    };
    std::vector<std::future<void>> workers;
    while (workers.size() < std::min(prefetchWorkers, wanted.size())) {
        try {
            workers.push_back(std::async(workerLaunch, work));
        } catch (const std::system_error&) {
            break; // no more threads to be had: those running take the whole list
        }
    }
    if (workers.empty()) {
        work(); // not one thread to be had: the list loads here
    }
    for (auto& worker : workers) {
        worker.get();
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (loaded[i]) {
            ++loads_[type];
            cache_[{type, wanted[i].first}] = std::move(loaded[i]);
        }
    }
}

template <class T> std::size_t AssetStore::loads() const {
    auto it = loads_.find(std::type_index(typeid(T)));
    return it == loads_.end() ? 0 : it->second;
}

} // namespace bb
