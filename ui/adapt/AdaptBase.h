#pragma once
// An adapter of one component of its node: a landscape and a portrait property set (either
// may be missing), applied by ApplyConfig and read back from the component by CopyProperty.
// It registers with the adapt manager when it wakes (and so gets the current orientation at
// once; without a manager it stays unregistered) and leaves it when destroyed. OnChange
// applies the set of the current orientation, or nothing when that set is missing.
//
// Prefab fields: "LandscapeConfig" and "PortraitConfig", each an object of the config's
// fields (AdaptConfigReader) or null.
#include <map>
#include <optional>
#include <string_view>
#include <typeindex>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "ui/adapt/AdaptBehaviour.h"
#include "ui/adapt/AdaptConfigReader.h"
#include "ui/adapt/AdaptManager.h"
#include "ui/adapt/IAdaptBase.h"

namespace hm {

template <class TConfig, class TComponent>
class AdaptBase : public AdaptBehaviour, public IAdaptBase {
 public:
  std::optional<TConfig> LandscapeConfig;
  std::optional<TConfig> PortraitConfig;

  // The set of the screen's orientation now.
  std::optional<TConfig>& CurrentConfig() { return AdaptManager::IsLandscape() ? LandscapeConfig : PortraitConfig; }

  // The adapted component: the node's first TComponent, looked up on first use and kept.
  TComponent* mComponent() {
    if (!_mComponent) _mComponent = pf::Ref<TComponent>(GetBehaviour<TComponent>());
    return _mComponent.Get();
  }

  void Awake() override {
    if (AdaptManager* manager = AdaptManager::Instance()) manager->Register(this);
  }
  void OnDestroy() override {
    if (AdaptManager* manager = AdaptManager::Instance()) manager->Remove(this);
  }

  void ApplyLandscapeConfig() override {
    if (LandscapeConfig) ApplyConfig(*LandscapeConfig);
  }
  void ApplyPortraitConfig() override {
    if (PortraitConfig) ApplyConfig(*PortraitConfig);
  }

  void OnChange() override {
    if (auto& config = CurrentConfig()) ApplyConfig(*config);
  }
  void OnLandscape() override {}
  void OnPortrait() override {}

  // Fills both sets (creating them when missing) from the component's current state.
  virtual void Reset() {
    Copy2LandscapeConfig();
    Copy2PortraitConfig();
  }
  void Copy2LandscapeConfig() {
    if (!LandscapeConfig) LandscapeConfig.emplace();
    CopyProperty(*LandscapeConfig);
  }
  void Copy2PortraitConfig() {
    if (!PortraitConfig) PortraitConfig.emplace();
    CopyProperty(*PortraitConfig);
  }

  virtual void ApplyConfig(const TConfig& config) = 0;
  virtual void CopyProperty(TConfig& config) = 0;

 protected:
  // The node's first T, one lookup per type (found components are kept in ComponentDict).
  template <class T>
  T* GetBehaviour() {
    pf::Ref<pf::Component>& slot = ComponentDict[std::type_index(typeid(T))];
    if (auto* found = dynamic_cast<T*>(slot.Get())) return found;
    T* c = node() ? node()->template GetComponent<T>() : nullptr;
    slot = pf::Ref<pf::Component>(c);
    return c;
  }

  // The adapted component, or null with a warning naming the node.
  TComponent* Adapted(std::string_view adapter) {
    TComponent* c = mComponent();
    if (!c) pf::Log::Warning(pf::Cat("[", adapter, "] Nothing to adapt on ", node() ? node()->name() : std::string()));
    return c;
  }

  // Registers the adapter type TAdapter with its two config fields; the caller adds its own.
  template <class TAdapter>
  static pf::ComponentFields::Builder<TAdapter> RegisterAdapter(std::string_view type) {
    using Member = std::optional<TConfig> TAdapter::*;
    auto builder = pf::ComponentFields::Register<TAdapter>(type);
    builder
        .template Field<std::optional<TConfig>>("LandscapeConfig", static_cast<Member>(&AdaptBase::LandscapeConfig),
                                                &AdaptConfigReader::Read<TConfig>)
        .template Field<std::optional<TConfig>>("PortraitConfig", static_cast<Member>(&AdaptBase::PortraitConfig),
                                                &AdaptConfigReader::Read<TConfig>);
    return builder;
  }

 private:
  pf::Ref<TComponent> _mComponent;
  std::map<std::type_index, pf::Ref<pf::Component>> ComponentDict;
};

}  // namespace hm
