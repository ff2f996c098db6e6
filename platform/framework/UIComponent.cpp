/*
 * Opens, stacks and closes UI forms, tracking each request by a serial id. OpenUIForm either takes
 * a closed instance from m_Pool or notes the request in m_Loading and starts a load that ends in
 * OnLoaded; both ways lead to Present, which puts the form on top of its group. When a group's
 * list changes, Refresh works out anew which forms are covered or paused and how deep they lie.
 * InternalClose takes a form off the list and, except at shutdown, leaves it in m_Pool for the
 * next opening.
 */
#include "platform/framework/UIComponent.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/OpenUIFormSuccessEventArgs.h"

namespace pf {

// Groups are held by unique_ptr because forms keep raw m_pGroup pointers, which must survive
// growth of the vector. A group is added only once its node exists, since forms are parented to
// that node.
bool UIComponent::AddUIGroup(std::string_view name, int depth) {
  if (name.empty() || HasUIGroup(name)) return false;
  Node* root = Node::Create(Cat("UI Form Group - ", name), node());
  if (root == nullptr) return false;
  m_Groups.push_back(std::make_unique<UIGroup>(std::string(name), depth, root));
  return true;
}

bool UIComponent::HasUIGroup(std::string_view name) const { return GetUIGroup(name) != nullptr; }

UIGroup* UIComponent::GetUIGroup(std::string_view name) const {
  for (auto& g : m_Groups) {
    if (g->Name() == name) return g.get();
  }
  return nullptr;
}

int UIComponent::OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, std::any userData,
                            bool pauseCoveredUIForm, int priority) {
  if (uiFormAssetName.empty()) {
    Log::Error("UI form asset name is invalid.");
    return 0;
  }
  UIGroup* group = GetUIGroup(uiGroupName);
  if (group == nullptr) {
    Log::Error(Cat("UI group '", uiGroupName, "' is not exist."));
    return 0;
  }
  const int serial = ++m_iSerial;
  // A closed instance of this asset opens at once.
  for (auto [it, end] = m_Pool.equal_range(uiFormAssetName); it != end; ++it) {
    UIFormLogic* form = it->second.Get();
    m_Pool.erase(it);
    if (form == nullptr) break;
    Present(serial, form, group, uiFormAssetName, pauseCoveredUIForm, userData);
    return serial;
  }
  m_Loading[serial] = Loading{uiFormAssetName, uiGroupName, std::move(userData), pauseCoveredUIForm};
  // The load may finish after this component is gone. The Ref then gives null and the callback
  // destroys the instance, which would otherwise have no owner.
  Ref<UIComponent> self(this);
  GetAssetLoader().LoadInstance(uiFormAssetName, priority, [self, serial](Node* instance, const std::string& error) {
    if (UIComponent* c = self.Get()) {
      c->OnLoaded(serial, instance, error);
    } else if (instance != nullptr) {
      Destroy(instance);
    }
  });
  return serial;
}

void UIComponent::OnLoaded(int serialId, Node* instance, const std::string& error) {
  auto it = m_Loading.find(serialId);
  if (it == m_Loading.end()) {
    // Closed while loading.
    if (instance != nullptr) Destroy(instance);
    return;
  }
  // Moved out and erased first, so callbacks run from Present find the form open and no longer
  // loading.
  Loading request = std::move(it->second);
  m_Loading.erase(it);
  if (instance == nullptr) {
    Log::Error(Cat("Open UI form failure, asset name '", request.asset, "', error message '", error, "'."));
    return;
  }
  UIGroup* group = GetUIGroup(request.group);
  UIFormLogic* form = instance->GetComponent<UIFormLogic>();
  if (group == nullptr || form == nullptr) {
    Log::Error(Cat("UI form '", request.asset, "' has no UI form logic."));
    Destroy(instance);
    return;
  }
  instance->SetParent(group->Root(), false);
  Present(serialId, form, group, request.asset, request.pauseCovered, request.userData);
}

void UIComponent::Present(int serialId, UIFormLogic* form, UIGroup* group, const std::string& asset,
                          bool pauseCovered, const std::any& userData) {
  form->m_iSerialId = serialId;
  form->m_kAssetName = asset;
  form->m_pGroup = group;
  form->m_bPauseCovered = pauseCovered;
  form->m_bPaused = false;
  form->m_bCovered = false;
  if (form->node() != nullptr) {
    form->node()->SetParent(group->Root(), false);
    form->node()->SetActive(true);
  }
  m_Forms[serialId] = Ref<UIFormLogic>(form);
  group->m_Forms.insert(group->m_Forms.begin(), form);
  if (!form->m_bInitialised) {
    form->m_bInitialised = true;
    form->OnInit(userData);
  }
  form->m_bAvailable = true;
  form->m_bVisible = true;
  form->OnOpen(userData);
  Refresh(*group);
  FireEvent(this, OpenUIFormSuccessEventArgs::Create(serialId, asset, group->Name(), userData));
}

void UIComponent::SetCovered(UIFormLogic& form, bool covered) {
  if (form.m_bCovered == covered) return;
  // Set before the callback, so a nested Refresh sees the new state and does not call it again.
  form.m_bCovered = covered;
  if (covered) {
    form.OnCover();
  } else {
    form.OnReveal();
  }
}

void UIComponent::SetPaused(UIFormLogic& form, bool paused) {
  if (form.m_bPaused == paused) return;
  form.m_bPaused = paused;
  if (paused) {
    form.OnPause();
  } else {
    form.OnResume();
  }
}

// Walks the group from the top. Unless the group itself is paused, the first form is uncovered,
// those under it are covered, and everything below a form with m_bPauseCovered is paused too. With
// three forms where just the middle one pauses, the top has depth 3 and is clear, the middle has
// depth 2 and is covered but running, and the bottom has depth 1, covered and paused.
void UIComponent::Refresh(UIGroup& group) {
  bool pause = group.m_bPause;
  bool cover = false;
  int depth = static_cast<int>(group.m_Forms.size());
  // Iterates over a copy, because the callbacks can open or close forms and so change m_Forms.
  for (UIFormLogic* form : std::vector<UIFormLogic*>(group.m_Forms)) {
    if (pause) {
      SetCovered(*form, true);
      SetPaused(*form, true);
    } else {
      SetPaused(*form, false);
      if (form->m_bPauseCovered) pause = true;
      SetCovered(*form, cover);
      cover = true;
    }
    if (form->m_iDepthInGroup != depth) {
      form->m_iDepthInGroup = depth;
      form->OnDepthChanged(group.m_iDepth, depth);
    }
    --depth;
  }
}

void UIComponent::CloseUIForm(int serialId, std::any userData) {
  // A form still loading has no instance to close. Dropping its request is enough, as OnLoaded
  // destroys an instance whose serial id it cannot find.
  if (m_Loading.erase(serialId) != 0) return;
  UIFormLogic* form = GetUIForm(serialId);
  if (form == nullptr) {
    Log::Error(Cat("Can not find UI form '", serialId, "'."));
    return;
  }
  InternalClose(form, false, userData);
}

void UIComponent::CloseUIForm(UIFormLogic* uiForm, std::any userData) {
  if (uiForm == nullptr || !uiForm->m_bAvailable) {
    Log::Error("UI form is invalid.");
    return;
  }
  InternalClose(uiForm, false, userData);
}

void UIComponent::InternalClose(UIFormLogic* form, bool isShutdown, const std::any& userData) {
  UIGroup* group = form->m_pGroup;
  // Off both lists first, so Refresh treats the form below as the new top and lookups no longer
  // find this one.
  m_Forms.erase(form->m_iSerialId);
  if (group != nullptr) std::erase(group->m_Forms, form);
  SetCovered(*form, true);
  SetPaused(*form, true);
  form->OnClose(isShutdown, userData);
  form->m_bAvailable = false;
  form->m_bVisible = false;
  form->m_iDepthInGroup = 0;
  if (group != nullptr) Refresh(*group);
  form->OnRecycle();
  if (form->node() != nullptr) form->node()->SetActive(false);
  // The pooled instance keeps m_bInitialised set, so its next opening skips OnInit.
  if (!isShutdown) m_Pool.emplace(form->m_kAssetName, Ref<UIFormLogic>(form));
}

void UIComponent::CloseAllLoadedUIForms(std::any userData) {
  for (UIFormLogic* form : GetAllLoadedUIForms()) {
    // An earlier form's OnClose may already have closed this one.
    if (form->m_bAvailable) InternalClose(form, false, userData);
  }
}

void UIComponent::CloseAllLoadingUIForms() { m_Loading.clear(); }

void UIComponent::ReopenUIForm(UIFormLogic* uiForm, std::any userData) {
  if (uiForm == nullptr || !uiForm->m_bAvailable) {
    Log::Error("UI form is invalid.");
    return;
  }
  uiForm->OnOpen(userData);
}

void UIComponent::RefocusUIForm(UIFormLogic* uiForm, std::any userData) {
  if (uiForm == nullptr || !uiForm->m_bAvailable || uiForm->m_pGroup == nullptr) {
    Log::Error("UI form is invalid.");
    return;
  }
  // With A, B, C from the top, refocusing C gives C, A, B. The depths of A, B and C go from 3, 2,
  // 1 to 2, 1, 3, and each gets OnDepthChanged before C gets OnRefocus.
  UIGroup& group = *uiForm->m_pGroup;
  std::erase(group.m_Forms, uiForm);
  group.m_Forms.insert(group.m_Forms.begin(), uiForm);
  Refresh(group);
  uiForm->OnRefocus(userData);
}

bool UIComponent::HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }

bool UIComponent::HasUIForm(std::string_view uiFormAssetName) const { return GetUIForm(uiFormAssetName) != nullptr; }

UIFormLogic* UIComponent::GetUIForm(int serialId) const {
  auto it = m_Forms.find(serialId);
  return it == m_Forms.end() ? nullptr : it->second.Get();
}

// With several open instances of one asset the lowest serial id wins, since the map is ordered by
// it.
UIFormLogic* UIComponent::GetUIForm(std::string_view uiFormAssetName) const {
  for (auto& [serial, ref] : m_Forms) {
    if (UIFormLogic* f = ref.Get(); f != nullptr && f->m_kAssetName == uiFormAssetName) return f;
  }
  return nullptr;
}

std::vector<UIFormLogic*> UIComponent::GetAllLoadedUIForms() const {
  std::vector<UIFormLogic*> out;
  for (auto& [serial, ref] : m_Forms) {
    if (UIFormLogic* f = ref.Get()) out.push_back(f);
  }
  return out;
}

bool UIComponent::IsLoadingUIForm(int serialId) const { return m_Loading.count(serialId) != 0; }

bool UIComponent::IsLoadingUIForm(std::string_view uiFormAssetName) const {
  for (auto& [serial, l] : m_Loading) {
    if (l.asset == uiFormAssetName) return true;
  }
  return false;
}

std::vector<int> UIComponent::GetAllLoadingUIFormSerialIds() const {
  std::vector<int> out;
  for (auto& [serial, l] : m_Loading) out.push_back(serial);
  return out;
}

void UIComponent::LoadAssetAsync(const std::string& assetPath, const LoadAssetCallbacks& callbacks,
                                 std::any userData) {
  GetAssetLoader().LoadAsset(assetPath, 0, callbacks, std::move(userData));
}

void UIComponent::UnloadAsset(Object* asset) {
  if (asset != nullptr) GetAssetLoader().UnloadAsset(asset);
}

void UIComponent::Step(float elapseSeconds, float realElapseSeconds) {
  // Works on a copy of the refs, because OnUpdate may open or close forms. A form closed or
  // destroyed earlier in the pass is skipped, and one opened in it waits for the next.
  std::vector<Ref<UIFormLogic>> live;
  for (auto& [serial, ref] : m_Forms) live.push_back(ref);
  for (auto& ref : live) {
    if (UIFormLogic* form = ref.Get(); form != nullptr && form->m_bAvailable)
      form->OnUpdate(elapseSeconds, realElapseSeconds);
  }
}

void UIComponent::Awake() {
  World* world = GetWorld();
  if (world == nullptr) return;
  m_kHook = world->OnPhase(FramePhase::Update, [this, world] {
    Step(world->clock().deltaTime(), world->clock().unscaledDeltaTime());
  });
}

void UIComponent::OnDestroy() {
  // Unhooked first, so no further Step runs while the forms are taken down.
  m_kHook.Reset();
  for (UIFormLogic* form : GetAllLoadedUIForms()) InternalClose(form, true, {});
  m_Loading.clear();
  m_Pool.clear();
}

}  // namespace pf
