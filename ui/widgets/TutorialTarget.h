#pragma once
// Marks a node the tutorial points at, by key. Find looks through the active targets of every
// loaded scene for an exact key. LuaTypeOf is the chunk that yields the native type named by
// TargetType ("return typeof(CS.<TargetType>)"), built only for a dotted identifier (ASCII
// letters, digits, "_" and "."); any other text gives "" and a warning, so layout text never
// becomes Lua source.
#include <string>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hm {

class TutorialTarget : public pf::Component {
 public:
  std::string m_kKeyName;
  std::string m_kTargetType;

  // The first active target whose key equals key; null when none does.
  static TutorialTarget* Find(const std::string& key);

  const std::string& KeyName() const { return m_kKeyName; }
  void SetKeyName(std::string key) { m_kKeyName = std::move(key); }
  const std::string& TargetType() const { return m_kTargetType; }
  const std::string& LuaTypeOf();
  pf::RectTransform* RectTran();

 private:
  std::string m_kLuaTypeName;
  bool m_bLuaTypeBuilt = false;
  pf::Ref<pf::RectTransform> m_kRectTrans;
};

}  // namespace hm
