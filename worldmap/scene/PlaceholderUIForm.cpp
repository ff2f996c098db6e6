/*
 * Registers a bare form type under its name, then stores the data of each open and counts them.
 */
#include "worldmap/scene/PlaceholderUIForm.h"

#include "platform/assets/ComponentFields.h"

namespace hm {

void PlaceholderUIForm::RegisterType() { pf::ComponentFields::Register<PlaceholderUIForm>("PlaceholderUIForm"); }

void PlaceholderUIForm::OnOpen(const std::any& userData) {
  pf::UIFormLogic::OnOpen(userData);
  openedWith = userData;
  ++opens;
}

}  // namespace hm
