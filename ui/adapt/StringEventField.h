#pragma once
// A listener list called with one text: the change callback of CallbackAdapt. Listeners are
// added at run time; a copy starts without any.
#include <string>

#include "platform/canvas/UIEvent.h"

namespace hm {

class StringEventField : public pf::UIEvent<std::string> {};

}  // namespace hm
