#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace bb {

struct AssetPath;

/// Every text of one XML document of "TextKey" entries, all languages read in one pass, so
/// that switching languages never reads the file again (the asset store keeps it).
///
///     <?xml version="1.0" encoding="utf-8"?>
///     <Texts>
///       <Keys>
///         <TextKey name="KEY"><EN>text</EN><RU>текст</RU><AZ>mətn</AZ></TextKey>
///       </Keys>
///     </Texts>
///
/// The root's first child holds the entries; an entry's child elements are named by
/// language code. Per language: an empty text reads "No Text for KEY found", a key in a
/// second entry "KEY has been found multiple times in the XML allowed only once!", and an
/// entry without that language's element leaves the key missing.
class TextTable {
  public:
    using Texts = std::unordered_map<std::string, std::string>;

    /// Parses `source`, read from `file` (named in the problems).
    TextTable(const std::string& source, const std::string& file);

    static std::shared_ptr<const TextTable> loadAsset(const AssetPath& path);

    /// The texts of a language; null when no entry has it.
    const Texts* language(const std::string& code) const;
    /// No language has any text (an empty or broken document).
    bool empty() const { return languages_.empty(); }
    /// What is wrong with the document, one log line each; a broken document has no texts.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    void parse(const std::string& source, const std::string& file);

    std::unordered_map<std::string, Texts> languages_;
    std::vector<std::string> problems_;
};

} // namespace bb
