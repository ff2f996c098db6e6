#pragma once
// Base of a UI form's logic component (carried by the form's template), with the callbacks
// of the UI service. userData is what OpenUIForm/ReopenUIForm/RefocusUIForm were given.
#include <any>
#include <string>

#include "platform/core/Component.h"

namespace pf {

class UIGroup;

class UIFormLogic : public Component {
 public:
  int SerialId() const { return m_iSerialId; }
  const std::string& UIFormAssetName() const { return m_kAssetName; }
  UIGroup* GetUIGroup() const { return m_pGroup; }
  int DepthInUIGroup() const { return m_iDepthInGroup; }
  bool Available() const { return m_bAvailable; }
  bool Visible() const { return m_bVisible; }
  void SetVisible(bool visible);

  // Once per instance, before its first opening.
  virtual void OnInit(const std::any& userData) { (void)userData; }
  virtual void OnRecycle() {}
  // At every opening, and again when the open form is re-opened in place.
  virtual void OnOpen(const std::any& userData) { (void)userData; }
  virtual void OnClose(bool isShutdown, const std::any& userData) { (void)isShutdown, (void)userData; }
  virtual void OnPause() {}
  virtual void OnResume() {}
  virtual void OnCover() {}
  virtual void OnReveal() {}
  virtual void OnRefocus(const std::any& userData) { (void)userData; }
  virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) {
    (void)elapseSeconds, (void)realElapseSeconds;
  }
  virtual void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
    (void)uiGroupDepth, (void)depthInUIGroup;
  }

 protected:
  virtual void InternalSetVisible(bool visible);

 private:
  friend class UIComponent;
  int m_iSerialId = 0;
  std::string m_kAssetName;
  UIGroup* m_pGroup = nullptr;
  int m_iDepthInGroup = 0;
  bool m_bAvailable = false;
  bool m_bVisible = false;
  bool m_bInitialised = false;
  bool m_bPaused = false;
  bool m_bCovered = false;
  bool m_bPauseCovered = false;
};

}  // namespace pf
