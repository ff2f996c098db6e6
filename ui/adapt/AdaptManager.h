#pragma once
// Watches the screen's orientation (a square screen is portrait) and, when it flips, tells
// every registered adapter, in registration order: first OnChange on all of them, then
// OnLandscape (or OnPortrait) on all of them. An adapter registered later gets the current
// orientation at once. The last manager woken is the instance; destroying it clears it.
// Prefab type "AdaptManager" (no fields).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/adapt/IAdaptBase.h"

namespace hm {

class AdaptManager : public pf::Component {
 public:
  static void RegisterType();

  // Null while no manager is awake.
  static AdaptManager* Instance();
  static bool IsLandscape();

  // The orientation last applied.
  bool currentIsLandscape = false;
  // The registered adapters still alive, in registration order.
  std::vector<IAdaptBase*> adaptBases() const;

  // OnChange, then OnLandscape or OnPortrait by currentIsLandscape: to `adapter` alone, or with
  // null to every registered adapter (each call over all of them before the next).
  void CallFunction(IAdaptBase* adapter = nullptr);
  // Appends the adapter and applies the orientation to it; ignored when already registered.
  void Register(IAdaptBase* adapter);
  void Remove(IAdaptBase* adapter);
  bool IsRegistered(const IAdaptBase* adapter) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Entry {
    IAdaptBase* adapter = nullptr;
    // Set for adapters that are engine objects: a destroyed one reads null and is skipped.
    pf::Ref<pf::Object> life;
    bool object = false;
    bool alive() const { return !object || life; }
  };
  // Drops the entries of destroyed adapters.
  void Prune();

  std::vector<Entry> entries_;
};

}  // namespace hm
