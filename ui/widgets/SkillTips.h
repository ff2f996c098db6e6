#pragma once
// A marker on skill tip nodes; no behaviour.
#include "platform/core/Component.h"

namespace hm {

class SkillTips : public pf::Component {};

}  // namespace hm
