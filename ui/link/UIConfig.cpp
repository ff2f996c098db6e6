/*
 * Case-sensitive substring search over one screen's texts; once view is filled, model and ctrl are
 * not searched.
 */
#include "ui/link/UIConfig.h"

namespace hm {

bool UIConfig::Contains(const std::string& kInput) const {
  if (kInput.empty()) return false;
  if (m_Name.find(kInput) != std::string::npos || m_AssetPath.find(kInput) != std::string::npos) return true;
  for (const std::string* p : {&m_LuaConfig.view, &m_LuaConfig.model, &m_LuaConfig.ctrl})
    if (!p->empty()) return p->find(kInput) != std::string::npos;
  return false;
}

}  // namespace hm
