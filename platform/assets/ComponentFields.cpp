/*
 * Holds the field table of each component type, by type name, and the JSON conversions its entries
 * use. The builder's calls end in Reset, Add, AddCopied or CopyFields, which swap in a new table
 * under the lock. Apply, CopyInto and RemapInto fetch the current table and then run its entries
 * without the lock, so readers and setters may call back into the registry. A copy goes through
 * CopyInto first and RemapInto second.
 */
#include "platform/assets/ComponentFields.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/core/Log.h"

namespace pf {
namespace {

using Json = nlohmann::json;
using Setter = ComponentFields::Setter;

struct Table {
  std::map<std::string, ComponentFields::Entry, std::less<>> fields;  // by prefab key
  std::vector<ComponentFields::Entry> copied;                         // copied-only members
};
using TablePtr = std::shared_ptr<const Table>;

// Tables are replaced, never changed in place, so a reader keeps a consistent one without
// holding the lock.
struct Registry {
  std::mutex mutex;
  std::map<std::string, TablePtr, std::less<>> tables;
};

bool ReadVec3(const Json& v, Vec3& out);
bool ReadQuat(const Json& v, Quat& out);

// Built in: the fields of the plain Transform ("transform" in prefabs, inherited by subclasses).
// They only load: a copied node carries its transform values itself.
TablePtr TransformFields() {
  auto t = std::make_shared<Table>();
  auto add = [&t](const char* key, Setter read) {
    t->fields[key] = ComponentFields::Entry{std::move(read), nullptr, nullptr};
  };
  add("position", [](Component& c, const Json& v, const PrefabContext&) {
    auto& tr = static_cast<Transform&>(c);
    // Starts from the current value so that a partial object changes only what it names: {"y": 2}
    // on (1, 0, 3) gives (1, 2, 3).
    Vec3 p = tr.localPosition();
    if (!ReadVec3(v, p)) return false;
    tr.SetLocalPosition(p);
    return true;
  });
  add("rotation", [](Component& c, const Json& v, const PrefabContext&) {
    auto& tr = static_cast<Transform&>(c);
    Quat q = tr.localRotation();
    if (!ReadQuat(v, q)) return false;
    tr.SetLocalRotation(q);
    return true;
  });
  add("scale", [](Component& c, const Json& v, const PrefabContext&) {
    auto& tr = static_cast<Transform&>(c);
    Vec3 s = tr.localScale();
    if (!ReadVec3(v, s)) return false;
    tr.SetLocalScale(s);
    return true;
  });
  return t;
}

Registry& R() {
  // "Transform" is in the table before the first lookup or registration can see it. The registry
  // is never deleted, so it stays usable during static destruction.
  static Registry* r = [] {
    auto* reg = new Registry();
    reg->tables["Transform"] = TransformFields();
    return reg;
  }();
  return *r;
}

TablePtr Find(std::string_view type) {
  // The returned pointer shares ownership, so the caller's table survives a replacement made after
  // the lock is dropped.
  std::lock_guard lock(R().mutex);
  auto it = R().tables.find(type);
  return it == R().tables.end() ? nullptr : it->second;
}

// Replaces the table of type by a changed copy. Caller holds the lock.
template <typename F>
void Change(const std::string& type, F&& change) {
  TablePtr& slot = R().tables[type];
  auto next = slot ? std::make_shared<Table>(*slot) : std::make_shared<Table>();
  change(*next);
  // Stored last: if the change throws, the earlier table stays in place.
  slot = std::move(next);
}

bool ReadVec3(const Json& v, Vec3& out) { return ComponentFields::Read(v, out); }
bool ReadQuat(const Json& v, Quat& out) { return ComponentFields::Read(v, out); }

// Reads n floats from an array of exactly n numbers or from an object with the given names.
// Nothing reaches out until every value has passed. In an object, missing names keep what out held
// and unknown names are ignored, so {} succeeds and changes nothing.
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
    // Limits n to 4 for objects.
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

// Matches names exactly, including case. With the names "Off" and "On", both "On" and 1 give 1,
// while 2 and -1 are refused.
bool EnumNames::Index(const Json& v, int& out) const {
  const int count = static_cast<int>(names_.size());
  if (v.is_number_integer()) {
    // Compared at 64 bits before narrowing, so a huge number cannot wrap round into the valid
    // range.
    const int64_t i = v.get<int64_t>();
    if (i < 0 || i >= count) return false;
    out = static_cast<int>(i);
    return true;
  }
  if (!v.is_string()) return false;
  for (int i = 0; i < count; ++i) {
    if (v.get_ref<const std::string&>() == names_[i]) {
      out = i;
      return true;
    }
  }
  return false;
}

void ComponentFields::Reset(std::string_view type) {
  std::lock_guard lock(R().mutex);
  // Stores an empty table instead of erasing the old one, so Has() is true even for a type that
  // lists no fields.
  R().tables[std::string(type)] = std::make_shared<Table>();
}

void ComponentFields::Add(const std::string& type, std::string name, Entry entry) {
  std::lock_guard lock(R().mutex);
  // Registering a name again replaces its entry.
  Change(type, [&](Table& t) { t.fields.insert_or_assign(std::move(name), std::move(entry)); });
}

void ComponentFields::AddCopied(const std::string& type, Entry entry) {
  std::lock_guard lock(R().mutex);
  // These entries have no name to match on, so adding the same member twice copies it twice.
  Change(type, [&](Table& t) { t.copied.push_back(std::move(entry)); });
}

void ComponentFields::CopyFields(std::string_view from, const std::string& to) {
  std::lock_guard lock(R().mutex);
  // Searches the map directly because Find would lock the mutex already held here.
  auto it = R().tables.find(from);
  if (it == R().tables.end()) {
    Log::Error(Cat("[ComponentFields.Inherit] No fields registered for ", from));
    return;
  }
  // Holds the base table through the change, even when from and to name the same type. Fields the
  // base gains later do not reach the derived type.
  TablePtr base = it->second;
  Change(to, [&](Table& t) {
    // Overwrites entries of the same name, so a type that redefines a base field must register it
    // after Inherit.
    for (const auto& [name, entry] : base->fields) t.fields.insert_or_assign(name, entry);
    t.copied.insert(t.copied.end(), base->copied.begin(), base->copied.end());
  });
}

bool ComponentFields::Has(std::string_view type) { return Find(type) != nullptr; }

void ComponentFields::Apply(Component& c, std::string_view type, const Json& fields,
                            const PrefabContext& ctx) {
  if (!fields.is_object()) return;
  // Stands in for a type with no table, so each of its keys is logged as unknown instead of
  // vanishing silently.
  static const Table kEmpty;
  TablePtr found = Find(type);
  const Table& table = found ? *found : kEmpty;
  // nlohmann::json keeps object keys sorted, so setters run in alphabetical order, not file order:
  // "position", then "rotation", then "scale". A setter must not rely on the order in the prefab.
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (it.key() == "type") continue;
    auto f = table.fields.find(it.key());
    if (f == table.fields.end()) {
      Log::Warning(Cat("[PrefabLoader] Unknown field '", it.key(), "' of ", type, " in ", ctx.source));
      continue;
    }
    bool ok = false;
    // A throwing reader counts as a refused value, so one bad field does not stop those after it.
    try {
      ok = f->second.read(c, *it, ctx);
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) {
      Log::Warning(Cat("[PrefabLoader] Bad value for field '", it.key(), "' of ", type, " in ",
                       ctx.source, ": ", it->dump()));
    }
  }
}

// Both components must be of the type the table was registered for, since the copiers cast without
// a check. Name and enabled flag are copied even when there is no table.
void ComponentFields::CopyInto(std::string_view type, const Component& from, Component& to) {
  to.SetName(from.name());
  to.SetEnabled(from.enabled());
  TablePtr table = Find(type);
  if (!table) return;
  for (const auto& [name, entry] : table->fields)
    if (entry.copy) entry.copy(from, to);
  // Needs no null test: entries get into this list through Copied(), which sets a copier, or by
  // inheriting such entries.
  for (const auto& entry : table->copied) entry.copy(from, to);
}

// After CopyInto, a copied Ref still names its target in the original tree; this pass moves it to
// the counterpart given by the map.
void ComponentFields::RemapInto(std::string_view type, Component& c, const CloneMap& map) {
  TablePtr table = Find(type);
  if (!table) return;
  for (const auto& [name, entry] : table->fields)
    if (entry.remap) entry.remap(c, map);
  for (const auto& entry : table->copied)
    if (entry.remap) entry.remap(c, map);
}

bool ComponentFields::Read(const Json& v, bool& out, const PrefabContext&) {
  if (v.is_boolean()) {
    out = v.get<bool>();
    return true;
  }
  // Integers count as flags, 0 being false and any other true; 1.0 is a float and is refused.
  if (v.is_number_integer()) {
    out = v.get<int64_t>() != 0;
    return true;
  }
  return false;
}

bool ComponentFields::Read(const Json& v, int& out, const PrefabContext&) {
  if (!v.is_number_integer()) return false;
  // Read at 64 bits first so that 3000000000 is refused instead of wrapping to a negative int.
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
  // Accepts integers too, so a prefab may say 2 for 2.0.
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
  // Only a four-element array is taken as a quaternion, and it is normalized, so its values need
  // not have unit length. Anything else is read as Euler angles, including an object, whose "w"
  // would be ignored.
  if (v.is_array() && v.size() == 4) {
    float f[4];
    if (!Floats(v, f, 4, kXyzw)) return false;
    out = Quat::Normalize(Quat(f[0], f[1], f[2], f[3]));
    return true;
  }
  // Angles missing from an object come from this fresh vector, not from the current rotation.
  Vec3 e;
  if (!Read(v, e)) return false;
  out = Quat::Euler(e);
  return true;
}

bool ComponentFields::Read(const Json& v, Color& out, const PrefabContext&) {
  if (v.is_string()) return Color::TryParseHtml(v.get_ref<const std::string&>().c_str(), out);
  // Alpha starts at 1 instead of the current alpha, so both [1, 0, 0] and {"r": 1} give an opaque
  // color.
  float f[4] = {out.r, out.g, out.b, 1.0f};
  // Floats demands an exact array length, so the form without alpha needs its own call; f[3] keeps
  // the 1.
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
  // The path is resolved now, so the target must already be in the tree under ctx.root. If it is
  // not found, the value is refused and out keeps its old target; only an explicit null clears it.
  Node* n = ctx.FindNode(v.get_ref<const std::string&>());
  if (!n) return false;
  out = Ref<Node>(n);
  return true;
}

}  // namespace pf
