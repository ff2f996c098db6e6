/*
 * Converts Lua tables to native arrays, loads assets for scripts, counts live components, checks
 * exported component data and forwards event reports. The conversions share one entry reader and
 * map Lua keys 1 to len onto indexes 0 to len - 1, while both loaders go through one template that
 * finds the resource queue. Failures are reported by plain results such as null, false or zeros,
 * partly with a log line, so callers have to test what they get.
 */
#include "ui/lua/LuaHelper.h"

#include <cmath>
#include <limits>

#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/SpriteAtlas.h"
#include "services/report/GameReportComponent.h"
#include "ui/lua/LuaNodeExport.h"

namespace hm {

const std::vector<std::string> LuaHelper::LuaTypeNameList = {"number", "string"};

namespace {

// The empty test comes first, so CheckInvalidString is not asked about an empty name. Its true
// result counts as acceptable here.
bool ValidName(const std::string& name) { return !name.empty() && UT_Helper::CheckInvalidString(name); }

// An empty list fails as well, so export data without components is rejected by the checks that
// use this.
bool AllAlive(const std::vector<pf::Ref<pf::Component>>& list) {
  if (list.empty()) return false;
  for (const auto& c : list)
    if (!c) return false;
  return true;
}

// The entry at key k as a 64-bit integer: integers as they are, floats with an integral value
// in range; anything else (missing included) is none.
std::optional<int64_t> IntegerAt(const pf::LuaTable& t, int64_t k) {
  pf::LuaValue v = t.Get(k);
  // Integers are returned without passing through double, which could not hold values beyond 2^53
  // exactly.
  if (v.IsInteger()) return v.ToInteger();
  if (!v.IsNumber()) return std::nullopt;
  double n = v.ToNumber();
  // The bounds are -2^63, which fits and is let through, and 2^63, which is one too large and is
  // refused. Casting a double outside that range, or a NaN, to int64_t is undefined, so this test
  // must stay before the cast.
  if (!std::isfinite(n) || n < -9.2233720368547758e18 || n >= 9.2233720368547758e18) return std::nullopt;
  return static_cast<int64_t>(n);
}

}  // namespace

// The result has exactly len entries, or none when len is zero or negative. Unusable entries
// become 0: {5, true} with len 3 gives 5, 0, 0, and a nil table gives all zeros.
std::vector<int64_t> LuaHelper::LuaTableToLongArray(pf::LuaTable t, int len) {
  const pf::LuaTable table = std::move(t);
  std::vector<int64_t> out;
  if (len <= 0) return out;
  out.assign(static_cast<size_t>(len), 0);
  if (!table) return out;
  for (int i = 0; i < len; ++i) out[static_cast<size_t>(i)] = IntegerAt(table, i + 1).value_or(0);
  return out;
}

std::vector<int32_t> LuaHelper::LuaTableToIntArray(pf::LuaTable t, int len) {
  const pf::LuaTable table = std::move(t);
  std::vector<int32_t> out;
  if (len <= 0) return out;
  out.assign(static_cast<size_t>(len), 0);
  if (!table) return out;
  for (int i = 0; i < len; ++i) {
    std::optional<int64_t> v = IntegerAt(table, i + 1);
    if (!v) continue;
    // The range is tested on the 64-bit value before narrowing. An entry of 3000000000 is logged
    // and its slot keeps the 0 from assign, while a missing entry stays 0 without a log line.
    if (*v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max()) {
      pf::Log::Warning(pf::Cat("[LuaHelper.LuaTableToIntArray] Value ", *v, " at ", i + 1, " does not fit 32 bits"));
      continue;
    }
    out[static_cast<size_t>(i)] = static_cast<int32_t>(*v);
  }
  return out;
}

// Keeps the entries as Lua values, with no type check or conversion. A nil table still gives len
// default values.
pf::LuaArray LuaHelper::LuaTableToObjectArray(pf::LuaTable t, int len) {
  const pf::LuaTable table = std::move(t);
  pf::LuaArray out;
  if (len <= 0) return out;
  out.resize(static_cast<size_t>(len));
  if (!table) return out;
  for (int i = 0; i < len; ++i) out[static_cast<size_t>(i)] = table.Get(static_cast<int64_t>(i + 1));
  return out;
}

bool LuaHelper::IsPlaying() { return pf::World::Current() != nullptr; }

namespace {

// An asset by key through the resource queue (found as the update screen finds it).
template <class T>
T* LoadSync(const std::string& path, const char* who) {
  // The queue is looked up on each call, so no pointer to it is kept that could go stale. A
  // missing queue and a failed load both return null, and the log text tells them apart.
  auto* resource = pf::FindFirstObjectOfType<QueuedResourceComponent>(true);
  if (resource == nullptr) {
    pf::Log::Error(pf::Cat("[LuaHelper.", who, "] No resource queue to load ", path));
    return nullptr;
  }
  T* asset = resource->LoadAssetSync<T>(path);
  if (asset == nullptr) pf::Log::Error(pf::Cat("[LuaHelper.", who, "] Can not load ", path));
  return asset;
}

}  // namespace

pf::Node* LuaHelper::LoadTemplateAssetSync(const std::string& path) {
  return LoadSync<pf::Node>(path, "LoadTemplateAssetSync");
}

pf::SpriteAtlas* LuaHelper::LoadSpriteAtlasSync(const std::string& path) {
  return LoadSync<pf::SpriteAtlas>(path, "LoadSpriteAtlasSync");
}

// Counts the references that still point to a live component: three references with one destroyed
// give 2.
int LuaHelper::ValidComponents(const std::vector<pf::Ref<pf::Component>>* comps) {
  if (comps == nullptr) return 0;
  int n = 0;
  for (const auto& c : *comps)
    if (c) ++n;
  return n;
}

bool LuaHelper::CheckExportData(const LuaExportData* data) {
  return data != nullptr && ValidName(data->m_LuaVariableName) && !data->m_kData.empty();
}

bool LuaHelper::CheckExportData(const ComponentExportData* data) {
  return data != nullptr && ValidName(data->m_LuaVariableName) && data->m_Component;
}

// Needs a type name and a live parent besides the components; the manual variant below needs
// neither.
bool LuaHelper::CheckExportData(const AutoFindComponentsExportData* data) {
  return data != nullptr && ValidName(data->m_LuaVariableName) && !data->m_TypeName.empty() && data->m_Parent &&
         AllAlive(data->m_Components);
}

bool LuaHelper::CheckExportData(const ManualComponentsExportData* data) {
  return data != nullptr && ValidName(data->m_LuaVariableName) && AllAlive(data->m_Components);
}

// Without a report component the event is dropped silently, so callers need not check for one.
void LuaHelper::EventReport(int iStatus) {
  if (GameReportComponent* report = GameEntry::EventReportComp()) report->Report(iStatus);
}

void LuaHelper::EventReport(const std::string& kEventName, const std::string& kParamsJson) {
  if (GameReportComponent* report = GameEntry::EventReportComp()) report->Report(kEventName, kParamsJson);
}

}  // namespace hm
