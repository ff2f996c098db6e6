/*
 * Registers the rig settings with the prefab field reader, so that scene data fills them by name.
 * Simple members use the standard reader, while the pose list has its own, which runs ReadPose on
 * every element. One bad pose rejects the whole list and leaves the previous one in place.
 */
#include "worldmap/camera/CameraData.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ComponentFields.h"

namespace hm {

namespace {

using Json = nlohmann::json;

// One pose; members it does not name keep their defaults.
bool ReadPose(const Json& v, AnimateData& out) {
  if (!v.is_object()) return false;
  AnimateData pose;
  auto read = [&v](const char* key, auto& field) {
    auto it = v.find(key);
    return it == v.end() || pf::ComponentFields::Read(*it, field);
  };
  if (!read("animName", pose.animName) || !read("cameraView", pose.cameraView) ||
      !read("cameraofffset", pose.cameraofffset) || !read("cameraQuater", pose.cameraQuater) ||
      !read("moveTime", pose.moveTime) || !read("backtime", pose.backtime))
    return false;
  // Written only after all six reads succeed, so a rejected pose leaves out untouched.
  out = std::move(pose);
  return true;
}

}  // namespace

void CameraData::RegisterType() {
  pf::ComponentFields::Register<CameraData>("CameraData")
      .Field("maxView", &CameraData::maxView)
      .Field("minView", &CameraData::minView)
      .Field("defaultView", &CameraData::defaultView)
      .Field("pc_slideSpeed", &CameraData::pc_slideSpeed)
      .Field("slideSpeed", &CameraData::slideSpeed)
      .Field("cameraofffset", &CameraData::cameraofffset)
      .Field("cameraAnimate", &CameraData::cameraAnimate, [](std::vector<AnimateData>& poses, const Json& v) {
        if (!v.is_array()) return false;
        // Built aside and moved in at the end; an empty array is valid and clears the list.
        std::vector<AnimateData> read(v.size());
        for (size_t i = 0; i < v.size(); ++i)
          if (!ReadPose(v[i], read[i])) return false;
        poses = std::move(read);
        return true;
      });
}

}  // namespace hm
