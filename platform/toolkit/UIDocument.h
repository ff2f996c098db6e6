#pragma once
// Hosts an element tree on a node. `panelSettings` names a panel-settings asset (documents
// naming the same one share a panel; without one a default panel is used); `sourceAsset`
// names a layout file built into `rootVisualElement` when the document is enabled (the root
// is made again at each enable and removed at each disable). Within the panel, documents are
// drawn in their `sortingOrder`.
// The document's node receives the EventSystem's pointer calls for hits on its tree and turns
// them into the panel's pointer events (touch finger f is pointer 1 + f, the mouse pointer 0).
#include <memory>
#include <set>
#include <string>

#include "platform/canvas/EventHandlers.h"
#include "platform/core/Component.h"
#include "platform/toolkit/Panel.h"

namespace pf::tk {

class TreeAsset;

class UIDocument : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerMoveHandler,
                   public IPointerExitHandler,
                   public IInitializePotentialDragHandler,
                   public IDragHandler {
 public:
  std::string panelSettings;
  std::string sourceAsset;
  float sortingOrder = 0;

  VisualElement* rootVisualElement() const { return root_.Get(); }
  Panel* panel() const { return panel_.Get(); }
  // Uses this layout in place of `sourceAsset` (from the next enable, or at once when enabled).
  void SetVisualTreeAsset(std::shared_ptr<TreeAsset> asset);

  void OnEnable() override;
  void OnDisable() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerMove(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  // The toolkit pointer id of an EventSystem pointer id.
  static int ToolkitPointerId(int eventSystemPointerId);

 private:
  void Build();
  Ref<Panel> panel_;
  Ref<VisualElement> root_;
  std::shared_ptr<TreeAsset> asset_;
  std::set<int> pressed_;
};

}  // namespace pf::tk
