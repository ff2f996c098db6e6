/*
 * Resolves links by name or hash through two maps that hold positions in Links rather than
 * pointers. Lookups call DoInitIfDont first, so a link works even before Awake has run. Once
 * built, the maps do not follow edits to Links; RefillMaps has to run again after those.
 */
#include "ui/link/GUILink.h"

#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "ui/link/UILinkLuaExport.h"

namespace hm {

void GUILink::DoInitIfDont() {
  if (inited_) return;
  inited_ = true;
  RefillMaps(false);
}

void GUILink::RefillMaps(bool clearNames) {
  if (clearNames) all_objs.clear();
  for (size_t i = 0; i < Links.size(); ++i) {
    const UILink& e = Links[i];
    if (!e.LinkObj) continue;
    all_objs[e.Name] = i;
    HashMap[e.HashID] = i;
  }
}

UILink* GUILink::FindByName(std::string_view name) {
  DoInitIfDont();
  auto it = all_objs.find(std::string(name));
  // Links may have shrunk since the maps were filled: with three entries left, a stored index of 4
  // gives null. The returned pointer points into the vector, so adding or removing entries can
  // invalidate it.
  if (it == all_objs.end() || it->second >= Links.size()) return nullptr;
  return &Links[it->second];
}

UILink* GUILink::FindByHash(int hash) {
  DoInitIfDont();
  auto it = HashMap.find(hash);
  if (it == HashMap.end() || it->second >= Links.size()) return nullptr;
  return &Links[it->second];
}

std::vector<std::string> GUILink::LinkNames() {
  DoInitIfDont();
  std::vector<std::string> names;
  // The address check lists a repeated name once: with "A" at 0 and 2 the map holds 2, so entry 0
  // is skipped.
  for (const auto& e : Links)
    if (auto it = all_objs.find(e.Name); it != all_objs.end() && &Links[it->second] == &e) names.push_back(e.Name);
  return names;
}

void GUILink::OnDestroy() {
  Links.clear();
  all_objs.clear();
  HashMap.clear();
}

void GUILink::RegisterType() {
  pf::ComponentFields::Register<GUILink>("GUILink")
      .Field("HashID", &GUILink::HashID)
      .Field("Show", &GUILink::Show)
      .Field("Root", &GUILink::Root)
      .Field("Links", &GUILink::Links, [](std::vector<UILink>& out, const nlohmann::json& v,
                                          const pf::PrefabContext& ctx) {
        if (!v.is_array()) return false;
        // Filled aside and moved to out at the end, so a malformed item leaves the component's
        // links untouched.
        std::vector<UILink> links;
        for (const auto& item : v) {
          if (!item.is_object()) return false;
          UILink e;
          if (auto n = item.find("Name"); n != item.end() && !pf::ComponentFields::Read(*n, e.Name)) return false;
          // The result is ignored, so unreadable Tips do not reject the list, unlike a bad Name or
          // HashID.
          if (auto t = item.find("Tips"); t != item.end()) pf::ComponentFields::Read(*t, e.Tips);
          if (auto h = item.find("HashID"); h != item.end() && !pf::ComponentFields::Read(*h, e.HashID)) return false;
          // A path that names no node leaves the entry without a node (it is then not found).
          if (auto o = item.find("LinkObj"); o != item.end() && !pf::ComponentFields::Read(*o, e.LinkObj, ctx))
            pf::Log::Warning(pf::Cat("[GUILink] No node for link ", e.Name, " in ", ctx.source));
          links.push_back(std::move(e));
        }
        out = std::move(links);
        return true;
      });
  UILinkLuaExport::Install();
}

}  // namespace hm
