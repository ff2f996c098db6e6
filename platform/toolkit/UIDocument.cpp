/*
 * Ties an element tree to a shared panel for as long as the component is enabled. Enabling finds
 * the panel for the settings key, builds a fresh root and attaches it; disabling cancels the
 * pointers still pressed, then detaches and drops the root. In between, the handlers convert
 * pointer ids and screen positions for the panel, and pressed_ decides whether a move is taken
 * from OnPointerMove or from OnDrag.
 */
#include "platform/toolkit/UIDocument.h"

#include <map>

#include <nlohmann/json.hpp>

#include "platform/assets/ContentStore.h"
#include "platform/canvas/EventSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/toolkit/TreeAsset.h"

namespace pf::tk {
namespace {

// A failed load leaves a null cache entry, so the next call tries again; a loaded entry is kept
// and its reference stays valid.
const PanelSettings& SettingsOf(const std::string& key) {
  static std::map<std::string, std::unique_ptr<PanelSettings>> cache;
  static const PanelSettings defaults;
  if (key.empty()) return defaults;
  auto& s = cache[key];
  if (!s) {
    auto text = ContentStore::Shared().ReadText(key);
    if (!text) {
      Log::Error(Cat("[UIDocument] Missing panel settings: ", key));
      return defaults;
    }
    s = PanelSettings::FromJson(nlohmann::json::parse(*text, nullptr, false), key);
    if (!s) return defaults;
  }
  return *s;
}

}  // namespace

int UIDocument::ToolkitPointerId(int id) {
  return id == EventSystem::kMousePointerId ? PointerId::mousePointerId : PointerId::touchPointerIdBase + id;
}

// While enabled, the new layout goes in through a full disable and enable, so rootVisualElement
// becomes a different element.
void UIDocument::SetVisualTreeAsset(std::shared_ptr<TreeAsset> asset) {
  asset_ = std::move(asset);
  if (isActiveAndEnabled()) {
    OnDisable();
    OnEnable();
  }
}

void UIDocument::Build() {
  auto* root = VisualElement::Create<TemplateContainer>();
  root->SetName(Cat(node() ? node()->name() : std::string("UIDocument"), "-container"));
  root->pickingMode = PickingMode::Ignore;
  root->style().position = Position::Absolute;
  root->style().left = 0.0f;
  root->style().top = 0.0f;
  root->style().right = 0.0f;
  root->style().bottom = 0.0f;
  // An asset set from code wins over sourceAsset; with neither, the root stays empty.
  std::shared_ptr<TreeAsset> asset = asset_;
  if (!asset && !sourceAsset.empty()) asset = TreeAsset::Load(sourceAsset);
  if (asset) asset->CloneTree(root);
  root_ = root;
}

void UIDocument::OnEnable() {
  Panel* p = Panel::ForSettings(panelSettings, SettingsOf(panelSettings));
  panel_ = p;
  Build();
  p->AttachDocument(root_.Get(), node(), sortingOrder);
}

void UIDocument::OnDisable() {
  // Cancelling must come before the detach, while the pressed elements are still in the panel.
  for (int id : pressed_)
    if (panel_) panel_->PointerCancel(id);
  pressed_.clear();
  if (panel_ && root_) panel_->DetachDocument(root_.Get());
  root_.Reset();
}

void UIDocument::OnPointerDown(PointerEventData& e) {
  if (!panel_) return;
  const int id = ToolkitPointerId(e.pointerId);
  pressed_.insert(id);
  panel_->PointerDown(id, panel_->ScreenToPanel(e.position), e.clickCount);
}

void UIDocument::OnPointerUp(PointerEventData& e) {
  if (!panel_) return;
  const int id = ToolkitPointerId(e.pointerId);
  pressed_.erase(id);
  panel_->PointerUp(id, panel_->ScreenToPanel(e.position));
}

void UIDocument::OnPointerMove(PointerEventData& e) {
  const int id = ToolkitPointerId(e.pointerId);
  if (!panel_ || pressed_.count(id)) return;  // pressed pointers move through OnDrag
  panel_->PointerMove(id, panel_->ScreenToPanel(e.position));
}

void UIDocument::OnPointerExit(PointerEventData& e) {
  if (panel_) panel_->PointerLeave(ToolkitPointerId(e.pointerId));
}

void UIDocument::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void UIDocument::OnDrag(PointerEventData& e) {
  if (panel_) panel_->PointerMove(ToolkitPointerId(e.pointerId), panel_->ScreenToPanel(e.position));
}

}  // namespace pf::tk
