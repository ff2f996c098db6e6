/*
 * Cross-fades between the ground's detail levels, reads a cell's surface kind from the colours of
 * a mask texture, and shows, hides or tints the city range meshes. Start collects the renderers of
 * each level and remembers the node's layer; fading and showing ranges rely on both, so it has to
 * run before them. SetGroundActive brings in the new level at alpha 0, a timer raises the alpha
 * through ApplyFade, and FinishFade then switches off the levels no longer needed. One timer is
 * held at a time, and a new switch or the component's destruction cancels it.
 */
#include "worldmap/model/GroundLink.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "foundation/entry/GameEntry.h"
#include "foundation/time/TimerComponent.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Outline.h"
#include "platform/engine/Texture2D.h"
#include "ui/helper/UIHelper.h"
#include "worldmap/model/Ground.h"

namespace hm {

namespace {

constexpr const char* kMaskTexture = "_TerrainMaskTexture";
constexpr const char* kAlphaBlend = "_AlphaBlend";
constexpr const char* kAlpha = "_alpha";
constexpr const char* kHideLayer = "Hide";

void SetLayerDeep(pf::Node* node, int layer) {
  if (node == nullptr) return;
  node->SetLayer(layer);
  for (int i = 0; i < node->childCount(); ++i) SetLayerDeep(node->GetChild(i), layer);
}

// A missing layer comes back negative; the callers test for that and then leave the ranges on
// their present layer.
int HideLayer() {
  const int layer = pf::Layers::NameToLayer(kHideLayer);
  if (layer < 0) pf::Log::Warning("[GroundLink] There is no layer \"Hide\".");
  return layer;
}

// The pixel holding coordinate v of [0, kMaskSide) on a side of size pixels: ceil, kept inside.
int Pixel(float world, float origin, int size) {
  // For size 1024, world 1000 and origin -250 this is 1250 / 6500 * 1024 = 196.9, so pixel 197.
  // The negated test below also catches NaN, and both bounds are checked before the cast because
  // converting an out-of-range double to int is undefined.
  const double v = std::ceil((static_cast<double>(world) - origin) / GroundLink::kMaskSide * size);
  if (!(v > 0)) return 0;
  return v >= size ? size - 1 : static_cast<int>(v);
}

}  // namespace

void GroundLink::RegisterType() {
  using Json = nlohmann::json;
  pf::ComponentFields::Register<GroundLink>("GroundLink")
      .Field("m_GroundTile", &GroundLink::m_GroundTile)
      .Field("m_CityRange", &GroundLink::m_CityRange,
             [](std::map<int, pf::Ref<pf::MeshRenderer>>& out, const Json& v, const pf::PrefabContext& ctx) {
               // The entries are read into a local map and moved out at the end, so a bad key or
               // path fails the field without leaving it half filled.
               if (!v.is_object()) return false;
               std::map<int, pf::Ref<pf::MeshRenderer>> read;
               for (const auto& [key, path] : v.items()) {
                 int id = 0;
                 const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
                 // The whole key must be a number that fits an int: "12" is taken, while "12a" and
                 // an empty key are refused.
                 if (error != std::errc() || end != key.data() + key.size()) return false;
                 pf::Ref<pf::MeshRenderer> renderer;
                 if (!pf::ComponentFields::Read(path, renderer, ctx)) return false;
                 read[id] = renderer;
               }
               out = std::move(read);
               return true;
             })
      .Field("m_GrondTexture", &GroundLink::m_GrondTexture);
}

pf::Vec2 GroundLink::MaskUV(pf::Vec3 world) {
  // World (3000, 2553) gives (0.5, 0.5). The result is not clamped, so positions outside the
  // rectangle fall outside 0 to 1.
  return {(world.x - kMaskOriginX) / kMaskSide, (world.z - kMaskOriginZ) / kMaskSide};
}

void GroundLink::OnCloned(const pf::CloneMap& map) {
  // The references are values inside a map, so each is passed through the clone map in place.
  for (auto& [id, renderer] : m_CityRange) map.Remap(renderer);
}

void GroundLink::Start() {
  // Keys are positions in m_GroundTile, and a level without a node leaves a gap: levels A, null, C
  // give keys 0 and 2. Clearing first keeps a repeated call from listing renderers twice.
  m_mesh.clear();
  for (size_t k = 0; k < m_GroundTile.size(); ++k) {
    pf::Node* level = m_GroundTile[k].Get();
    if (level == nullptr) continue;
    std::vector<pf::Ref<pf::MeshRenderer>>& renderers = m_mesh[static_cast<int>(k)];
    for (pf::MeshRenderer* r : level->GetComponentsInChildren<pf::MeshRenderer>(true)) renderers.emplace_back(r);
  }
  if (node() != nullptr) m_baselayer = node()->layer();
}

void GroundLink::OnDestroy() { CancelFade(); }

void GroundLink::CancelFade() {
  if (!m_timer) return;
  // Without the service the timer is cancelled directly. The handle is dropped either way, so a
  // second call does nothing.
  if (TimerComponent* timers = GameEntry::Timer()) {
    timers->Cancel(m_timer);
  } else {
    m_timer->Cancel();
  }
  m_timer.reset();
}

void GroundLink::ApplyFade(int index, float alpha) {
  auto it = m_mesh.find(index);
  // Levels 1, 2 and 3 each take their alpha in a different place: two shader floats and the
  // colour's alpha. Any other level has no fade value and is left unchanged.
  if (it == m_mesh.end() || index < 1 || index > 3) return;
  for (const pf::Ref<pf::MeshRenderer>& ref : it->second) {
    pf::MeshRenderer* r = ref.Get();
    pf::Material* material = r != nullptr ? r->material() : nullptr;
    if (material == nullptr) continue;
    if (index == 1) {
      material->SetFloat(kAlphaBlend, alpha);
    } else if (index == 2) {
      material->SetFloat(kAlpha, alpha);
    } else {
      // The colour is read back from each material so that only its alpha changes and its red,
      // green and blue survive.
      m_targetcolor = material->color();
      m_targetcolor.a = alpha;
      material->SetColor(m_targetcolor);
    }
  }
}

void GroundLink::FinishFade(int index) {
  const int count = static_cast<int>(m_GroundTile.size());
  for (int i = 0; i < count; ++i) {
    // Choosing the last level but one keeps the last one on as well: with four levels, index 2
    // leaves 2 and 3 active, while index 1 leaves only 1.
    const bool on = i == index || (index == count - 2 && i == count - 1);
    UIHelper::SetActive(m_GroundTile[static_cast<size_t>(i)].Get(), on);
  }
}

void GroundLink::SetGroundActive(int index, bool show) {
  (void)show;
  if (index < 0 || static_cast<size_t>(index) >= m_GroundTile.size()) return;
  pf::Node* level = m_GroundTile[static_cast<size_t>(index)].Get();
  if (level == nullptr || index == m_lastindex) return;
  // Set at the start of the fade, so repeated requests for the same level during it are ignored
  // and do not restart it.
  m_lastindex = index;
  // The earlier fade must end before the new one begins, otherwise its completion would call
  // FinishFade with the old index and hide the new level.
  CancelFade();
  for (auto& [k, renderers] : m_mesh) {
    if (k != index) {
      pf::Node* other = static_cast<size_t>(k) < m_GroundTile.size() ? m_GroundTile[static_cast<size_t>(k)].Get() : nullptr;
      if (other == nullptr || !other->activeSelf()) continue;
      for (const pf::Ref<pf::MeshRenderer>& r : renderers)
        if (r) r->SetSortingLayerName("Default");
    } else {
      for (const pf::Ref<pf::MeshRenderer>& r : renderers)
        if (r) r->SetSortingLayerName("Ground");
    }
  }
  // The alpha is zeroed before the node is activated, so that the level does not flash at the
  // value its last fade left behind.
  ApplyFade(index, 0);
  UIHelper::SetActive(level, true);
  TimerComponent* timers = GameEntry::Timer();
  if (timers == nullptr) {
    pf::Log::Warning("[GroundLink] There is no timer service; the ground level switches without a fade.");
    FinishFade(index);
    return;
  }
  // The timer callbacks go through this reference and do nothing once the component is gone.
  const pf::Ref<GroundLink> self(this);
  m_timer = timers->Register(
      kFadeSeconds,
      [self, index] {
        if (GroundLink* link = self.Get()) {
          link->m_timer.reset();
          link->FinishFade(index);
        }
      },
      [self, index](float elapsed) {
        if (GroundLink* link = self.Get()) {
          // The factor 2 is 1 / kFadeSeconds: 0.25 s gives 0.5 and 0.5 s gives 1. The two have to
          // change together.
          link->m_alpha = 2 * elapsed;
          link->ApplyFade(index, link->m_alpha);
        }
      });
}

int GroundLink::Geti32Ground(int posx, int posy) {
  // The texture is kept once found; after a failed lookup the next call tries again.
  if (!groundTexture2D) {
    pf::MeshRenderer* holder = m_GrondTexture.Get();
    pf::Material* material = holder != nullptr ? holder->sharedMaterial() : nullptr;
    if (material != nullptr) groundTexture2D = std::dynamic_pointer_cast<pf::Texture2D>(material->GetTexture(kMaskTexture));
  }
  if (!groundTexture2D || groundTexture2D->width() <= 0 || groundTexture2D->height() <= 0) return 0;
  // Odd rows are shifted by half a cell: cell [3, 5] lies at 3.5 cell widths and 5 cell depths.
  const float x = Ground::CeilSize[0] * static_cast<float>(posx) + ((posy & 1) != 0 ? Ground::CeilSize[0] * 0.5f : 0.0f);
  const float z = Ground::CeilSize[1] * static_cast<float>(posy);
  const int column = Pixel(x, kMaskOriginX, groundTexture2D->width());
  const int row = Pixel(z, kMaskOriginZ, groundTexture2D->height());
  const pf::Color32 c = groundTexture2D->GetPixel32(column, row);
  const int r = c.r, g = c.g, b = c.b;
  // The strongest channel decides, and ties go to red, then green: (100, 100, 40) gives 0, (10,
  // 90, 90) gives 1 and black gives 0.
  const int m = (r > g && r > b) ? r : (g > b ? g : b);
  if (r == m) return 0;
  if (g == m) return 1;
  return 2;
}

pf::MeshRenderer* GroundLink::Range(int rangeid) const {
  auto it = m_CityRange.find(rangeid);
  return it == m_CityRange.end() ? nullptr : it->second.Get();
}

void GroundLink::SetRangeColor(int rangeid, pf::Color rangecolor, pf::Color outline) {
  pf::MeshRenderer* r = Range(rangeid);
  if (r == nullptr) return;
  // The outline is set even if the renderer has no material.
  if (pf::Material* material = r->material()) material->SetColor(rangecolor);
  SetRangeOutLineColor(rangeid, outline);
}

void GroundLink::SetRangeOutLineColor(int rangeid, pf::Color outline) {
  pf::MeshRenderer* r = Range(rangeid);
  if (r == nullptr || r->node() == nullptr) return;
  if (pf::Outline* o = r->node()->GetComponent<pf::Outline>()) o->color = outline;
}

void GroundLink::ShowRange() {
  for (auto& [id, r] : m_CityRange)
    if (r) SetLayerDeep(r->node(), m_baselayer);
}

void GroundLink::ShowRange(int rangid, bool show) {
  pf::MeshRenderer* r = Range(rangid);
  if (r == nullptr || r->node() == nullptr) return;
  const int layer = show ? m_baselayer : HideLayer();
  // This moves the range's own node and not its children, unlike the overload without arguments.
  if (layer >= 0) r->node()->SetLayer(layer);
}

void GroundLink::HideRange() {
  // Looked up once before the loop, so a missing layer logs one warning instead of one per range.
  const int layer = HideLayer();
  if (layer < 0) return;
  for (auto& [id, r] : m_CityRange)
    if (r && r->node() != nullptr) r->node()->SetLayer(layer);
}

}  // namespace hm
