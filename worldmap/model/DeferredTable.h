#pragma once
// A table whose contents are made on first use. Every accessor runs the pending fill once
// (from whichever accessor comes first), so readers see the same table as if it had been
// filled at once. Main thread only.
#include <cstddef>
#include <functional>
#include <utility>

namespace hm {

template <class T>
class DeferredTable {
 public:
  using Fill = std::function<void(T& table)>;

  DeferredTable() = default;
  DeferredTable(const DeferredTable&) = delete;
  DeferredTable& operator=(const DeferredTable&) = delete;

  // Replaces the contents at once; a pending fill is dropped.
  DeferredTable& operator=(T value) {
    m_Fill = nullptr;
    m_Value = std::move(value);
    return *this;
  }
  // Empties the table; `fill` makes its contents on first use.
  void Defer(Fill fill) {
    m_Value = T();
    m_Fill = std::move(fill);
  }
  bool Pending() const { return static_cast<bool>(m_Fill); }

  T& get() {
    Ensure();
    return m_Value;
  }
  const T& get() const {
    Ensure();
    return m_Value;
  }

  auto begin() { return get().begin(); }
  auto end() { return get().end(); }
  auto begin() const { return get().begin(); }
  auto end() const { return get().end(); }
  std::size_t size() const { return get().size(); }
  bool empty() const { return get().empty(); }
  void clear() {
    m_Fill = nullptr;
    m_Value.clear();
  }
  template <class K>
  decltype(auto) at(const K& key) {
    return get().at(key);
  }
  template <class K>
  decltype(auto) at(const K& key) const {
    return get().at(key);
  }
  template <class K>
  decltype(auto) operator[](const K& key) {
    return get()[key];
  }
  template <class K>
  auto find(const K& key) {
    return get().find(key);
  }
  template <class K>
  auto find(const K& key) const {
    return get().find(key);
  }
  template <class K>
  std::size_t count(const K& key) const {
    return get().count(key);
  }

 private:
  void Ensure() const {
    if (!m_Fill) return;
    // Taken out first: the fill may read the table, and its captures go when it has run.
    Fill fill = std::move(m_Fill);
    m_Fill = nullptr;
    fill(m_Value);
  }

  mutable Fill m_Fill;
  mutable T m_Value;
};

}  // namespace hm
