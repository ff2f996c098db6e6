/*
 * Turns a JSON array into button and handler-name pairs, lets a clone map rewrite the button
 * references, then hooks each pair up to a callback the form supplies.
 */
#include "link/screens/ButtonBindings.h"

#include "platform/core/Log.h"

namespace hm {

bool ButtonBindings::Read(const nlohmann::json& v, const pf::PrefabContext& ctx) {
  if (!v.is_array()) return false;
  // Built in a local list and moved in at the end, so one malformed item returns false and leaves
  // the earlier bindings as they were.
  std::vector<Binding> bindings;
  for (const auto& item : v) {
    if (!item.is_object()) return false;
    Binding b;
    auto button = item.find("button");
    auto handler = item.find("handler");
    if (button == item.end() || handler == item.end() || !handler->is_string()) return false;
    if (!pf::ComponentFields::Read(*button, b.button, ctx)) return false;
    b.handler = handler->get<std::string>();
    bindings.push_back(std::move(b));
  }
  m_Bindings = std::move(bindings);
  return true;
}

void ButtonBindings::Remap(const pf::CloneMap& map) {
  for (Binding& b : m_Bindings) map.Remap(b.button);
}

void ButtonBindings::Wire(const std::map<std::string, std::function<void()>>& handlers, const std::string& form) {
  for (const Binding& b : m_Bindings) {
    pf::Button* button = b.button.Get();
    auto it = handlers.find(b.handler);
    // An empty button reference lands here too, not just a handler name missing from the map.
    if (button == nullptr || it == handlers.end()) {
      pf::Log::Warning(pf::Cat("[", form, "] Unknown button binding: ", b.handler));
      continue;
    }
    button->onClick.AddListener(it->second);
  }
}

}  // namespace hm
