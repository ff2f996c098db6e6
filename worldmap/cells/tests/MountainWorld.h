#pragma once
// The camera world with the entity service and in-memory templates of a mountain range
// (its RangeData from `range`), a mountain piece (a child model with a three-vertex mesh
// shared by every copy) and a cell ground model with three detail presets (tests only).
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "platform/core/Node.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/camera/tests/CameraWorld.h"
#include "worldmap/cells/MountainLink.h"
#include "worldmap/cells/MountainMeshLogic.h"
#include "worldmap/cells/MountainRangeLogic.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/RangeData.h"

namespace hm::test {

// Rows 1 (-10, 10] and 2 (-25, -10] show the range and 3D mountains; row 9 (-40, -25]; no row
// beyond -40.
inline const char* kMountainRows = R"({"rows": [
  {"key": "1", "value": {"camera": [10, -10], "mountainshowtype": 1}},
  {"key": "2", "value": {"camera": [-10, -25], "mountainshowtype": 2}},
  {"key": "9", "value": {"camera": [-25, -40], "mountainshowtype": 2}}]})";

inline constexpr const char* kCellModel = "Assets/Test/CellModel";

class MountainWorld : public CameraWorld {
 public:
  MountainWorld()
      : CameraWorld(kMountainRows, {}, [](CameraWorld& w) { w.Add<pf::EntityComponent>(); }) {
    entity = services->GetComponent<pf::EntityComponent>();
    AddEntityGroups(*entity);
    loader = std::make_shared<pf::AssetLoader>();
    services->GetComponent<pf::BaseComponent>()->SetAssetLoader(loader);
    for (int i = 0; i < 3; ++i) materials.push_back(std::make_shared<pf::Material>("Standard", "M" + std::to_string(i)));
    range.mSmooth = 4;
    range.mScaleBase = 1;
    range.materials = materials;
    range.mWidths = {RangeWandR(1, 0, {})};
    range.mUVrepeat = {0};
    pieceMesh = std::make_shared<pf::Mesh>("Piece");
    pieceMesh->SetVertices({pf::Vec3(0, 0, 0), pf::Vec3(1, 0, 0), pf::Vec3(0, 0, 1)});
    pieceMesh->SetTriangles(std::vector<uint32_t>{0, 1, 2});
    loader->RegisterTemplate(std::string(Ground::mountainRangePath), [this] {
      pf::Node* n = pf::Node::Create("MountainRange");
      auto* r = n->AddComponent<RangeData>();
      r->mSmooth = range.mSmooth;
      r->mScaleBase = range.mScaleBase;
      r->materials = range.materials;
      r->mWidths = range.mWidths;
      r->mUVrepeat = range.mUVrepeat;
      return n;
    });
    loader->RegisterTemplate(MountainRangeLogic::kMeshAsset, [this] {
      pf::Node* n = pf::Node::Create("MountainMesh");
      pf::Node* model = pf::Node::Create("Model", n);
      model->AddComponent<pf::MeshFilter>()->sharedMesh = pieceMesh;
      model->AddComponent<pf::MeshRenderer>();
      return n;
    });
    loader->RegisterTemplate(kCellModel, [this] {
      pf::Node* n = pf::Node::Create("CellModel");
      if (withLink) {
        auto* link = n->AddComponent<MountainLink>();
        for (int i = 0; i < 3; ++i) link->MountainPreset.emplace_back(pf::Node::Create("Preset" + std::to_string(i), n));
      }
      return n;
    });
  }

  // Shows a range of the nodes under id and waits for it and its pieces.
  MountainRangeLogic* ShowRange(std::vector<MountainRangeNode> nodes, int id = 100) {
    auto data = std::make_shared<MountainRangeData>(id, std::move(nodes));
    EntityExtension::ShowEntity<MountainRangeLogic>(entity, std::string(Ground::mountainRangePath),
                                                    EntityGroup::Terrain, data);
    Settle();
    return entity->GetEntity<MountainRangeLogic>(id);
  }
  // Frames until nothing is loading.
  void Settle() {
    EXPECT_TRUE(StepUntil([this] { return entity->GetAllLoadingEntityIds().empty(); }));
    Frames(1);
  }
  MountainMeshLogic* Piece(const MountainRangeLogic* r, size_t k) const {
    return k < r->m_meshobjs.size() ? entity->GetEntity<MountainMeshLogic>(r->m_meshobjs[k]->Id()) : nullptr;
  }
  // The view distance set with its distance event.
  void Zoom(float view) {
    camera->SetCameraLocalPositionZ(view, false, true, 0);
    Frames(2);
  }

  pf::EntityComponent* entity = nullptr;
  std::shared_ptr<pf::AssetLoader> loader;
  std::vector<std::shared_ptr<pf::Material>> materials;
  struct RangeSettings {
    int mSmooth = 1;
    int mScaleBase = 1;
    std::vector<std::shared_ptr<pf::Material>> materials;
    std::vector<RangeWandR> mWidths;
    std::vector<int> mUVrepeat;
  };
  RangeSettings range;  // settings of the next range template copy
  std::shared_ptr<pf::Mesh> pieceMesh;
  bool withLink = true;
};

}  // namespace hm::test
