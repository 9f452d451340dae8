#include "engine/core/DataFolder.h"

#include <fstream>
#include <sstream>

namespace bb {

int LayerTable::index(const std::string& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& LayerTable::name(int index) const {
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < names_.size() ? names_[index] : none;
}

GameData::GameData(std::filesystem::path root) : root_(std::move(root)), assets_(*this) {}

bool GameData::resolve(const std::string& relative, std::filesystem::path& out,
                       std::string& error) const {
    const std::filesystem::path p(relative);
    if (relative.empty() || p.is_absolute() || relative.front() == '/' ||
        relative.front() == '\\') {
        error = "path '" + relative + "' must be relative to data/";
        return false;
    }
    for (const auto& part : p) {
        if (part == "..") {
            error = "path '" + relative + "' leaves data/";
            return false;
        }
    }
    out = root_ / p;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(out, ec)) {
        error = "no file '" + relative + "' in data/";
        return false;
    }
    return true;
}

bool GameData::resolveAsset(const std::string& reference, AssetPath& out,
                            std::string& error) const {
    const auto hash = reference.find('#');
    out.reference = reference;
    out.fragment = hash == std::string::npos ? "" : reference.substr(hash + 1);
    return resolve(reference.substr(0, hash), out.file, error);
}

std::shared_ptr<const nlohmann::json> GameData::json(const std::string& relative,
                                                     std::string& error) {
    if (auto it = jsonCache_.find(relative); it != jsonCache_.end()) {
        return it->second;
    }
    std::filesystem::path file;
    if (!resolve(relative, file, error)) {
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        error = relative + ": not valid JSON";
        return nullptr;
    }
    auto doc = std::make_shared<const nlohmann::json>(std::move(parsed));
    jsonCache_[relative] = doc;
    return doc;
}

bool GameData::templateExists(const std::string& name, std::string& error) const {
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find("..") != std::string::npos) {
        error = "bad template name '" + name + "'";
        return false;
    }
    std::filesystem::path file;
    if (!resolve(templatePath(name), file, error)) {
        error = "unknown template '" + name + "'";
        return false;
    }
    return true;
}

bool GameData::loadLayers(std::string& error) {
    std::filesystem::path file;
    std::string missing;
    if (!resolve("layers.json", file, missing)) {
        return true; // no table: every object is on "Default"
    }
    auto doc = json("layers.json", error);
    if (!doc) {
        return false;
    }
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
    layers_ = LayerTable(std::move(names));
    return true;
}

} // namespace bb
