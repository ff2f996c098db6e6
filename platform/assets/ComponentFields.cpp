#include "platform/assets/ComponentFields.h"

#include <map>
#include <mutex>

#include "platform/core/Log.h"

namespace pf {
namespace {

using Json = nlohmann::json;
using Table = std::map<std::string, ComponentFields::Setter, std::less<>>;

struct Registry {
  std::mutex mutex;
  std::map<std::string, Table, std::less<>> tables;
};

bool ReadVec3(const Json& v, Vec3& out);
bool ReadQuat(const Json& v, Quat& out);

// Built in: the fields of the plain Transform ("transform" in prefabs, inherited by subclasses).
Table TransformFields() {
  Table t;
  t["position"] = [](Component& c, const Json& v, const PrefabContext&) {
    auto& tr = static_cast<Transform&>(c);
    Vec3 p = tr.localPosition();
    if (!ReadVec3(v, p)) return false;
    tr.SetLocalPosition(p);
    return true;
  };
  t["rotation"] = [](Component& c, const Json& v, const PrefabContext&) {
    auto& tr = static_cast<Transform&>(c);
    Quat q = tr.localRotation();
    if (!ReadQuat(v, q)) return false;
    tr.SetLocalRotation(q);
    return true;
  };
  t["scale"] = [](Component& c, const Json& v, const PrefabContext&) {
    auto& tr = static_cast<Transform&>(c);
    Vec3 s = tr.localScale();
    if (!ReadVec3(v, s)) return false;
    tr.SetLocalScale(s);
    return true;
  };
  return t;
}

Registry& R() {
  static Registry* r = [] {
    auto* reg = new Registry();
    reg->tables["Transform"] = TransformFields();
    return reg;
  }();
  return *r;
}

bool ReadVec3(const Json& v, Vec3& out) { return ComponentFields::Read(v, out); }
bool ReadQuat(const Json& v, Quat& out) { return ComponentFields::Read(v, out); }

bool Floats(const Json& v, float* out, size_t n, const char* const* names) {
  if (v.is_array()) {
    if (v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (!v[i].is_number()) return false;
    }
    for (size_t i = 0; i < n; ++i) out[i] = v[i].get<float>();
    return true;
  }
  if (v.is_object()) {
    float tmp[4] = {};
    for (size_t i = 0; i < n; ++i) {
      auto it = v.find(names[i]);
      if (it == v.end()) {
        tmp[i] = out[i];
        continue;
      }
      if (!it->is_number()) return false;
      tmp[i] = it->get<float>();
    }
    for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
  }
  return false;
}

const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};

}  // namespace

void ComponentFields::Reset(std::string_view type) {
  std::lock_guard lock(R().mutex);
  R().tables[std::string(type)].clear();
}

void ComponentFields::Add(const std::string& type, std::string name, Setter setter) {
  std::lock_guard lock(R().mutex);
  R().tables[type].insert_or_assign(std::move(name), std::move(setter));
}

void ComponentFields::CopyFields(std::string_view from, const std::string& to) {
  std::lock_guard lock(R().mutex);
  auto it = R().tables.find(from);
  if (it == R().tables.end()) {
    Log::Error(Cat("[ComponentFields.Inherit] No fields registered for ", from));
    return;
  }
  Table copy = it->second;
  Table& dest = R().tables[to];
  for (auto& [name, setter] : copy) dest.insert_or_assign(name, std::move(setter));
}

bool ComponentFields::Has(std::string_view type) {
  std::lock_guard lock(R().mutex);
  return R().tables.find(type) != R().tables.end();
}

void ComponentFields::Apply(Component& c, std::string_view type, const Json& fields,
                            const PrefabContext& ctx) {
  if (!fields.is_object()) return;
  Table table;
  {
    std::lock_guard lock(R().mutex);
    auto it = R().tables.find(type);
    if (it != R().tables.end()) table = it->second;
  }
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it.key() == "type") continue;
    auto f = table.find(it.key());
    if (f == table.end()) {
      Log::Warning(Cat("[PrefabLoader] Unknown field '", it.key(), "' of ", type, " in ", ctx.source));
      continue;
    }
    bool ok = false;
    try {
      ok = f->second(c, *it, ctx);
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) {
      Log::Warning(Cat("[PrefabLoader] Bad value for field '", it.key(), "' of ", type, " in ",
                       ctx.source, ": ", it->dump()));
    }
  }
}

bool ComponentFields::Read(const Json& v, bool& out, const PrefabContext&) {
  if (v.is_boolean()) {
    out = v.get<bool>();
    return true;
  }
  if (v.is_number_integer()) {
    out = v.get<int64_t>() != 0;
    return true;
  }
  return false;
}

bool ComponentFields::Read(const Json& v, int& out, const PrefabContext&) {
  if (!v.is_number_integer()) return false;
  int64_t x = v.get<int64_t>();
  if (x < INT32_MIN || x > INT32_MAX) return false;
  out = static_cast<int>(x);
  return true;
}

bool ComponentFields::Read(const Json& v, int64_t& out, const PrefabContext&) {
  if (!v.is_number_integer()) return false;
  out = v.get<int64_t>();
  return true;
}

bool ComponentFields::Read(const Json& v, float& out, const PrefabContext&) {
  if (!v.is_number()) return false;
  out = v.get<float>();
  return true;
}

bool ComponentFields::Read(const Json& v, double& out, const PrefabContext&) {
  if (!v.is_number()) return false;
  out = v.get<double>();
  return true;
}

bool ComponentFields::Read(const Json& v, std::string& out, const PrefabContext&) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}

bool ComponentFields::Read(const Json& v, Vec2& out, const PrefabContext&) {
  float f[2] = {out.x, out.y};
  if (!Floats(v, f, 2, kXyzw)) return false;
  out = {f[0], f[1]};
  return true;
}

bool ComponentFields::Read(const Json& v, Vec3& out, const PrefabContext&) {
  float f[3] = {out.x, out.y, out.z};
  if (!Floats(v, f, 3, kXyzw)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool ComponentFields::Read(const Json& v, Vec4& out, const PrefabContext&) {
  float f[4] = {out.x, out.y, out.z, out.w};
  if (!Floats(v, f, 4, kXyzw)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool ComponentFields::Read(const Json& v, Quat& out, const PrefabContext&) {
  if (v.is_array() && v.size() == 4) {
    float f[4];
    if (!Floats(v, f, 4, kXyzw)) return false;
    out = Quat::Normalize(Quat(f[0], f[1], f[2], f[3]));
    return true;
  }
  Vec3 e;
  if (!Read(v, e)) return false;
  out = Quat::Euler(e);
  return true;
}

bool ComponentFields::Read(const Json& v, Color& out, const PrefabContext&) {
  if (v.is_string()) return Color::TryParseHtml(v.get_ref<const std::string&>().c_str(), out);
  float f[4] = {out.r, out.g, out.b, 1.0f};
  if (v.is_array() && v.size() == 3) {
    if (!Floats(v, f, 3, kRgba)) return false;
  } else if (!Floats(v, f, 4, kRgba)) {
    return false;
  }
  out = Color(f[0], f[1], f[2], f[3]);
  return true;
}

bool ComponentFields::Read(const Json& v, Rect& out, const PrefabContext&) {
  static const char* const names[] = {"x", "y", "width", "height"};
  float f[4] = {out.x, out.y, out.width, out.height};
  if (!Floats(v, f, 4, names)) return false;
  out = Rect(f[0], f[1], f[2], f[3]);
  return true;
}

bool ComponentFields::Read(const Json& v, Ref<Node>& out, const PrefabContext& ctx) {
  if (v.is_null()) {
    out.Reset();
    return true;
  }
  if (!v.is_string()) return false;
  Node* n = ctx.FindNode(v.get_ref<const std::string&>());
  if (!n) return false;
  out = Ref<Node>(n);
  return true;
}

}  // namespace pf
