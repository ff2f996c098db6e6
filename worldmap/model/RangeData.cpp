/*
 * Reads mountain-range settings from prefab JSON. RangeWandR::Read parses one piece style, and
 * RegisterType ties prefab keys to members, with its own reader for the material list. Both
 * readers fill a local value and assign it only on success, so rejected input leaves the target
 * unchanged.
 */
#include "worldmap/model/RangeData.h"

#include <string>

#include "platform/assets/ComponentFields.h"
#include "platform/engine/Material.h"

namespace hm {

bool RangeWandR::Read(const nlohmann::json& v, const pf::PrefabContext& ctx) {
  if (!v.is_object()) return false;
  RangeWandR read;
  auto field = [&](const char* key, auto& out) {
    auto it = v.find(key);
    // A missing key counts as success and keeps the default 0; only a key that is present but
    // unreadable fails.
    return it == v.end() || pf::ComponentFields::Read(*it, out, ctx);
  };
  if (!field("mwidth", read.mwidth) || !field("mrotate", read.mrotate) || !field("offset", read.offset)) return false;
  *this = read;
  return true;
}

void RangeData::RegisterType() {
  using Json = nlohmann::json;
  pf::ComponentFields::Register<RangeData>("RangeData")
      .Field("mSmooth", &RangeData::mSmooth)
      .Field("mScaleBase", &RangeData::mScaleBase)
      .Field("materials", &RangeData::materials,
             [](std::vector<std::shared_ptr<pf::Material>>& out, const Json& v) {
               if (!v.is_array()) return false;
               std::vector<std::shared_ptr<pf::Material>> list;
               for (const Json& m : v) {
                 std::shared_ptr<pf::Material> mat;
                 if (m.is_string()) {
                   mat = pf::Material::Load(m.get<std::string>());
                 } else if (m.is_object()) {
                   mat = pf::Material::FromJson(m, "prefab material");
                 } else {
                   return false;
                 }
                 // One failed material rejects the whole list, since mUVrepeat holds indices into
                 // it and a skipped entry would shift those after it.
                 if (!mat) return false;
                 list.push_back(std::move(mat));
               }
               out = std::move(list);
               return true;
             })
      .Field("mWidths", &RangeData::mWidths)
      .Field("mUVrepeat", &RangeData::mUVrepeat);
}

}  // namespace hm
