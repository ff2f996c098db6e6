#pragma once
// Layout files and the element factories that build them.
//
// A layout file (JSON, asset type "pf.tk.TreeAsset") describes one element and its subtree:
//   {"type": "Button", "name": "ok", "classes": ["primary"],
//    "attributes": {"text": "OK"},
//    "style": {"width": "50%", "margin-left": 10},
//    "styleSheets": ["UI/Toolkit/main.style.json"],
//    "children": [ ... ]}
// "type" is a factory's name (default "VisualElement"; game controls register namespaced names
// such as "GameMain.FilledSlider"). Attributes are applied in the order the type's traits
// declare, not the file's. An unknown type (the node and its subtree are skipped), an unknown
// attribute, a bad attribute or style value, or a missing style sheet gives a log line and
// is skipped; the rest is built.
// TreeAsset::Instantiate returns a root element ("TemplateContainer") holding the tree.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"
#include "platform/toolkit/TextElement.h"

namespace pf::tk {

// One attribute of a type: its layout-file name and how it is applied. apply returns false for
// a bad value.
struct AttributeTrait {
  std::string name;
  std::function<bool(VisualElement&, const nlohmann::json&)> apply;
};

// The attributes of a type, in the order they apply. Base(traits) places a base type's
// attributes at this point of the order.
class ElementTraits {
 public:
  ElementTraits& Attribute(std::string name, std::function<bool(VisualElement&, const nlohmann::json&)> apply);
  // Typed forms: the element is cast to T; V is read from the JSON value (bool, int, float,
  // text, or an enumeration by name through `names`).
  template <typename T>
  ElementTraits& Bool(std::string name, std::function<void(T&, bool)> set);
  template <typename T>
  ElementTraits& Int(std::string name, std::function<void(T&, int)> set);
  template <typename T>
  ElementTraits& Float(std::string name, std::function<void(T&, float)> set);
  template <typename T>
  ElementTraits& Text(std::string name, std::function<void(T&, std::string)> set);
  template <typename T>
  ElementTraits& Enum(std::string name, std::vector<std::string> names, std::function<void(T&, int)> set);
  ElementTraits& Base(const ElementTraits& base);

  const std::vector<AttributeTrait>& attributes() const { return attributes_; }
  bool Has(std::string_view name) const;

  // The plain element's attributes: "picking-mode" (Position, Ignore), "focusable", "tabindex",
  // "enabled".
  static const ElementTraits& VisualElementTraits();
  // The bindable element's: "binding-path", then the plain element's.
  static const ElementTraits& BindableElementTraits();

 private:
  std::vector<AttributeTrait> attributes_;
};

class ElementFactory {
 public:
  using Make = std::function<VisualElement*()>;
  // Registers (or replaces) the factory of a type name.
  static void Register(std::string typeName, Make make, ElementTraits traits);
  template <typename T>
  static void Register(std::string typeName, ElementTraits traits) {
    Register(std::move(typeName), [] { return VisualElement::Create<T>(); }, std::move(traits));
  }
  static const ElementFactory* Find(std::string_view typeName);

  const std::string& typeName() const { return typeName_; }
  const ElementTraits& traits() const { return traits_; }
  VisualElement* Create() const { return make_ ? make_() : nullptr; }

 private:
  std::string typeName_;
  Make make_;
  ElementTraits traits_;
};

class TreeAsset : public Object {
 public:
  TreeAsset(std::string name, nlohmann::json tree) : Object(std::move(name)), tree_(std::move(tree)) {}
  const nlohmann::json& tree() const { return tree_; }

  // A "TemplateContainer" holding the file's element (nothing inside when its type is unknown).
  VisualElement* Instantiate() const;
  // Builds the tree into parent.
  void CloneTree(VisualElement* parent) const;

  static std::unique_ptr<TreeAsset> FromJson(const nlohmann::json& j, std::string_view key);
  // Loads a layout file from the shared content store; null (logged) when missing or not an object.
  static std::unique_ptr<TreeAsset> Load(std::string_view key);
  // Builds one element description (and its subtree); null when its type is unknown.
  static VisualElement* Build(const nlohmann::json& node, std::string_view where);

 private:
  nlohmann::json tree_;
};

class TemplateContainer : public BindableElement {
 public:
  std::string_view typeName() const override { return "TemplateContainer"; }
};

// Typed trait forms ------------------------------------------------------------------------------

namespace detail {
bool ReadBool(const nlohmann::json& v, bool& out);
bool ReadInt(const nlohmann::json& v, int& out);
bool ReadFloat(const nlohmann::json& v, float& out);
}  // namespace detail

template <typename T>
ElementTraits& ElementTraits::Bool(std::string name, std::function<void(T&, bool)> set) {
  return Attribute(std::move(name), [set](VisualElement& e, const nlohmann::json& v) {
    bool b = false;
    auto* t = dynamic_cast<T*>(&e);
    if (!t || !detail::ReadBool(v, b)) return false;
    set(*t, b);
    return true;
  });
}
template <typename T>
ElementTraits& ElementTraits::Int(std::string name, std::function<void(T&, int)> set) {
  return Attribute(std::move(name), [set](VisualElement& e, const nlohmann::json& v) {
    int i = 0;
    auto* t = dynamic_cast<T*>(&e);
    if (!t || !detail::ReadInt(v, i)) return false;
    set(*t, i);
    return true;
  });
}
template <typename T>
ElementTraits& ElementTraits::Float(std::string name, std::function<void(T&, float)> set) {
  return Attribute(std::move(name), [set](VisualElement& e, const nlohmann::json& v) {
    float f = 0;
    auto* t = dynamic_cast<T*>(&e);
    if (!t || !detail::ReadFloat(v, f)) return false;
    set(*t, f);
    return true;
  });
}
template <typename T>
ElementTraits& ElementTraits::Text(std::string name, std::function<void(T&, std::string)> set) {
  return Attribute(std::move(name), [set](VisualElement& e, const nlohmann::json& v) {
    auto* t = dynamic_cast<T*>(&e);
    if (!t || !(v.is_string() || v.is_number())) return false;
    set(*t, v.is_string() ? v.get<std::string>() : v.dump());
    return true;
  });
}
template <typename T>
ElementTraits& ElementTraits::Enum(std::string name, std::vector<std::string> names, std::function<void(T&, int)> set) {
  return Attribute(std::move(name), [set, names](VisualElement& e, const nlohmann::json& v) {
    auto* t = dynamic_cast<T*>(&e);
    if (!t) return false;
    if (v.is_string()) {
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == v.get_ref<const std::string&>()) {
          set(*t, static_cast<int>(i));
          return true;
        }
      return false;
    }
    int i = 0;
    if (!detail::ReadInt(v, i) || i < 0 || i >= static_cast<int>(names.size())) return false;
    set(*t, i);
    return true;
  });
}

}  // namespace pf::tk
