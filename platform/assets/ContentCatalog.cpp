/*
 * Turns catalog and bundle JSON into lookup tables, then answers which entry covers a key or
 * carries a label. Parse reads the bundles before the entries, because an entry that names a
 * bundle is checked against those already stored. A bad item is left out while the rest of the
 * catalog stays usable; only text that is not a JSON object fails as a whole. Folder entries are
 * not expanded while parsing: Find and KeysWithLabel ask the ContentStore on each call, so their
 * answers follow what the store holds at that moment.
 */
#include "platform/assets/ContentCatalog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/assets/ContentStore.h"
#include "platform/assets/HttpFetcher.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"

namespace pf {
namespace {

using nlohmann::json;

// A missing field and one of the wrong type both give an empty string, so callers need only test
// for empty.
std::string Str(const json& o, const char* name) {
  auto it = o.find(name);
  if (it == o.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// Matches only at a '/' boundary. Folder "Assets/Lua/" is trimmed to 10 characters, so
// "Assets/Lua/a" passes, "Assets/LuaX/a" fails because character 10 is 'X', and "Assets/Lua/"
// itself is too short.
bool Below(std::string_view key, const std::string& folder) {
  std::string f = folder;
  while (!f.empty() && f.back() == '/') f.pop_back();
  return key.size() > f.size() + 1 && key.compare(0, f.size(), f) == 0 && key[f.size()] == '/';
}

}  // namespace

std::shared_ptr<ContentCatalog> ContentCatalog::Parse(std::string_view text, std::string_view source) {
  // The false argument turns parse exceptions off; bad text comes back as a discarded value
  // instead.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(Cat("[ContentCatalog.Parse] Malformed catalog: ", source));
    return nullptr;
  }
  auto cat = std::make_shared<ContentCatalog>();
  cat->source_ = std::string(source);
  cat->id_ = Str(doc, "id");
  if (cat->id_.empty()) cat->id_ = cat->source_;
  if (auto v = doc.find("version"); v != doc.end()) {
    // A version that is not a string is kept as its JSON text, so the number 3 becomes "3".
    cat->version_ = v->is_string() ? v->get<std::string>() : v->dump();
  }
  cat->update_ = Str(doc, "update");
  if (auto b = doc.find("bundles"); b != doc.end() && b->is_array()) {
    for (const auto& item : *b) {
      if (!item.is_object()) continue;
      CatalogBundle bundle{Str(item, "name"), Str(item, "location"), Str(item, "sha256"), 0};
      if (auto s = item.find("size"); s != item.end() && s->is_number_integer()) {
        bundle.size = std::max<int64_t>(0, s->get<int64_t>());
      }
      bool remote = HttpFetcher::IsUrl(bundle.location);
      // A bundle at a URL must carry 64 characters of digest, the length of a SHA-256 in hex. A
      // shipped bundle may leave it out, but its location must then pass as a content key.
      if (bundle.name.empty() || bundle.location.empty() || (remote && bundle.sha256.size() != 64)) {
        Log::Error(Cat("[ContentCatalog.Parse] Bad bundle '", bundle.name, "' in ", source));
        continue;
      }
      if (!remote && !ContentStore::CheckKey(bundle.location, "ContentCatalog.Parse")) continue;
      // Of two bundles with the same name, the later one replaces the earlier.
      cat->bundles_.insert_or_assign(bundle.name, std::move(bundle));
    }
  }
  if (auto e = doc.find("entries"); e != doc.end() && e->is_array()) {
    for (const auto& item : *e) {
      if (!item.is_object()) continue;
      CatalogEntry entry{Str(item, "key"), Str(item, "folder"), Str(item, "bundle"), {}};
      if (auto l = item.find("labels"); l != item.end() && l->is_array()) {
        for (const auto& label : *l) {
          if (label.is_string()) entry.labels.push_back(label.get<std::string>());
        }
      }
      const std::string& where = entry.key.empty() ? entry.folder : entry.key;
      // A folder entry stands for shipped files, so one that also names a bundle is refused, as is
      // an entry whose bundle was not accepted above.
      if (where.empty() || !ContentStore::CheckKey(where, "ContentCatalog.Parse") ||
          (!entry.folder.empty() && !entry.bundle.empty()) ||
          (!entry.bundle.empty() && !cat->Bundle(entry.bundle))) {
        Log::Error(Cat("[ContentCatalog.Parse] Bad entry '", where, "' in ", source));
        continue;
      }
      cat->entries_.push_back(std::move(entry));
    }
  }
  return cat;
}

std::optional<std::map<std::string, std::string>> ContentCatalog::ParseBundle(std::string_view text,
                                                                             std::string_view source) {
  json doc = json::parse(text, nullptr, false);
  auto assets = doc.is_object() ? doc.find("assets") : doc.end();
  if (doc.is_discarded() || !doc.is_object() || assets == doc.end() || !assets->is_object()) {
    Log::Error(Cat("[ContentCatalog.ParseBundle] Malformed bundle: ", source));
    return std::nullopt;
  }
  std::map<std::string, std::string> out;
  for (auto it = assets->begin(); it != assets->end(); ++it) {
    if (!ContentStore::IsValidKey(it.key())) {
      Log::Error(Cat("[ContentCatalog.ParseBundle] Refused asset key in ", source));
      continue;
    }
    // A value that is neither text nor an object with a "base64" string is skipped without a log
    // line.
    if (it->is_string()) {
      out.emplace(it.key(), it->get<std::string>());
    } else if (it->is_object() && it->contains("base64") && (*it)["base64"].is_string()) {
      auto bytes =
          Base64Codec::Decode((*it)["base64"].get_ref<const std::string&>(), Base64Codec::Spaces::Skip);
      if (!bytes) {
        Log::Error(Cat("[ContentCatalog.ParseBundle] Bad base64 for ", it.key(), " in ", source));
        continue;
      }
      out.emplace(it.key(), std::move(*bytes));
    }
  }
  return out;
}

const CatalogBundle* ContentCatalog::Bundle(std::string_view name) const {
  auto it = bundles_.find(name);
  return it == bundles_.end() ? nullptr : &it->second;
}

const CatalogEntry* ContentCatalog::Find(std::string_view key, const ContentStore& store) const {
  for (const auto& e : entries_) {
    if (!e.key.empty() && e.key == key) return &e;
  }
  // Reached only when no entry names the key outright. A key entry is returned without asking the
  // store, but a folder match counts only if the key exists there.
  for (const auto& e : entries_) {
    if (!e.folder.empty() && Below(key, e.folder) && store.Exists(key)) return &e;
  }
  return nullptr;
}

// A key covered by two labelled entries is returned twice, since the lists are simply joined.
std::vector<std::string> ContentCatalog::KeysWithLabel(std::string_view label,
                                                       const ContentStore& store) const {
  std::vector<std::string> keys;
  for (const auto& e : entries_) {
    if (std::find(e.labels.begin(), e.labels.end(), label) == e.labels.end()) continue;
    if (!e.key.empty()) {
      keys.push_back(e.key);
    } else {
      for (auto& k : store.List(e.folder)) keys.push_back(std::move(k));
    }
  }
  return keys;
}

bool ContentCatalog::HasLabel(std::string_view label) const {
  for (const auto& e : entries_) {
    if (std::find(e.labels.begin(), e.labels.end(), label) != e.labels.end()) return true;
  }
  return false;
}

}  // namespace pf
