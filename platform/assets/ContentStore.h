#pragma once
// Asset key -> bytes: an in-memory asset registered by tests, else a file under the first content
// root that has the key. Keys are relative, '/'-separated paths ("Assets/GameMain/UI/x.prefab");
// keys containing "..", absolute keys, backslashes and NUL are refused with a log line.
// Thread-safe: worker threads may read while the main thread registers.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class ContentStore {
 public:
  // The process-wide store the app configures from --content and services read from.
  static ContentStore& Shared();

  // True when the key is acceptable (no log line).
  static bool IsValidKey(std::string_view key);
  // Same check; on refusal logs "[<who>] Refused asset key: <key>" as an error.
  static bool CheckKey(std::string_view key, std::string_view who);

  // Content roots in lookup order; the first root holding a key wins.
  void SetRoots(std::vector<std::filesystem::path> roots);
  void AddRoot(std::filesystem::path root);
  std::vector<std::filesystem::path> Roots() const;

  // In-memory assets take precedence over files. Registering an invalid key logs and does nothing.
  void RegisterMemory(std::string_view key, std::string bytes);
  void UnregisterMemory(std::string_view key);
  void ClearMemory();

  bool Exists(std::string_view key) const;
  std::optional<std::string> ReadText(std::string_view key) const;
  std::optional<std::vector<uint8_t>> ReadBytes(std::string_view key) const;
  // The file a key resolves to under the roots (in-memory assets have none).
  std::optional<std::filesystem::path> ResolveFile(std::string_view key) const;

  // Keys below a folder ("Assets/Lua" or "Assets/Lua/"), memory and files merged, sorted, each
  // once. `recursive` false lists only the folder's direct files.
  std::vector<std::string> List(std::string_view folder, bool recursive = true) const;

 private:
  std::optional<std::string> Read(std::string_view key, std::string_view who) const;

  mutable std::shared_mutex mutex_;
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, std::string, std::less<>> memory_;
};

}  // namespace pf
