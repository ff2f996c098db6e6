/*
 * Turns a prefab's list of named effects into a lookup table and, on request, shows one of them as
 * a separate entity. RegisterType ties ReadValuePairs to the prefab field, the reader fills
 * valuePairs, and PlayEffect looks a name up there and wraps the entry in an EffectData for
 * EffectLogic to run.
 */
#include "foundation/entity/AnimatorComponents.h"

#include <memory>

#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entry/GameEntry.h"
#include "platform/assets/ComponentFields.h"

namespace hm {
namespace {

bool ReadValuePairs(SerializableDictionary<std::string, AnimatorData>& out, const nlohmann::json& v,
                    const pf::PrefabContext& ctx) {
  if (!v.is_array()) return false;
  // Entries gather in a local table, so a bad entry late in the list fails the read and leaves out
  // as it was.
  SerializableDictionary<std::string, AnimatorData> pairs;
  for (const nlohmann::json& entry : v) {
    if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string()) return false;
    // A missing "value" counts as an empty object, so the entry keeps the AnimatorData defaults,
    // such as Duration 0 and NeedBatch false.
    const nlohmann::json value = entry.value("value", nlohmann::json::object());
    if (!value.is_object()) return false;
    AnimatorData data;
    if (value.contains("EffectPath") && !pf::ComponentFields::Read(value["EffectPath"], data.EffectPath, ctx)) return false;
    if (value.contains("Root") && !pf::ComponentFields::Read(value["Root"], data.Root, ctx)) return false;
    if (value.contains("Duration") && !pf::ComponentFields::Read(value["Duration"], data.Duration, ctx)) return false;
    if (value.contains("NeedBatch") && !pf::ComponentFields::Read(value["NeedBatch"], data.NeedBatch, ctx)) return false;
    pairs.Add(entry["key"].get<std::string>(), std::move(data));
  }
  out = std::move(pairs);
  return true;
}

}  // namespace

void AnimatorComponents::RegisterType() {
  pf::ComponentFields::Register<AnimatorComponents>("AnimatorComponents")
      .Field("valuePairs", &AnimatorComponents::valuePairs, ReadValuePairs);
}

void AnimatorComponents::PlayEffect(std::string_view name) {
  const AnimatorData* effect = valuePairs.TryGetValue(std::string(name));
  if (effect == nullptr) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  // With a Root, the zero position is an offset and the effect sits exactly on it; without one,
  // the effect stands at the origin. Duration 0 gives an effect that does not hide itself.
  auto data = std::make_shared<EffectData>(EntityExtension::GenerateSerialId(entity), pf::Vec3::zero(),
                                           static_cast<float>(effect->Duration), effect->Root.Get(),
                                           effect->NeedBatch, 0);
  EntityExtension::ShowComEntity<EffectLogic>(entity, effect->EffectPath, std::move(data), EntityGroup::Effect);
}

void AnimatorComponents::HideEffect(std::string_view name) { (void)name; }

}  // namespace hm
