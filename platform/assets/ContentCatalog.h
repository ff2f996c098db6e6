#pragma once
// A content catalog: which keys exist, their labels, and which bundle serves them.
//
//   {"id": "main", "version": "3", "update": "https://host/catalog_main.json",
//    "bundles": [{"name": "ui", "location": "https://host/ui.bundle", "sha256": "<hex>", "size": 123}],
//    "entries": [{"key": "Assets/UI/A.prefab", "bundle": "ui", "labels": ["UI"]},
//                {"folder": "Assets/Lua", "labels": ["SCR"]}]}
//
// An entry without a bundle is shipped content read from the ContentStore; a "folder" entry
// covers every shipped key below that folder. A bundle is a JSON file
// {"assets": {"<key>": "<text>" or {"base64": "<data>"}}}.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class ContentStore;

struct CatalogBundle {
  std::string name;
  std::string location;  // URL or content key
  std::string sha256;    // hex; empty only for shipped (non-URL) bundles
  int64_t size = 0;
};

struct CatalogEntry {
  std::string key;     // one asset, or
  std::string folder;  // every shipped key below this folder
  std::string bundle;  // empty: shipped content
  std::vector<std::string> labels;
};

class ContentCatalog {
 public:
  // Null and a log line naming `source` when the text is not a valid catalog.
  static std::shared_ptr<ContentCatalog> Parse(std::string_view text, std::string_view source);
  // Key -> bytes of a bundle file; nullopt and a log line when malformed.
  static std::optional<std::map<std::string, std::string>> ParseBundle(std::string_view text,
                                                                      std::string_view source);

  const std::string& Id() const { return id_; }
  const std::string& Version() const { return version_; }
  const std::string& UpdateLocation() const { return update_; }
  const std::string& Source() const { return source_; }
  const std::vector<CatalogEntry>& Entries() const { return entries_; }
  const CatalogBundle* Bundle(std::string_view name) const;

  // The entry that covers a key (a key entry before a folder entry), or null.
  const CatalogEntry* Find(std::string_view key, const ContentStore& store) const;
  // The keys carrying a label, in entry order (folder entries expand through the store).
  std::vector<std::string> KeysWithLabel(std::string_view label, const ContentStore& store) const;
  bool HasLabel(std::string_view label) const;

 private:
  std::string id_, version_, update_, source_;
  std::vector<CatalogEntry> entries_;
  std::map<std::string, CatalogBundle, std::less<>> bundles_;
};

}  // namespace pf
