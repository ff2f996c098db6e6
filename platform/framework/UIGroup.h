#pragma once
// A named UI group with a depth; its forms are kept top first. Its node parents the forms.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Node.h"
#include "platform/core/Ref.h"

namespace pf {

class UIFormLogic;

class UIGroup {
 public:
  UIGroup(std::string name, int depth, Node* root) : m_kName(std::move(name)), m_iDepth(depth), m_kRoot(root) {}
  const std::string& Name() const { return m_kName; }
  int Depth() const { return m_iDepth; }
  Node* Root() const { return m_kRoot.Get(); }
  bool Pause() const { return m_bPause; }
  int UIFormCount() const { return static_cast<int>(m_Forms.size()); }
  UIFormLogic* CurrentUIForm() const { return m_Forms.empty() ? nullptr : m_Forms.front(); }
  const std::vector<UIFormLogic*>& GetAllUIForms() const { return m_Forms; }

 private:
  friend class UIComponent;
  std::string m_kName;
  int m_iDepth;
  Ref<Node> m_kRoot;
  bool m_bPause = false;
  std::vector<UIFormLogic*> m_Forms;  // top first
};

}  // namespace pf
