/*
 * Serves asset bytes by key from two layers, a map in memory and then files under an ordered list
 * of roots. Reads and lookups go through the key check first, then the map, then ResolveFile,
 * which tries the roots in turn. One shared mutex guards both the map and the roots: readers share
 * it and the methods that change either take it exclusively. Since ResolveFile takes the lock
 * itself, callers must have let go of it before they call.
 */
#include "platform/assets/ContentStore.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/core/Log.h"

namespace pf {
namespace {

// Writes a NUL as the two characters \0, so that a refused key containing one can be read in full
// in the log.
std::string Printable(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out;
}

// Leaves exactly one trailing '/', so "Assets/Lua" and "Assets/Lua//" both become "Assets/Lua/"
// and cannot match "Assets/LuaX". An empty folder stays empty and means the whole store.
std::string NormalisedFolder(std::string_view folder) {
  std::string f(folder);
  while (!f.empty() && f.back() == '/') f.pop_back();
  if (!f.empty()) f += '/';
  return f;
}

}  // namespace

ContentStore& ContentStore::Shared() {
  // Allocated once and never deleted, so it can still be used while other static objects are being
  // destroyed at exit.
  static ContentStore* store = new ContentStore();
  return *store;
}

bool ContentStore::IsValidKey(std::string_view key) {
  // Joining a root with an absolute path would discard the root, so a leading '/' must not get
  // through.
  if (key.empty() || key.front() == '/') return false;
  if (key.find('\0') != std::string_view::npos) return false;
  if (key.find('\\') != std::string_view::npos) return false;
  // Refuses two dots anywhere, not just as a whole path segment, so "a..b" is rejected too.
  if (key.find("..") != std::string_view::npos) return false;
  return true;
}

bool ContentStore::CheckKey(std::string_view key, std::string_view who) {
  if (IsValidKey(key)) return true;
  Log::Error(Cat("[", who, "] Refused asset key: ", Printable(key)));
  return false;
}

void ContentStore::SetRoots(std::vector<std::filesystem::path> roots) {
  std::unique_lock lock(mutex_);
  roots_ = std::move(roots);
}

void ContentStore::AddRoot(std::filesystem::path root) {
  std::unique_lock lock(mutex_);
  roots_.push_back(std::move(root));
}

std::vector<std::filesystem::path> ContentStore::Roots() const {
  std::shared_lock lock(mutex_);
  return roots_;
}

void ContentStore::RegisterMemory(std::string_view key, std::string bytes) {
  if (!CheckKey(key, "ContentStore.RegisterMemory")) return;
  std::unique_lock lock(mutex_);
  memory_.insert_or_assign(std::string(key), std::move(bytes));
}

void ContentStore::UnregisterMemory(std::string_view key) {
  std::unique_lock lock(mutex_);
  auto it = memory_.find(key);
  // Once the entry is gone, a file with the same key under a root becomes visible again.
  if (it != memory_.end()) memory_.erase(it);
}

void ContentStore::ClearMemory() {
  std::unique_lock lock(mutex_);
  memory_.clear();
}

std::optional<std::filesystem::path> ContentStore::ResolveFile(std::string_view key) const {
  if (!IsValidKey(key)) return std::nullopt;
  std::shared_lock lock(mutex_);
  for (const auto& root : roots_) {
    std::filesystem::path p = root / std::filesystem::path(std::string(key));
    std::error_code ec;
    // The error code overload reports a missing or unreadable path as false instead of throwing,
    // and the search moves on to the next root.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

bool ContentStore::Exists(std::string_view key) const {
  if (!CheckKey(key, "ContentStore.Exists")) return false;
  {
    // The inner block ends the lock before ResolveFile locks again; a thread must not lock a
    // shared_mutex it already holds.
    std::shared_lock lock(mutex_);
    if (memory_.find(key) != memory_.end()) return true;
  }
  return ResolveFile(key).has_value();
}

std::optional<std::string> ContentStore::Read(std::string_view key, std::string_view who) const {
  if (!CheckKey(key, who)) return std::nullopt;
  {
    std::shared_lock lock(mutex_);
    auto it = memory_.find(key);
    // The bytes are copied while the lock is held, so a later change to the map cannot affect the
    // caller.
    if (it != memory_.end()) return it->second;
  }
  auto file = ResolveFile(key);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    Log::Error(Cat("[", who, "] Can not read ", file->string()));
    return std::nullopt;
  }
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    Log::Error(Cat("[", who, "] Can not read ", file->string()));
    return std::nullopt;
  }
  return data;
}

std::optional<std::string> ContentStore::ReadText(std::string_view key) const {
  return Read(key, "ContentStore.ReadText");
}

std::optional<std::vector<uint8_t>> ContentStore::ReadBytes(std::string_view key) const {
  auto data = Read(key, "ContentStore.ReadBytes");
  if (!data) return std::nullopt;
  return std::vector<uint8_t>(data->begin(), data->end());
}

std::vector<std::string> ContentStore::List(std::string_view folder, bool recursive) const {
  std::string prefix = NormalisedFolder(folder);
  if (!prefix.empty() && !CheckKey(prefix, "ContentStore.List")) return {};
  std::set<std::string> keys;
  std::shared_lock lock(mutex_);
  // The map is sorted, so the keys that start with the prefix sit side by side: begin at the first
  // and stop at the first mismatch.
  for (auto it = memory_.lower_bound(prefix); it != memory_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    // With prefix "Assets/Lua/", a further '/' as in "Assets/Lua/net/a.lua" marks a key in a
    // subfolder.
    if (!recursive && it->first.find('/', prefix.size()) != std::string::npos) continue;
    keys.insert(it->first);
  }
  for (const auto& root : roots_) {
    std::filesystem::path dir = prefix.empty() ? root : root / prefix;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    auto add = [&](const std::filesystem::directory_entry& e) {
      std::error_code fec;
      if (!e.is_regular_file(fec)) return;
      // Taken relative to the root, not to the listed folder, so the result is a full key that can
      // be passed to Read. The set merges it with the same key from memory or another root.
      std::string rel = std::filesystem::relative(e.path(), root, fec).generic_string();
      if (!fec && IsValidKey(rel)) keys.insert(rel);
    };
    if (recursive) {
      // A scan error ends the walk of this root only; keys found so far are kept.
      for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        add(*it);
      }
    } else {
      for (auto it = std::filesystem::directory_iterator(dir, ec);
           !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        add(*it);
      }
    }
  }
  return {keys.begin(), keys.end()};
}

}  // namespace pf
