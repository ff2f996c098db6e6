#pragma once
// Dictionary (enumerated in insertion order) whose pairs are copied to and from m_Storage around
// serialisation: OnBeforeSerialize fills m_Storage, OnAfterDeserialize rebuilds the dictionary
// from it (the first record of a key wins). Entries are nodes: a value keeps its address while
// its key is held, whatever is added or removed around it.
#include <concepts>
#include <iterator>
#include <list>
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
  SerializableDictionary(const SerializableDictionary& other)
    requires std::copy_constructible<V>
      : m_Storage(other.m_Storage), m_kEntries(other.m_kEntries) {
    Reindex();
  }
  SerializableDictionary& operator=(const SerializableDictionary& other)
    requires std::copy_constructible<V>
  {
    if (this != &other) {
      SerializableDictionary copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  // Moves keep the nodes, so addresses survive them too.
  SerializableDictionary(SerializableDictionary&&) noexcept = default;
  SerializableDictionary& operator=(SerializableDictionary&&) noexcept = default;

  // Adds a new key; false (nothing changed) when the key is present.
  bool Add(const K& key, V value) {
    if (m_kIndex.contains(key)) return false;
    m_kEntries.emplace_back(key, std::move(value));
    m_kIndex.emplace(key, std::prev(m_kEntries.end()));
    return true;
  }
  // Adds or replaces; a replaced entry keeps its place.
  V& operator[](const K& key) {
    auto it = m_kIndex.find(key);
    if (it != m_kIndex.end()) return it->second->second;
    m_kEntries.emplace_back(key, V{});
    m_kIndex.emplace(key, std::prev(m_kEntries.end()));
    return m_kEntries.back().second;
  }
  const V* TryGetValue(const K& key) const {
    auto it = m_kIndex.find(key);
    return it == m_kIndex.end() ? nullptr : &it->second->second;
  }
  bool ContainsKey(const K& key) const { return m_kIndex.contains(key); }
  bool Remove(const K& key) {
    auto it = m_kIndex.find(key);
    if (it == m_kIndex.end()) return false;
    m_kEntries.erase(it->second);
    m_kIndex.erase(it);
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
  auto begin() const { return m_kEntries.cbegin(); }
  auto end() const { return m_kEntries.cend(); }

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
  using Entries = std::list<std::pair<K, V>>;

  void Reindex() {
    m_kIndex.clear();
    for (auto it = m_kEntries.begin(); it != m_kEntries.end(); ++it) m_kIndex.emplace(it->first, it);
  }

  Entries m_kEntries;
  std::unordered_map<K, typename Entries::iterator> m_kIndex;
};

}  // namespace hm
