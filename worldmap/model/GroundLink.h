#pragma once
// The ground's visual layers in the world-map scene: the ground meshes of each detail level,
// cross-faded over 0.5 s of game time when the level changes; the terrain mask texture, from
// which a cell's surface kind is read; and the city range meshes with their outlines.
//
// Prefab type "GroundLink": "m_GroundTile" (list of node paths, null for a level without
// node), "m_CityRange" ({"<range id>": renderer node path}), "m_GrondTexture" (renderer node
// path whose material holds "_TerrainMaskTexture").
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {
class MeshRenderer;
class Node;
class Texture2D;
}  // namespace pf

namespace hm {

class Timer;

class GroundLink : public pf::Component {
 public:
  // The world rectangle the terrain mask covers: from (kMaskOriginX, kMaskOriginZ), kMaskSide
  // on each side.
  static constexpr float kMaskOriginX = -250.0f;
  static constexpr float kMaskOriginZ = -697.0f;
  static constexpr float kMaskSide = 6500.0f;
  static constexpr float kFadeSeconds = 0.5f;

  static void RegisterType();
  // ((x + 250) / 6500, (z + 697) / 6500): a world position on the terrain mask.
  static pf::Vec2 MaskUV(pf::Vec3 world);

  // Settings.
  std::vector<pf::Ref<pf::Node>> m_GroundTile;
  std::map<int, pf::Ref<pf::MeshRenderer>> m_CityRange;
  pf::Ref<pf::MeshRenderer> m_GrondTexture;

  // Run-time state.
  int m_baselayer = 0;
  std::map<int, std::vector<pf::Ref<pf::MeshRenderer>>> m_mesh;
  std::shared_ptr<Timer> m_timer;
  float m_alpha = 0;
  pf::Color m_targetcolor{1, 1, 1, 1};
  int m_lastindex = -1;
  std::shared_ptr<pf::Texture2D> groundTexture2D;

  // Switches to ground level index with a fade; ignored for an index outside the levels, a
  // level without node or the level shown last. show has no effect.
  void SetGroundActive(int index, bool show);
  // Surface kind 0, 1 or 2 of cell [posx, posy] from the mask's red, green and blue; 0 without
  // a mask. Points outside the mask read its nearest edge pixel.
  int Geti32Ground(int posx, int posy);
  // Range operations; an id not in m_CityRange does nothing.
  void SetRangeColor(int rangeid, pf::Color rangecolor, pf::Color outline);
  void SetRangeOutLineColor(int rangeid, pf::Color outline);
  // Every range mesh, with its descendants, on m_baselayer.
  void ShowRange();
  // One range mesh on m_baselayer (show) or on the layer "Hide".
  void ShowRange(int rangid, bool show);
  // Every range mesh on the layer "Hide".
  void HideRange();

  void Start() override;
  void OnDestroy() override;
  void OnCloned(const pf::CloneMap& map) override;

 private:
  // The level-specific shader value of level index on every renderer of it.
  void ApplyFade(int index, float alpha);
  void FinishFade(int index);
  void CancelFade();
  pf::MeshRenderer* Range(int rangeid) const;
};

}  // namespace hm
