#pragma once
// The least form of the map screen's forms (the menus, the GM console, the troop pop-up) until
// their screens are built: it keeps the user data of its last open.
#include <any>

#include "platform/framework/UIFormLogic.h"

namespace hm {

class PlaceholderUIForm : public pf::UIFormLogic {
 public:
  static void RegisterType();

  void OnOpen(const std::any& userData) override;

  std::any openedWith;
  int opens = 0;
};

}  // namespace hm
