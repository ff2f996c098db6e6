#pragma once
// Static helpers for the Lua scripts (bound as CS.LuaHelper): Lua table readers, the run
// state and platform, synchronous template loads through the resource queue, the validity
// tests of the screen export entries (shared with LuaNodeExport.Push) and analytics reports.
// The pointer-over test of the troop screens is PointerOverSlot; the two named tests come with
// the slot components (ui/widgets), bound into the same Lua class. Main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/EventSystem.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/LuaValue.h"

namespace pf {
class Node;
class SpriteAtlas;
}  // namespace pf

namespace hm {

struct LuaExportData;
struct ComponentExportData;
struct AutoFindComponentsExportData;
struct ManualComponentsExportData;

// The platform the client runs on; this build reports LinuxPlayer.
enum class RuntimePlatform : int {
  OSXPlayer = 1,
  WindowsPlayer = 2,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
};

class LuaHelper {
 public:
  // Lua names of LuaTypes, in its order.
  static const std::vector<std::string> LuaTypeNameList;

  // Read exactly len elements from the keys 1 to len; entries past len are not read, a
  // missing or non-number entry gives 0 (the object form: nil), len <= 0 gives an empty array.
  // A value that does not fit 32 bits gives 0 and a warning in the int form. The table handle
  // is released when the call returns, on every path.
  static std::vector<int64_t> LuaTableToLongArray(pf::LuaTable t, int len);
  static std::vector<int32_t> LuaTableToIntArray(pf::LuaTable t, int len);
  static pf::LuaArray LuaTableToObjectArray(pf::LuaTable t, int len);
  // The binding has already turned the Lua table into an array.
  static pf::LuaArray LuaTableToArray(pf::LuaArray t) { return t; }

  // True while a world runs.
  static bool IsPlaying();
  static RuntimePlatform GetCurrentPlatform() { return RuntimePlatform::LinuxPlayer; }

  // A node template by asset key through the resource queue; null, with a log line, when there
  // is no resource queue or the key does not load.
  static pf::Node* LoadTemplateAssetSync(const std::string& path);
  // The same for a sprite atlas.
  static pf::SpriteAtlas* LoadSpriteAtlasSync(const std::string& path);

  // Entries that are set and not destroyed; 0 for null or an empty list.
  static int ValidComponents(const std::vector<pf::Ref<pf::Component>>* comps);

  // The validity tests of the export entries: the entry exists, its Lua name is a non-empty
  // run of ASCII letters, digits and "_", and what it exports is there.
  static bool CheckExportData(const LuaExportData* data);
  static bool CheckExportData(const ComponentExportData* data);
  static bool CheckExportData(const AutoFindComponentsExportData* data);
  static bool CheckExportData(const ManualComponentsExportData* data);

  // The component of the first canvas-UI hit at the screen point, in the event system's order
  // (nearest first), whose node is on the UI layer (5) and carries a Slot; null when none or
  // without an event system. All calls share one pointer event and one result list.
  template <typename Slot>
  static Slot* PointerOverSlot(pf::Vec2 kScreenPosition) {
    m_kRayCastResultList.clear();
    pf::EventSystem* events = pf::EventSystem::current();
    if (!events) return nullptr;
    if (!m_kCurrentPointerEvent) m_kCurrentPointerEvent = std::make_unique<pf::PointerEventData>();
    m_kCurrentPointerEvent->position = kScreenPosition;
    events->RaycastAll(*m_kCurrentPointerEvent, m_kRayCastResultList);
    for (const pf::RaycastResult& hit : m_kRayCastResultList) {
      pf::Node* n = hit.node.Get();
      if (!n || n->layer() != kUILayer) continue;
      if (Slot* slot = n->GetComponent<Slot>()) return slot;
    }
    return nullptr;
  }
  static constexpr int kUILayer = 5;
  static inline std::vector<pf::RaycastResult> m_kRayCastResultList;
  static inline std::unique_ptr<pf::PointerEventData> m_kCurrentPointerEvent;

  // Through GameEntry.EventReportComp; nothing when it is not there.
  static void EventReport(int iStatus);
  static void EventReport(const std::string& kEventName, const std::string& kParamsJson);
};

}  // namespace hm
