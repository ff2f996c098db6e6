/*
 * Keeps the list of enabled canvases and fits the root ones to the screen or to their camera.
 * Enabling a canvas adds it to the list and hooks ForceUpdateCanvases into the LateUpdate phase of
 * the current world. Each such update places the roots first and then runs the registered canvas
 * elements, whose layout builds on the root sizes.
 */
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SortingLayers.h"

namespace pf {
namespace {
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> v;
  return v;
}

// The per-frame canvas update, hooked into the LateUpdate phase of the current world.
struct UpdateHook {
  World* world = nullptr;
  PhaseHook hook;
};
UpdateHook& Hook() {
  static UpdateHook h;
  return h;
}
// Hooks again when the current world has changed or the old hook is no longer active. Comparing
// the pointer alone is not enough, since a new world may get the address of an old one.
void EnsureHook() {
  World* w = World::Current();
  if (!w) return;
  UpdateHook& h = Hook();
  if (h.world == w && h.hook.active()) return;
  h.world = w;
  h.hook = w->OnPhase(FramePhase::LateUpdate, [] { Canvas::ForceUpdateCanvases(); });
}

// Finds the nearest active canvas, starting at the parent node, so a second canvas on the same
// node does not count as a parent.
Canvas* ParentCanvas(const Canvas& c) {
  const Node* n = c.node();
  for (const Node* p = n ? n->parent() : nullptr; p; p = p->parent()) {
    for (Canvas* pc : p->GetComponents<Canvas>())
      if (pc->isActiveAndEnabled()) return pc;
  }
  return nullptr;
}
}  // namespace

bool Canvas::SetSortingLayerName(const std::string& name) {
  if (!SortingLayers::Exists(name)) {
    Log::Warning(Cat("[Canvas] Unknown sorting layer '", name, "' on ", node() ? node()->name() : this->name(), "."));
    return false;
  }
  sortingLayerName_ = name;
  return true;
}

RectTransform* Canvas::rectTransform() const {
  return node() ? dynamic_cast<RectTransform*>(node()->transform()) : nullptr;
}

bool Canvas::isRootCanvas() const { return ParentCanvas(*this) == nullptr; }

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* p = ParentCanvas(*c)) c = p;
  return const_cast<Canvas*>(c);
}

// Climbs until a canvas overrides sorting or has no parent, so an override in the middle also
// applies to the canvases nested below it.
int Canvas::renderSortingOrder() const {
  if (overrideSorting) return sortingOrder;
  Canvas* p = ParentCanvas(*this);
  return p ? p->renderSortingOrder() : sortingOrder;
}

// In camera mode this is null when no camera is set; world space falls back to the main camera.
Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  switch (root->renderMode) {
    case RenderMode::ScreenSpaceOverlay: return nullptr;
    case RenderMode::ScreenSpaceCamera: return root->worldCamera.Get();
    case RenderMode::WorldSpace: return root->worldCamera ? root->worldCamera.Get() : Camera::main();
  }
  return nullptr;
}

// The first enabled scaler on the node decides. Without one, a factor of zero or less counts as 1,
// because UpdateRootRect divides by the result.
float Canvas::currentScaleFactor() const {
  if (node()) {
    for (CanvasScaler* s : node()->GetComponents<CanvasScaler>()) {
      if (!s->enabled()) continue;
      Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
      if (Camera* cam = worldCamera.Get(); cam && renderMode == RenderMode::ScreenSpaceCamera)
        screen = cam->pixelRect().size();
      return s->ComputeScaleFactor(screen);
    }
  }
  return scaleFactor > 0 ? scaleFactor : 1.0f;
}

// In overlay mode, a 1920x1080 screen at factor 2 gives a rect of 960x540, centred at (960, 540)
// with scale 2, so it covers the screen exactly. World-space and nested canvases keep the rect
// they have.
void Canvas::UpdateRootRect() {
  RectTransform* rt = rectTransform();
  if (!rt || !isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  const float s = currentScaleFactor();
  Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
  const Vec2 pixels = cam ? cam->pixelRect().size()
                          : Vec2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const Vec2 size = pixels / s;
  if (rt->pivot() != Vec2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  // Only real changes, so that an unchanged screen does not dirty the whole tree each frame.
  auto place = [rt](Quat rotation, Vec3 position, Vec3 scale) {
    if (rt->rotation() != rotation) rt->SetRotation(rotation);
    if (rt->position() != position) rt->SetPosition(position);
    if (rt->localScale() != scale) rt->SetLocalScale(scale);
  };
  if (!cam) {
    place(Quat::identity(), {pixels.x * 0.5f, pixels.y * 0.5f, 0}, {s, s, s});
    return;
  }
  const Transform* ct = cam->transform();
  // The height of the camera's view at planeDistance. An orthographicSize of 5 gives 10 world
  // units; with a rect 500 units high, one canvas unit becomes 10 / 500 = 0.02.
  const float worldHeight = cam->orthographic
                                ? 2.0f * cam->orthographicSize
                                : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float unit = size.y > 0 ? worldHeight / size.y : 1.0f;
  // Local scale relative to a possibly scaled parent node.
  const Vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vec3::one();
  // A parent scale of zero on an axis cannot be divided out, so the unit is used as it is.
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  place(ct ? ct->rotation() : Quat::identity(), cam->ViewportToWorldPoint({0.5f, 0.5f, planeDistance}),
        {div(unit, parentScale.x), div(unit, parentScale.y), div(unit, parentScale.z)});
}

void Canvas::ForceUpdateCanvases() {
  // allCanvases returns a copy, so a change to the enabled list during the loop does not
  // invalidate it.
  for (Canvas* c : allCanvases())
    if (c->isRootCanvas()) c->UpdateRootRect();
  CanvasUpdateRegistry::PerformUpdate();
}

std::vector<Canvas*> Canvas::allCanvases() { return Enabled(); }

void Canvas::OnEnable() {
  Enabled().push_back(this);
  EnsureHook();
  // Gives the root its size at once instead of at the next LateUpdate.
  if (isRootCanvas()) UpdateRootRect();
}

void Canvas::OnDisable() {
  auto& v = Enabled();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace pf
