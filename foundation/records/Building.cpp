#include "foundation/records/Building.h"

#include <limits>

#include "platform/core/Log.h"

namespace hm {

namespace {

using Json = Building::Json;

bool ReadValue(const Json& j, int64_t& out) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return false;
    out = j.get<int64_t>();
    return true;
  }
  return false;
}

bool ReadValue(const Json& j, int32_t& out) {
  int64_t v = 0;
  if (!ReadValue(j, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool ReadValue(const Json& j, std::string& out) {
  if (j.is_null()) {
    out.clear();
    return true;
  }
  if (!j.is_string()) return false;
  out = j.get<std::string>();
  return true;
}

bool ReadValue(const Json& j, Json& out) {
  out = j;
  return true;
}

template <class T, size_t N>
bool ReadValue(const Json& j, std::array<T, N>& out) {
  if (!j.is_array() || j.size() != N) return false;
  std::array<T, N> v{};
  for (size_t i = 0; i < N; ++i)
    if (!ReadValue(j[i], v[i])) return false;
  out = v;
  return true;
}

template <class T>
bool ReadValue(const Json& j, std::vector<T>& out) {
  if (j.is_null()) {
    out.clear();
    return true;
  }
  if (!j.is_array()) return false;
  std::vector<T> v(j.size());
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadValue(j[i], v[i])) return false;
  out = std::move(v);
  return true;
}

class FieldReader {
 public:
  explicit FieldReader(const Json& json) : m_Json(json) {}

  template <class T>
  void operator()(const char* key, T& field) {
    auto it = m_Json.find(key);
    if (it == m_Json.end()) return;
    if (!ReadValue(*it, field))
      pf::Log::Warning(pf::Cat("Building: \"", key, "\" has the wrong type (", it->type_name(), "); kept as it was"));
  }

 private:
  const Json& m_Json;
};

}  // namespace

Building Building::FromJson(const Json& json) {
  Building b;
  b.ApplyJson(json);
  return b;
}

void Building::ApplyJson(const Json& json) {
  if (!json.is_object()) {
    if (!json.is_null()) pf::Log::Warning(pf::Cat("Building: expected an object, got ", json.type_name()));
    return;
  }
  FieldReader v(json);
  v("center", center);
  v("tid", tid);
  v("id", id);
  v("indexid", indexid);
  v("hp", hp);
  v("max_hp", max_hp);
  v("owner", owner);
  v("gid", gid);
  v("deploy_troop_count", deploy_troop_count);
  v("pos_list", pos_list);
  v("defend_list", defend_list);
  v("deploy_troop_list", deploy_troop_list);
  v("done_time", done_time);
  v("protected_time", protected_time);
  v("time", time);
  v("defencer_recover_time", defencer_recover_time);
  v("data", data);
  v("name", name);
}

}  // namespace hm
