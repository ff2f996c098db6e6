/*
 * Keeps the registered adapters and tells them when the screen's orientation changes. Awake makes
 * this component the current manager and records the orientation; Update compares it with the
 * screen and, on a change, calls the live adapters. Register makes the same calls at once for a
 * new adapter, so it need not wait for a change.
 */
#include "ui/adapt/AdaptManager.h"

#include <algorithm>

#include "platform/assets/ComponentFields.h"
#include "platform/engine/Screen.h"

namespace hm {
namespace {
pf::Ref<AdaptManager>& Current() {
  static pf::Ref<AdaptManager> instance;
  return instance;
}
}  // namespace

void AdaptManager::RegisterType() { pf::ComponentFields::Register<AdaptManager>("AdaptManager"); }

AdaptManager* AdaptManager::Instance() { return Current().Get(); }

// The comparison is strict, so a square screen counts as portrait.
bool AdaptManager::IsLandscape() { return pf::Screen::height() < pf::Screen::width(); }

std::vector<IAdaptBase*> AdaptManager::adaptBases() const {
  std::vector<IAdaptBase*> out;
  for (const Entry& e : entries_)
    if (e.alive()) out.push_back(e.adapter);
  return out;
}

void AdaptManager::CallFunction(IAdaptBase* adapter) {
  if (adapter) {
    adapter->OnChange();
    if (currentIsLandscape) {
      adapter->OnLandscape();
    } else {
      adapter->OnPortrait();
    }
    return;
  }
  Prune();
  // Adapters registered or removed by these calls count from the next change on.
  const std::vector<Entry> snapshot = entries_;
  // Two passes let the adapters apply their sets before the first orientation call goes out. Both
  // test alive() again because an earlier call may have destroyed a later adapter.
  for (const Entry& e : snapshot)
    if (e.alive()) e.adapter->OnChange();
  for (const Entry& e : snapshot) {
    if (!e.alive()) continue;
    if (currentIsLandscape) {
      e.adapter->OnLandscape();
    } else {
      e.adapter->OnPortrait();
    }
  }
}

void AdaptManager::Register(IAdaptBase* adapter) {
  if (!adapter) return;
  Prune();
  if (IsRegistered(adapter)) return;
  Entry e;
  e.adapter = adapter;
  if (auto* object = dynamic_cast<pf::Object*>(adapter)) {
    e.object = true;
    e.life = pf::Ref<pf::Object>(object);
  }
  entries_.push_back(e);
  CallFunction(adapter);
}

void AdaptManager::Remove(IAdaptBase* adapter) {
  std::erase_if(entries_, [adapter](const Entry& e) { return e.adapter == adapter; });
}

bool AdaptManager::IsRegistered(const IAdaptBase* adapter) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [adapter](const Entry& e) { return e.adapter == adapter && e.alive(); });
}

void AdaptManager::Prune() {
  std::erase_if(entries_, [](const Entry& e) { return !e.alive(); });
}

void AdaptManager::Awake() {
  Current() = pf::Ref<AdaptManager>(this);
  currentIsLandscape = IsLandscape();
}

void AdaptManager::Update() {
  const bool landscape = IsLandscape();
  if (landscape == currentIsLandscape) return;
  // Stored before the calls, since CallFunction picks OnLandscape or OnPortrait from this field.
  currentIsLandscape = landscape;
  CallFunction(nullptr);
}

void AdaptManager::OnDestroy() {
  // A manager that woke later may have taken over, and its reference must stay.
  if (Current().Get() == this) Current().Reset();
  entries_.clear();
}

}  // namespace hm
