#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace bb {

/// A reference to a file under data/, with an optional "#part" (a sprite of an atlas).
struct AssetPath {
    std::string reference;
    std::filesystem::path file;
    std::string fragment;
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
/// `static std::shared_ptr<T> loadAsset(const AssetPath&, std::string& error)`.
class AssetStore {
  public:
    explicit AssetStore(class GameData& data) : data_(data) {}
    template <class T>
    std::shared_ptr<const T> load(const std::string& reference, std::string& error);

  private:
    GameData& data_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
};

/// The game data folder: safe paths inside it, the layer table, templates and assets.
class GameData {
  public:
    explicit GameData(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    /// Resolves a path relative to data/. Refuses absolute paths and any ".." part, and
    /// files that do not exist; the error says why.
    bool resolve(const std::string& relative, std::filesystem::path& out, std::string& error) const;
    bool resolveAsset(const std::string& reference, AssetPath& out, std::string& error) const;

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
    std::filesystem::path root_;
    LayerTable layers_;
    AssetStore assets_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> jsonCache_;
};

template <class T>
std::shared_ptr<const T> AssetStore::load(const std::string& reference, std::string& error) {
    const auto key = std::make_pair(std::type_index(typeid(T)), reference);
    if (auto it = cache_.find(key); it != cache_.end()) {
        return std::static_pointer_cast<const T>(it->second);
    }
    AssetPath path;
    if (!data_.resolveAsset(reference, path, error)) {
        return nullptr;
    }
    std::shared_ptr<const T> asset = T::loadAsset(path, error);
    if (asset) {
        cache_[key] = asset;
    } else if (error.empty()) {
        error = "cannot load '" + reference + "'";
    }
    return asset;
}

} // namespace bb
