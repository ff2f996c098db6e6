#include "foundation/entity/AnimatorComponents.h"

#include <memory>
#include <vector>

#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entry/GameEntry.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/CloneMap.h"

namespace hm {
namespace {

bool ReadValuePairs(AnimatorComponents& c, const nlohmann::json& v, const pf::PrefabContext& ctx) {
  if (!v.is_array()) return false;
  SerializableDictionary<std::string, AnimatorData> pairs;
  for (const nlohmann::json& entry : v) {
    if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string()) return false;
    const nlohmann::json value = entry.value("value", nlohmann::json::object());
    if (!value.is_object()) return false;
    AnimatorData data;
    if (value.contains("EffectPath") && !pf::ComponentFields::Read(value["EffectPath"], data.EffectPath, ctx)) return false;
    if (value.contains("Root") && !pf::ComponentFields::Read(value["Root"], data.Root, ctx)) return false;
    if (value.contains("Duration") && !pf::ComponentFields::Read(value["Duration"], data.Duration, ctx)) return false;
    if (value.contains("NeedBatch") && !pf::ComponentFields::Read(value["NeedBatch"], data.NeedBatch, ctx)) return false;
    pairs.Add(entry["key"].get<std::string>(), std::move(data));
  }
  c.valuePairs = std::move(pairs);
  return true;
}

}  // namespace

void AnimatorComponents::RegisterType() {
  pf::ComponentFields::Register<AnimatorComponents>("AnimatorComponents")
      .Field("valuePairs", std::function<bool(AnimatorComponents&, const nlohmann::json&, const pf::PrefabContext&)>(
                               ReadValuePairs));
}

void AnimatorComponents::PlayEffect(std::string_view name) {
  const AnimatorData* effect = valuePairs.TryGetValue(std::string(name));
  if (effect == nullptr) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  auto data = std::make_shared<EffectData>(EntityExtension::GenerateSerialId(entity), pf::Vec3::zero(),
                                           static_cast<float>(effect->Duration), effect->Root.Get(),
                                           effect->NeedBatch, 0);
  EntityExtension::ShowComEntity<EffectLogic>(entity, effect->EffectPath, std::move(data), EntityGroup::Effect);
}

void AnimatorComponents::HideEffect(std::string_view name) { (void)name; }

void AnimatorComponents::OnCloned(const pf::CloneMap& map) {
  std::vector<std::string> keys;
  for (const auto& pair : valuePairs) keys.push_back(pair.first);
  for (const std::string& key : keys) map.Remap(valuePairs[key].Root);
}

}  // namespace hm
