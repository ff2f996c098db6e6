#pragma once
// Prefab reader of an adapter's property set: an object whose members are the config's
// fields by name, read through the config's field list
//   template <class V> void Visit(V& v) { v("cellSize", cellSize); v("startAxis", startAxis, names); }
// (a third argument reads that member in its own way). null leaves the config unset; members
// the object lacks keep the config's defaults; other keys are skipped. A value that does not
// fit refuses the whole config (the loader logs it) and leaves it as it was.
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentFields.h"

namespace hm {

class AdaptConfigReader {
 public:
  template <class TConfig>
  static bool Read(std::optional<TConfig>& out, const nlohmann::json& v, const pf::PrefabContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    if (!v.is_object()) return false;
    TConfig config{};
    Visitor visitor{v, ctx};
    config.Visit(visitor);
    if (!visitor.ok) return false;
    out = std::move(config);
    return true;
  }

 private:
  struct Visitor {
    const nlohmann::json& object;
    const pf::PrefabContext& ctx;
    bool ok = true;

    template <class V>
    void operator()(const char* name, V& field) {
      if (const nlohmann::json* j = Member(name)) ok = pf::ComponentFields::Read(*j, field, ctx);
    }
    template <class V, class F>
    void operator()(const char* name, V& field, const F& reader) {
      if (const nlohmann::json* j = Member(name)) ok = reader(field, *j);
    }
    const nlohmann::json* Member(const char* name) const {
      if (!ok) return nullptr;
      auto it = object.find(name);
      return it == object.end() ? nullptr : &*it;
    }
  };
};

}  // namespace hm
