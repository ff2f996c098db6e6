#pragma once
// The named links of a screen template (on its root or on a reusable part): lookups by link
// name and by the stored hash of the linked node's path. The lookup maps are built once, at
// the first lookup; a later entry with the same name or hash wins, and entries whose node is
// missing are left out.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "ui/link/UILink.h"

namespace hm {

class GUILink : public pf::Component {
 public:
  std::vector<UILink> Links;
  int HashID = 0;
  pf::Ref<pf::Node> Root;
  bool Show = true;

  // Builds the maps unless built.
  void DoInitIfDont();
  bool inited() const { return inited_; }
  // Lookups (build first); null when there is no such entry.
  UILink* FindByName(std::string_view name);
  UILink* FindByHash(int hash);
  // The name and hash maps, refilled from Links (the hash map is not cleared first).
  void RefillMaps(bool clearNames);
  std::vector<std::string> LinkNames();

  void Awake() override { DoInitIfDont(); }
  void OnDestroy() override;

  // Prefab fields: "Links": [{"Name", "Tips", "LinkObj": path, "HashID"}], "HashID", "Show".
  // Also installs the Lua exports of this library.
  static void RegisterType();

 private:
  // Values are indices into Links.
  std::unordered_map<std::string, size_t> all_objs;
  std::unordered_map<int, size_t> HashMap;
  bool inited_ = false;
};

}  // namespace hm
