#include "engine/l10n/Localisation.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/l10n/LocalisedLabel.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

namespace bb {

namespace {

struct Place {
    long line = 1;
    long column = 1;
};

Place placeOf(const std::string& text, std::ptrdiff_t offset) {
    Place p;
    const auto end = std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
    for (std::ptrdiff_t i = 0; i < end; ++i) {
        if (text[static_cast<std::size_t>(i)] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

// All the text below an element, as a translator sees it between the tags.
void appendInnerText(const pugi::xml_node& node, std::string& out) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            appendInnerText(child, out);
        }
    }
}

} // namespace

void registerLocalisationComponents() {
    static const bool once = [] {
        Registry::global().add<LocalisedLabel>("LocalisedLabel");
        return true;
    }();
    (void)once;
}

Localisation::Localisation(World& world, std::string file)
    : world_(world), file_(std::move(file)) {}

Localisation* Localisation::of(World& world) {
    return world.module<Localisation>();
}

void Localisation::ensureLoaded() {
    if (!loaded_) {
        load();
    }
}

void Localisation::load() {
    loaded_ = true;
    texts_.clear();
    std::string source;
    try {
        source = world_.data().folder().read(file_);
    } catch (const DataError& e) {
        Log::line("localisation: " + std::string(e.what()) + "; every label shows its key");
        return;
    }
    pugi::xml_document doc;
    // Default options: no external entities, nothing fetched.
    const pugi::xml_parse_result result = doc.load_buffer(source.data(), source.size());
    if (!result) {
        const Place at = placeOf(source, result.offset);
        Log::line(file_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                  " (offset " + std::to_string(result.offset) +
                  "): not valid XML: " + result.description() + "; no texts loaded");
        return;
    }
    auto lineOf = [&](const pugi::xml_node& node) {
        return std::to_string(placeOf(source, node.offset_debug()).line);
    };
    const pugi::xml_node root = doc.document_element();
    if (!root) {
        Log::line(file_ + ": the document has no root element; no texts loaded");
        return;
    }
    const pugi::xml_node entries = root.first_child();
    if (entries.type() != pugi::node_element) {
        Log::line(file_ + ": the first child of <" + std::string(root.name()) +
                  "> must be the element holding the TextKey entries; no texts loaded");
        return;
    }
    for (const pugi::xml_node& entry : entries.children()) {
        if (entry.type() != pugi::node_element || std::strcmp(entry.name(), "TextKey") != 0) {
            continue;
        }
        const pugi::xml_attribute name = entry.attribute("name");
        if (!name) {
            Log::line(file_ + ":" + lineOf(entry) + ": TextKey without a 'name'; skipped");
            continue;
        }
        const pugi::xml_node text = entry.child(language_.c_str());
        if (!text) {
            continue; // looked up as missing
        }
        const std::string key = name.value();
        if (texts_.contains(key)) {
            Log::line(file_ + ":" + lineOf(entry) + ": key '" + key + "' appears more than once");
            texts_[key] = key + " has been found multiple times in the XML allowed only once!";
            continue;
        }
        std::string value;
        appendInnerText(text, value);
        texts_[key] = value.empty() ? "No Text for " + key + " found" : std::move(value);
    }
}

void Localisation::selectLanguage(const std::string& code) {
    if (code != language_ || !loaded_) {
        language_ = code;
        load();
    }
    if (refreshing_) {
        return; // a label that selects a language while being refreshed
    }
    refreshing_ = true;
    std::vector<Ref<LocalisedLabel>> labels;
    for (LocalisedLabel* label : world_.findObjectsOfType<LocalisedLabel>()) {
        labels.emplace_back(label);
    }
    for (const auto& label : labels) {
        if (label && label->isActiveAndEnabled()) {
            label->refreshText();
        }
    }
    refreshing_ = false;
}

std::string Localisation::text(const std::string& key) {
    ensureLoaded();
    if (auto it = texts_.find(key); it != texts_.end()) {
        return it->second;
    }
    return key + "[" + language_ + "] No Text defined";
}

std::size_t Localisation::size() {
    ensureLoaded();
    return texts_.size();
}

} // namespace bb
