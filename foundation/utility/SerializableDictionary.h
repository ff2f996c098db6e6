#pragma once
// Dictionary (enumerated in insertion order) whose pairs are copied to and from m_Storage around
// serialisation: OnBeforeSerialize fills m_Storage, OnAfterDeserialize rebuilds the dictionary
// from it (the first record of a key wins).
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hm {

template <typename K, typename V>
class SerializableDictionary {
 public:
  struct KeyValuePair {
    K key;
    V value;
  };

  SerializableDictionary() = default;
  SerializableDictionary(const SerializableDictionary& other) = default;
  SerializableDictionary& operator=(const SerializableDictionary& other) = default;

  // Adds a new key; false (nothing changed) when the key is present.
  bool Add(const K& key, V value) {
    if (m_kIndex.contains(key)) return false;
    m_kIndex.emplace(key, m_kEntries.size());
    m_kEntries.emplace_back(key, std::move(value));
    return true;
  }
  // Adds or replaces; a replaced entry keeps its place.
  V& operator[](const K& key) {
    auto it = m_kIndex.find(key);
    if (it != m_kIndex.end()) return m_kEntries[it->second].second;
    m_kIndex.emplace(key, m_kEntries.size());
    return m_kEntries.emplace_back(key, V{}).second;
  }
  const V* TryGetValue(const K& key) const {
    auto it = m_kIndex.find(key);
    return it == m_kIndex.end() ? nullptr : &m_kEntries[it->second].second;
  }
  bool ContainsKey(const K& key) const { return m_kIndex.contains(key); }
  bool Remove(const K& key) {
    auto it = m_kIndex.find(key);
    if (it == m_kIndex.end()) return false;
    const size_t at = it->second;
    m_kIndex.erase(it);
    m_kEntries.erase(m_kEntries.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : m_kIndex) {
      if (i > at) --i;
    }
    return true;
  }
  void Clear() {
    m_kEntries.clear();
    m_kIndex.clear();
  }
  int Count() const { return static_cast<int>(m_kEntries.size()); }
  // Re-targets the references held by the values (map: the copy table of Instantiate).
  template <typename Map>
  void Remap(const Map& map) {
    for (auto& entry : m_kEntries) map.RemapAll(entry.second);
  }
  auto begin() const { return m_kEntries.begin(); }
  auto end() const { return m_kEntries.end(); }

  void OnBeforeSerialize() {
    std::vector<KeyValuePair> storage;
    storage.reserve(m_kEntries.size());
    for (const auto& [k, v] : m_kEntries) storage.push_back({k, v});
    m_Storage = std::move(storage);
  }

  void OnAfterDeserialize() {
    Clear();
    if (!m_Storage) return;
    for (const auto& r : *m_Storage) Add(r.key, r.value);
  }

  // Missing until the first OnBeforeSerialize or a load sets it.
  std::optional<std::vector<KeyValuePair>> m_Storage;

 private:
  std::vector<std::pair<K, V>> m_kEntries;
  std::unordered_map<K, size_t> m_kIndex;
};

}  // namespace hm
