/*
 * Parses a translation document into one map per language, filled by the constructor and only read
 * afterwards. Bad syntax, too deep nesting, or a missing root or entry holder refuses the whole
 * document, leaving languages_ empty and one problem recorded; faults in single entries are
 * recorded and the rest still loads. The nesting check has to come before the entries are read,
 * because collecting their text recurses.
 */
#include "engine/l10n/TextTable.h"

#include "engine/core/DataFolder.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <unordered_set>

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

// How deep the elements nest, walked without recursion; stops counting past `limit`.
int elementDepth(const pugi::xml_node& root, int limit) {
    int depth = 0;
    int deepest = 0;
    pugi::xml_node node = root.first_child();
    while (node && deepest <= limit) {
        if (node.type() == pugi::node_element) {
            deepest = std::max(deepest, depth + 1);
        }
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        // Climbs from a finished subtree to the nearest ancestor that has a next sibling, taking
        // depth down a level each time. Reaching root ends the walk, so siblings of root are not
        // counted.
        while (node && !node.next_sibling() && node != root) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root) {
            break;
        }
        node = node.next_sibling();
    }
    return deepest;
}

// All the text below an element, as a translator sees it between the tags. The document's
// depth was checked when it was read, so the recursion is bounded.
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

TextTable::TextTable(const std::string& source, const std::string& file) {
    parse(source, file);
}

std::shared_ptr<const TextTable> TextTable::loadAsset(const AssetPath& path) {
    return std::make_shared<const TextTable>(path.data.folder().read(path.file), path.file);
}

const TextTable::Texts* TextTable::language(const std::string& code) const {
    // The pointer leads into this table and holds as long as the table does; languages_ does not
    // change after construction.
    auto it = languages_.find(code);
    return it == languages_.end() ? nullptr : &it->second;
}

void TextTable::parse(const std::string& source, const std::string& file) {
    pugi::xml_document doc;
    // Default options: no external entities, nothing fetched.
    const pugi::xml_parse_result result = doc.load_buffer(source.data(), source.size());
    if (!result) {
        const Place at = placeOf(source, result.offset);
        problems_.push_back(file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) +
                            " (offset " + std::to_string(result.offset) +
                            "): not valid XML: " + result.description() + "; no texts loaded");
        return;
    }
    if (elementDepth(doc, maxDataDepth) > maxDataDepth) {
        problems_.push_back(file + ": elements nest more than " + std::to_string(maxDataDepth) +
                            " deep; no texts loaded");
        return;
    }
    auto lineOf = [&](const pugi::xml_node& node) {
        return std::to_string(placeOf(source, node.offset_debug()).line);
    };
    const pugi::xml_node root = doc.document_element();
    if (!root) {
        problems_.push_back(file + ": the document has no root element; no texts loaded");
        return;
    }
    // pugixml's default options leave comments and whitespace-only text out of the tree, so
    // neither counts as the first child. An empty root gives a null node, whose type fails the
    // test too.
    const pugi::xml_node entries = root.first_child();
    if (entries.type() != pugi::node_element) {
        problems_.push_back(file + ": the first child of <" + std::string(root.name()) +
                            "> must be the element holding the TextKey entries; no texts loaded");
        return;
    }
    std::unordered_set<std::string> seen;
    for (const pugi::xml_node& entry : entries.children()) {
        if (entry.type() != pugi::node_element || std::strcmp(entry.name(), "TextKey") != 0) {
            continue;
        }
        const pugi::xml_attribute name = entry.attribute("name");
        if (!name) {
            problems_.push_back(file + ":" + lineOf(entry) + ": TextKey without a 'name'; skipped");
            continue;
        }
        const std::string key = name.value();
        // A repeated entry is still read below, so that the languages it shares with the earlier
        // one get the duplicate message.
        if (!seen.insert(key).second) {
            problems_.push_back(file + ":" + lineOf(entry) + ": key '" + key +
                                "' appears more than once");
        }
        for (const pugi::xml_node& text : entry.children()) {
            if (text.type() != pugi::node_element) {
                continue;
            }
            // With KEY first in EN and then again in EN and RU, EN ends up with the duplicate
            // message and RU with its own text.
            Texts& texts = languages_[text.name()];
            if (texts.contains(key)) {
                texts[key] = key + " has been found multiple times in the XML allowed only once!";
                continue;
            }
            std::string value;
            appendInnerText(text, value);
            // The parser has dropped whitespace-only text, so an element holding just spaces
            // counts as empty here.
            texts[key] = value.empty() ? "No Text for " + key + " found" : std::move(value);
        }
    }
}

} // namespace bb
