#pragma once
// The UI service: forms opened by asset path in named groups, loaded through the base
// service's AssetLoader (the form's template carries its UIFormLogic). OpenUIForm returns a
// serial id at once; the form opens on a later frame, or at once when a closed instance of
// the asset is in the pool. LoadAssetAsync loads plain assets (UI art) through the same
// loader. Main thread only.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/PhaseHook.h"
#include "platform/framework/FrameworkComponent.h"
#include "platform/framework/LoadAssetCallbacks.h"
#include "platform/framework/UIFormLogic.h"
#include "platform/framework/UIGroup.h"

namespace pf {

class UIComponent : public FrameworkComponent {
 public:
  UIComponent() { RegisterAs(this); }

  bool AddUIGroup(std::string_view name, int depth = 0);
  bool HasUIGroup(std::string_view name) const;
  UIGroup* GetUIGroup(std::string_view name) const;

  // Returns the serial id (from 1), or 0 (logged) for no asset or an unknown group.
  // pauseCoveredUIForm pauses the forms below it in its group while it is on top.
  int OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, std::any userData = {},
                 bool pauseCoveredUIForm = false, int priority = 0);
  void CloseUIForm(int serialId, std::any userData = {});
  void CloseUIForm(UIFormLogic* uiForm, std::any userData = {});
  void CloseAllLoadedUIForms(std::any userData = {});
  void CloseAllLoadingUIForms();

  // Runs the open step of an open form again with new user data, in place.
  void ReopenUIForm(UIFormLogic* uiForm, std::any userData = {});
  // Moves an open form to the top of its group and calls OnRefocus.
  void RefocusUIForm(UIFormLogic* uiForm, std::any userData = {});

  bool HasUIForm(int serialId) const;
  bool HasUIForm(std::string_view uiFormAssetName) const;
  UIFormLogic* GetUIForm(int serialId) const;
  UIFormLogic* GetUIForm(std::string_view uiFormAssetName) const;
  template <typename T>
  T* GetUIForm(std::string_view uiFormAssetName) const {
    return dynamic_cast<T*>(GetUIForm(uiFormAssetName));
  }
  std::vector<UIFormLogic*> GetAllLoadedUIForms() const;
  bool IsLoadingUIForm(int serialId) const;
  bool IsLoadingUIForm(std::string_view uiFormAssetName) const;
  std::vector<int> GetAllLoadingUIFormSerialIds() const;

  // One answer per call, on the main thread on a later frame: success (asset name, asset, load
  // duration, user data) or failure (asset name, status, error message, user data).
  void LoadAssetAsync(const std::string& assetPath, const LoadAssetCallbacks& callbacks, std::any userData = {});
  // Gives an asset that LoadAssetAsync handed out back to the loader.
  void UnloadAsset(Object* asset);

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Loading {
    std::string asset;
    std::string group;
    std::any userData;
    bool pauseCovered;
  };

  void OnLoaded(int serialId, Node* instance, const std::string& error);
  void Present(int serialId, UIFormLogic* form, UIGroup* group, const std::string& asset, bool pauseCovered,
               const std::any& userData);
  void InternalClose(UIFormLogic* form, bool isShutdown, const std::any& userData);
  void Refresh(UIGroup& group);
  // Set the flag and call OnCover/OnReveal or OnPause/OnResume, only on a change.
  static void SetCovered(UIFormLogic& form, bool covered);
  static void SetPaused(UIFormLogic& form, bool paused);
  void Step(float elapseSeconds, float realElapseSeconds);

  std::vector<std::unique_ptr<UIGroup>> m_Groups;
  std::map<int, Loading> m_Loading;
  std::map<int, Ref<UIFormLogic>> m_Forms;
  std::multimap<std::string, Ref<UIFormLogic>, std::less<>> m_Pool;  // closed instances by asset
  int m_iSerial = 0;
  PhaseHook m_kHook;
};

}  // namespace pf
