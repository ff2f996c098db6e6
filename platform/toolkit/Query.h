/*
 * Finds elements by type, name and classes with a depth-first walk in which a parent comes before
 * its children. The builder gathers conditions and its First, ToList and similar calls build a
 * fresh QueryState each time, so every call sees the tree as it is then. Results are plain
 * pointers that do not keep elements alive.
 */
#pragma once
// Queries over an element's subtree (the element itself included), in tree order:
//   Q(root, "name")                      first element named "name"
//   Q<Button>(root, {}, "primary")       first Button with class "primary"
//   Query(root).Name("ok").Class("big").ToList()
//   Query<Label>(root).Class("title").ForEach([](Label* l) { ... })
// A QueryBuilder collects the conditions; Build() gives the QueryState that runs them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/VisualElement.h"

namespace pf::tk {

template <typename T = VisualElement>
class QueryState {
 public:
  QueryState(VisualElement* root, std::string name, std::vector<std::string> classes)
      : root_(root), name_(std::move(name)), classes_(std::move(classes)) {}
  T* First() const {
    T* found = nullptr;
    Walk(root_.Get(), [&](T* t) {
      found = t;
      // Returning false ends the whole walk at the first match.
      return false;
    });
    return found;
  }
  T* Last() const {
    // Walks the complete subtree, as the last match is known only at the end.
    auto all = ToList();
    return all.empty() ? nullptr : all.back();
  }
  T* AtIndex(int i) const {
    auto all = ToList();
    // An index out of range, negative ones included, gives null.
    return i >= 0 && i < static_cast<int>(all.size()) ? all[static_cast<size_t>(i)] : nullptr;
  }
  std::vector<T*> ToList() const {
    std::vector<T*> out;
    Walk(root_.Get(), [&](T* t) {
      out.push_back(t);
      return true;
    });
    return out;
  }
  void ForEach(const std::function<void(T*)>& fn) const {
    // The list is complete before fn first runs, so fn may add or move elements without upsetting
    // the walk. It must not destroy elements still to come.
    for (T* t : ToList()) fn(t);
  }

 private:
  bool Matches(VisualElement* e) const {
    // An empty name accepts any element, while every listed class must be present.
    if (!name_.empty() && e->name() != name_) return false;
    for (const auto& c : classes_)
      if (!e->ClassListContains(c)) return false;
    return true;
  }
  // fn returns false to stop.
  bool Walk(VisualElement* e, const std::function<bool(T*)>& fn) const {
    // A missing root counts as a finished walk, so queries on it come back empty.
    if (!e) return true;
    // An element that does not match is passed over, but its children are still searched.
    if (T* t = dynamic_cast<T*>(e); t && Matches(e) && !fn(t)) return false;
    for (int i = 0; i < e->hierarchy().childCount(); ++i)
      if (!Walk(e->hierarchy().ElementAt(i), fn)) return false;
    return true;
  }
  // Held as a Ref, so a state kept after its root is gone finds nothing.
  Ref<VisualElement> root_;
  std::string name_;
  std::vector<std::string> classes_;
};

template <typename T = VisualElement>
class QueryBuilder {
 public:
  explicit QueryBuilder(VisualElement* root) : root_(root) {}
  QueryBuilder& Name(std::string name) {
    name_ = std::move(name);
    return *this;
  }
  QueryBuilder& Class(std::string c) {
    classes_.push_back(std::move(c));
    return *this;
  }
  // Copies the conditions, so the builder can be extended and built again.
  QueryState<T> Build() const { return QueryState<T>(root_, name_, classes_); }
  T* First() const { return Build().First(); }
  T* Last() const { return Build().Last(); }
  T* AtIndex(int i) const { return Build().AtIndex(i); }
  std::vector<T*> ToList() const { return Build().ToList(); }
  void ForEach(const std::function<void(T*)>& fn) const { Build().ForEach(fn); }

 private:
  // A plain pointer, so the root must outlive the builder's use.
  VisualElement* root_;
  std::string name_;
  std::vector<std::string> classes_;
};

// The query extensions.
template <typename T = VisualElement>
T* Q(VisualElement* root, std::string_view name = {}, std::string_view className = {}) {
  QueryBuilder<T> b(root);
  if (!name.empty()) b.Name(std::string(name));
  if (!className.empty()) b.Class(std::string(className));
  return b.First();
}

template <typename T = VisualElement>
QueryBuilder<T> Query(VisualElement* root, std::string_view name = {}, std::string_view className = {}) {
  QueryBuilder<T> b(root);
  if (!name.empty()) b.Name(std::string(name));
  if (!className.empty()) b.Class(std::string(className));
  return b;
}

}  // namespace pf::tk
