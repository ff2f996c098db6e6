#pragma once
// The button-to-handler bindings a form's asset declares:
//   "Bindings": [{"button": "Panel/Btn_Ok", "handler": "OnBtn_Confirm"}, ...]
// Paths are from the form's root. Wire adds one click listener per binding whose handler the
// form offers; an unknown handler name is logged and skipped.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentFields.h"
#include "platform/canvas/Button.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Ref.h"

namespace hm {

class ButtonBindings {
 public:
  struct Binding {
    pf::Ref<pf::Button> button;
    std::string handler;
  };

  // Prefab field reader; false for a malformed list or a path that names no button.
  bool Read(const nlohmann::json& v, const pf::PrefabContext& ctx);
  void Remap(const pf::CloneMap& map);
  void Wire(const std::map<std::string, std::function<void()>>& handlers, const std::string& form);

  const std::vector<Binding>& bindings() const { return m_Bindings; }

 private:
  std::vector<Binding> m_Bindings;
};

}  // namespace hm
