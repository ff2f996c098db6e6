#pragma once
// Hands a screen's node, transforms and the template's export entries to the Lua view table:
// Push fills it (invalid entries are logged and skipped, later entries overwrite earlier
// ones), Pop clears the component entries again.
#include <string>
#include <vector>

#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "ui/lua/LuaBaseExport.h"

namespace hm {

enum class LuaTypes { LT_NUMBER = 0, LT_STRING = 1 };

struct ExportBase {
  std::string m_LuaVariableName;
  std::string m_Notes;
};

struct LuaExportData : ExportBase {
  LuaTypes m_eLuaType = LuaTypes::LT_STRING;
  std::string m_kData;
};

struct ComponentExportData : ExportBase {
  std::string m_TypeName;
  pf::Ref<pf::Component> m_Component;
  void Remap(const pf::CloneMap& map) { map.Remap(m_Component); }
};

struct AutoFindComponentsExportData : ExportBase {
  pf::Ref<pf::Node> m_Parent;
  std::string m_TypeName;
  std::vector<pf::Ref<pf::Component>> m_Components;
  void Remap(const pf::CloneMap& map) {
    map.Remap(m_Parent);
    map.RemapAll(m_Components);
  }
};

struct ManualComponentsExportData : ExportBase {
  std::vector<pf::Ref<pf::Component>> m_Components;
  void Remap(const pf::CloneMap& map) { map.RemapAll(m_Components); }
};

class LuaNodeExport : public LuaBaseExport {
 public:
  std::vector<LuaExportData> m_kLuaDataExportList;
  std::vector<ComponentExportData> m_kComponentExportList;
  std::vector<ManualComponentsExportData> m_kManualComponentsExportList;
  std::vector<AutoFindComponentsExportData> m_kAutoComponentsExportList;

  void Push(const pf::LuaTable& self) override;
  void Pop(const pf::LuaTable& self) override;

  // Prefab fields: the base's, plus the four lists; a component is {"m_TypeName", "m_Component":
  // node path} and component lists give node paths under the entry's type.
  static void RegisterType();
};

}  // namespace hm
