/*
 * Looks up tutorial targets by key and turns a target's type name into a small Lua chunk. The type
 * name comes from layout data and ends up inside source text, so LuaTypeOf passes it through
 * IsDottedIdentifier first.
 */
#include "ui/widgets/TutorialTarget.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace hm {
namespace {

bool IsDottedIdentifier(const std::string& s) {
  if (s.empty() || s.front() == '.' || s.back() == '.') return false;
  // Holds the previous character, 0 at the start, to tell where a part begins: "A.B1" passes,
  // "A..B" and "A.1B" fail.
  char prev = 0;
  for (char c : s) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word && c != '.') return false;
    if (c == '.' && prev == '.') return false;
    if (c >= '0' && c <= '9' && (prev == 0 || prev == '.')) return false;  // a part starts with a digit
    prev = c;
  }
  return true;
}

}  // namespace

TutorialTarget* TutorialTarget::Find(const std::string& key) {
  pf::World* world = pf::World::Current();
  if (!world) return nullptr;
  for (TutorialTarget* t : world->FindObjectsOfType<TutorialTarget>(false))
    if (t->isActiveAndEnabled() && t->m_kKeyName == key) return t;
  return nullptr;
}

const std::string& TutorialTarget::LuaTypeOf() {
  if (m_kTargetType.empty()) {
    m_kLuaTypeName.clear();
    return m_kLuaTypeName;
  }
  if (!m_bLuaTypeBuilt) {
    // Set before the check, so a rejected name is remembered as well and warns once, not on every
    // call.
    m_bLuaTypeBuilt = true;
    if (IsDottedIdentifier(m_kTargetType)) {
      m_kLuaTypeName = "return typeof(CS." + m_kTargetType + ")";
    } else {
      m_kLuaTypeName.clear();
      pf::Log::Warning(pf::Cat("[TutorialTarget] TargetType is not a type name: ", m_kTargetType));
    }
  }
  return m_kLuaTypeName;
}

pf::RectTransform* TutorialTarget::RectTran() {
  // Searches the node only while no rectangle is held; later calls reuse the reference.
  if (!m_kRectTrans && node()) m_kRectTrans = node()->GetComponent<pf::RectTransform>();
  return m_kRectTrans.Get();
}

}  // namespace hm
