/*
 * Keeps the list of live raycasters: constructors append the object, the destructor takes it out,
 * and all() exposes the list itself, not a copy.
 */
#include "platform/canvas/BaseRaycaster.h"

#include <algorithm>

namespace pf {
namespace {
// Built on first use, so static initialization order does not matter.
std::vector<BaseRaycaster*>& List() {
  static std::vector<BaseRaycaster*> v;
  return v;
}
}  // namespace

BaseRaycaster::BaseRaycaster() { List().push_back(this); }
// A copy is a separate object and must list its own address.
BaseRaycaster::BaseRaycaster(const BaseRaycaster&) { List().push_back(this); }
BaseRaycaster::~BaseRaycaster() {
  auto& v = List();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}
const std::vector<BaseRaycaster*>& BaseRaycaster::all() { return List(); }

}  // namespace pf
