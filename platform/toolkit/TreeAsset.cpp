/*
 * Turns a JSON layout into a tree of live elements. A TreeAsset keeps the parsed JSON, and each
 * Instantiate or CloneTree walks it again through Build, which finds a factory by type name,
 * creates the element, applies its sections and recurses into the children. Factories and their
 * attribute lists live in one process-wide map that has to be filled before the first Build.
 * Problems inside a node are logged during Build, so they show up on each instantiation and not at
 * load time.
 */
#include "platform/toolkit/TreeAsset.h"

#include <cmath>
#include <map>

#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/toolkit/StyleSheet.h"
#include "platform/toolkit/TextElement.h"

namespace pf::tk {
namespace {

using Json = nlohmann::json;

// Created on first use, so registration also works during static initialisation. The map has no
// lock, so registrations have to be finished before other threads look types up.
std::map<std::string, ElementFactory, std::less<>>& Factories() {
  static std::map<std::string, ElementFactory, std::less<>> m;
  return m;
}

}  // namespace

namespace detail {
// Accepts a JSON boolean or exactly these four spellings; "TRUE", "yes" and the number 1 are
// refused. On failure out keeps its old value.
bool ReadBool(const Json& v, bool& out) {
  if (v.is_boolean()) {
    out = v.get<bool>();
    return true;
  }
  if (v == "true" || v == "True") out = true;
  else if (v == "false" || v == "False") out = false;
  else return false;
  return true;
}
bool ReadFloat(const Json& v, float& out) {
  double d = 0;
  if (v.is_number()) {
    d = v.get<double>();
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    char* end = nullptr;
    d = std::strtod(s.c_str(), &end);
    // The whole string has to be a number: "12" passes, while "12px" stops at the p and fails. The
    // empty string needs its own test, because there strtod stops at the terminator just as it
    // does after a full match.
    if (s.empty() || *end != '\0') return false;
  } else {
    return false;
  }
  // strtod also accepts "inf" and "nan", and yields infinity for "1e999"; these are refused here.
  if (!std::isfinite(d)) return false;
  out = static_cast<float>(d);
  return true;
}
// JSON integers skip the float path, which would round 16777217 to 16777216. Other input has to be
// a whole number, so 3.0 and "3" give 3 while 3.5 fails. The 2.1e9 bound lies just under the int
// maximum of 2147483647, which keeps the cast in range.
bool ReadInt(const Json& v, int& out) {
  float f = 0;
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < INT32_MIN || i > INT32_MAX) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (!ReadFloat(v, f) || f != std::floor(f) || std::fabs(f) > 2.1e9f) return false;
  out = static_cast<int>(f);
  return true;
}
}  // namespace detail

// Adding a name again replaces the earlier entry and moves it to the end of the application order.
// The erase has to come first, since it compares with name, which the next line moves from.
ElementTraits& ElementTraits::Attribute(std::string name, std::function<bool(VisualElement&, const Json&)> apply) {
  std::erase_if(attributes_, [&](const AttributeTrait& a) { return a.name == name; });
  attributes_.push_back({std::move(name), std::move(apply)});
  return *this;
}

// Appends copies of the base entries whose names are not taken yet, so existing entries keep both
// their setter and their place ahead of the inherited ones.
ElementTraits& ElementTraits::Base(const ElementTraits& base) {
  for (const AttributeTrait& a : base.attributes_)
    if (!Has(a.name)) attributes_.push_back(a);
  return *this;
}

bool ElementTraits::Has(std::string_view name) const {
  for (const AttributeTrait& a : attributes_)
    if (a.name == name) return true;
  return false;
}

// Built on first call and shared from then on; callers copy its entries through Base.
const ElementTraits& ElementTraits::VisualElementTraits() {
  static const ElementTraits t = [] {
    ElementTraits t;
    t.Enum<VisualElement>("picking-mode", {"Position", "Ignore"},
                          [](VisualElement& e, int m) { e.pickingMode = static_cast<PickingMode>(m); });
    t.Bool<VisualElement>("focusable", [](VisualElement& e, bool b) { e.focusable = b; });
    t.Int<VisualElement>("tabindex", [](VisualElement& e, int i) { e.tabIndex = i; });
    t.Bool<VisualElement>("enabled", [](VisualElement& e, bool b) { e.SetEnabled(b); });
    return t;
  }();
  return t;
}

const ElementTraits& ElementTraits::BindableElementTraits() {
  static const ElementTraits t = [] {
    ElementTraits t;
    t.Attribute("binding-path", [](VisualElement& e, const Json& v) {
      auto* b = dynamic_cast<BindableElement*>(&e);
      if (!b || !v.is_string()) return false;
      b->bindingPath = v.get<std::string>();
      return true;
    });
    t.Base(VisualElementTraits());
    return t;
  }();
  return t;
}

// Registering a name again replaces the earlier factory. typeName is copied into f because it is
// still needed as the map key.
void ElementFactory::Register(std::string typeName, Make make, ElementTraits traits) {
  ElementFactory f;
  f.typeName_ = typeName;
  f.make_ = std::move(make);
  f.traits_ = std::move(traits);
  Factories()[std::move(typeName)] = std::move(f);
}

// The transparent comparator lets a string_view be looked up without building a string. The
// pointer stays valid while further types are registered, since map nodes do not move.
const ElementFactory* ElementFactory::Find(std::string_view typeName) {
  auto& m = Factories();
  auto it = m.find(typeName);
  return it == m.end() ? nullptr : &it->second;
}

// Returns a new element without a parent, which the caller has to attach, or null if the node is
// not an object or its type has no factory; its whole subtree is then skipped. A bad class,
// attribute or style costs only itself, and the rest of the node is still applied.
VisualElement* TreeAsset::Build(const Json& node, std::string_view where) {
  if (!node.is_object()) {
    Log::Warning(Cat("[TreeAsset] ", where, ": an element is not a JSON object"));
    return nullptr;
  }
  const std::string type = node.value("type", std::string("VisualElement"));
  const ElementFactory* factory = ElementFactory::Find(type);
  if (!factory) {
    Log::Warning(Cat("[TreeAsset] ", where, ": unknown element type ", type));
    return nullptr;
  }
  VisualElement* e = factory->Create();
  if (!e) return nullptr;
  if (auto it = node.find("name"); it != node.end()) {
    if (it->is_string()) e->SetName(it->get<std::string>());
    else Log::Warning(Cat("[TreeAsset] ", where, ": bad name of a ", type));
  }
  // Made after the name is set, so that messages can include it: asset hud with a Button named ok
  // gives "hud Button ok".
  const std::string at = Cat(where, " ", type, e->name().empty() ? "" : " ", e->name());
  if (auto it = node.find("classes"); it != node.end()) {
    if (it->is_array()) {
      for (const Json& c : *it)
        if (c.is_string()) e->AddToClassList(c.get<std::string>());
        else Log::Warning(Cat("[TreeAsset] ", at, ": bad class ", c.dump()));
    } else if (it->is_string()) {
      // Splits at single spaces and skips empty pieces, so "a  b" with two spaces adds a and b.
      // Tabs do not separate classes.
      for (size_t i = 0, j; i < it->get_ref<const std::string&>().size(); i = j + 1) {
        const std::string& s = it->get_ref<const std::string&>();
        j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) e->AddToClassList(std::string_view(s).substr(i, j - i));
      }
    } else {
      Log::Warning(Cat("[TreeAsset] ", at, ": bad classes"));
    }
  }
  if (auto it = node.find("attributes"); it != node.end()) {
    if (!it->is_object()) {
      Log::Warning(Cat("[TreeAsset] ", at, ": attributes is not an object"));
    } else {
      for (const auto& [key, value] : it->items())
        if (!factory->traits().Has(key)) Log::Warning(Cat("[TreeAsset] ", at, ": unknown attribute ", key));
      // Walks the trait list rather than the JSON object, so setters run in registration order
      // however the file lists them. A dropdown thus gets its "choices" before its "index".
      for (const AttributeTrait& a : factory->traits().attributes()) {
        auto v = it->find(a.name);
        if (v == it->end()) continue;
        if (!a.apply(*e, *v)) Log::Warning(Cat("[TreeAsset] ", at, ": bad value ", v->dump(), " of ", a.name));
      }
    }
  }
  if (auto it = node.find("style"); it != node.end()) {
    if (!it->is_object()) {
      Log::Warning(Cat("[TreeAsset] ", at, ": style is not an object"));
    } else {
      for (const auto& [key, value] : it->items()) {
        const auto p = StylePropertyByName(key);
        if (!p) {
          Log::Warning(Cat("[TreeAsset] ", at, ": unknown style property ", key));
          continue;
        }
        StyleData d;
        std::string error;
        if (!ParseStyleValue(*p, value, d, error)) {
          Log::Warning(Cat("[TreeAsset] ", at, ": ", error));
          continue;
        }
        e->style().Set(*p, d);
      }
    }
  }
  if (auto it = node.find("styleSheets"); it != node.end()) {
    if (!it->is_array()) {
      Log::Warning(Cat("[TreeAsset] ", at, ": styleSheets is not an array"));
    } else {
      for (const Json& s : *it) {
        StyleSheet* sheet = s.is_string() ? StyleSheet::Load(s.get<std::string>()) : nullptr;
        // A sheet that was named properly but did not load is passed over without a message here;
        // only a non-string entry is reported.
        if (sheet) e->AddStyleSheet(sheet);
        else if (!s.is_string()) Log::Warning(Cat("[TreeAsset] ", at, ": bad style sheet ", s.dump()));
      }
    }
  }
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      Log::Warning(Cat("[TreeAsset] ", at, ": children is not an array"));
    } else {
      // A child that cannot be built is left out and its siblings are kept. The asset name is
      // passed down, not the parent's description, so messages do not show the path to a nested
      // element.
      for (const Json& c : *it)
        if (VisualElement* child = Build(c, where)) e->Add(child);
    }
  }
  // Catches misspelt sections such as "class". A new section handled above has to be added to this
  // list too, or it will be reported as unknown.
  for (const auto& [key, value] : node.items()) {
    if (key != "type" && key != "name" && key != "classes" && key != "attributes" && key != "style" &&
        key != "styleSheets" && key != "children")
      Log::Warning(Cat("[TreeAsset] ", at, ": unknown key ", key));
  }
  return e;
}

// Wraps the tree in a container that carries the asset's name. If the root cannot be built, the
// container still comes back, only empty.
VisualElement* TreeAsset::Instantiate() const {
  auto* container = VisualElement::Create<TemplateContainer>();
  container->SetName(name());
  CloneTree(container);
  return container;
}

// Adds a fresh copy of the root straight under parent, with no container between. A null parent
// does nothing, and a failed build leaves parent unchanged.
void TreeAsset::CloneTree(VisualElement* parent) const {
  if (!parent) return;
  if (VisualElement* e = Build(tree_, name())) parent->Add(e);
}

// Checks only that the top level is an object, which also rejects the discarded value of a failed
// parse. A bad node deeper down does not stop the asset from loading.
std::unique_ptr<TreeAsset> TreeAsset::FromJson(const Json& j, std::string_view key) {
  if (!j.is_object()) {
    Log::Error(Cat("[TreeAsset] ", key, " is not a JSON object"));
    return nullptr;
  }
  return std::make_unique<TreeAsset>(std::string(key), j);
}

std::unique_ptr<TreeAsset> TreeAsset::Load(std::string_view key) {
  auto text = ContentStore::Shared().ReadText(key);
  if (!text) {
    Log::Error(Cat("[TreeAsset] Missing layout file: ", key));
    return nullptr;
  }
  return FromJson(Json::parse(*text, nullptr, false), key);
}

}  // namespace pf::tk
