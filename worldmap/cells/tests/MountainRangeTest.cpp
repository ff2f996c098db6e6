/*
 * Follows a mountain range from its nodes to the pieces on the map, and checks Ground's range
 * records and the detail presets of a cell's mountain model as well. A shown range samples a curve
 * through its nodes, picks samples by footprint, writes them back into its record and shows one
 * piece entity for each through m_meshobjs. The settings come from the world's `range` when a
 * template copy is made, so a test changes them before ShowRange. Camera distance changes then
 * scale ranges or presets without ending their entities.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/MountainData.h"
#include "worldmap/cells/MountainLogic.h"
#include "worldmap/cells/tests/MountainWorld.h"
#include "worldmap/model/tests/MapFixture.h"

namespace hm::test {
namespace {

using pf::Vec3;

// Nodes along +X, `spacing` apart, all of width `width`.
std::vector<MountainRangeNode> Line(int count, float spacing, int width = 5) {
  // Line(3, 10) gives nodes at x = 0, 10 and 20.
  std::vector<MountainRangeNode> nodes;
  for (int i = 0; i < count; ++i) nodes.emplace_back(Vec3(spacing * static_cast<float>(i), 0, 0), width);
  return nodes;
}

class MountainRangeTest : public ::testing::Test {
 protected:
  MountainRangeTest() { w.Zoom(-5); }  // row 1: the ranges show
  MountainWorld w;
};

TEST_F(MountainRangeTest, CurveSamplesEachJointOnceAndOneNodeShowsNoPiece) {
  MountainRangeLogic* range = w.ShowRange(Line(1, 10));
  ASSERT_NE(range, nullptr);
  EXPECT_TRUE(range->m_meshobjs.empty());
  // The chain replaces the record's nodes even when it places nothing, so the one input node is
  // gone afterwards.
  EXPECT_TRUE(range->m_data->RangeNode().empty());

  struct Case {
    std::vector<MountainRangeNode> nodes;
    bool closed;
    size_t samples;
  };
  std::vector<MountainRangeNode> three = Line(3, 10);
  three[1].mWidth = 8;
  // With mSmooth 4 each segment adds four samples to the starting one: two nodes give 1 * 4 + 1 =
  // 5, three give 2 * 4 + 1 = 9, and three closed have a third segment, 3 * 4 + 1 = 13. A single
  // node has no segment and gives none.
  const std::vector<Case> cases = {{Line(2, 10), false, 5}, {three, false, 9}, {Line(1, 10), false, 0},
                                   {three, true, 13}};
  for (const Case& c : cases) {
    const std::vector<MountainRangeNode> curve = range->CalculateCurve(c.nodes, c.closed);
    ASSERT_EQ(curve.size(), c.samples) << c.nodes.size();
    // A closed curve runs on past the last node, so its end can't be compared with that node, and
    // an empty one has no front or back.
    if (c.closed || curve.empty()) continue;
    EXPECT_EQ(curve.front().mNodePosition, c.nodes.front().mNodePosition);
    EXPECT_TRUE(Vec3::Distance(curve.back().mNodePosition, c.nodes.back().mNodePosition) < 1e-4f);
  }
  // A sample takes the width of its segment's first node; the second segment's samples after
  // the joint are node 1's.
  const std::vector<MountainRangeNode> curve = range->CalculateCurve(three, false);
  // Index 4 is the joint, the last sample of the first segment, and still has node 0's width;
  // index 5 is the first sample that takes node 1's 8.
  EXPECT_EQ(curve[4].mWidth, 5);
  EXPECT_EQ(curve[5].mWidth, 8);
}

TEST_F(MountainRangeTest, FootprintsPickTheFirstSampleBeyondFifteenUnits) {
  // One style with mwidth = mScaleBase and widths 5: every footprint is 15 units.
  MountainRangeLogic* range = w.ShowRange(Line(6, 10));
  ASSERT_NE(range, nullptr);
  const std::vector<MountainRangeNode> curve = range->CalculateCurve(Line(6, 10), false);
  // Repeats the selection by hand. The sum is tested before the next distance is added, and the
  // step on which a sample is chosen adds nothing. With samples 2.5 apart the sum reaches 17.5 at
  // sample 7, which is chosen one step later; the distance from 7 to 8 is not counted, so the next
  // choice is sample 15, 20 units on.
  std::vector<Vec3> expected = {curve[0].mNodePosition};
  float sum = 0;
  for (size_t j = 1; j < curve.size(); ++j) {
    if (sum > 15) {
      expected.push_back(curve[j - 1].mNodePosition);
      sum = 0;
    } else {
      sum += Vec3::Distance(curve[j - 1].mNodePosition, curve[j].mNodePosition);
    }
  }
  ASSERT_GE(expected.size(), 3u);
  const std::vector<MountainRangeNode>& chosen = range->m_data->RangeNode();
  ASSERT_EQ(chosen.size(), expected.size());
  for (size_t k = 0; k < chosen.size(); ++k) EXPECT_EQ(chosen[k].mNodePosition, expected[k]) << k;
  // The second chosen node is the first sample farther than 15 along the curve.
  float along = 0;
  // Zero stands for "not found yet" and keeps the loop going; sample 0 can't be the answer, as the
  // search starts at 1. This plain length agrees with the loop above for the first footprint,
  // where no step has been skipped yet.
  size_t first = 0;
  for (size_t j = 1; j < curve.size() && first == 0; ++j) {
    along += Vec3::Distance(curve[j - 1].mNodePosition, curve[j].mNodePosition);
    if (along > 15) first = j;
  }
  EXPECT_EQ(chosen[1].mNodePosition, curve[first].mNodePosition);
  // Scale (1 - 1) / 6 + 5 / 2.5 = 2, laid on the chosen node.
  ASSERT_EQ(range->m_meshobjs.size(), chosen.size());
  EXPECT_EQ(range->m_meshobjs[1]->localScale, Vec3(2, 1, 2));
  EXPECT_EQ(range->m_meshobjs[1]->localPosition, chosen[1].mNodePosition);
}

TEST_F(MountainRangeTest, PieceMaterialsInTurnOrNoPieceWithOneWarning) {
  struct Case {
    const char* name;
    std::vector<int> repeat;
    size_t materials;
    bool styles;
    bool pieces;
  };
  // The repeat entries are indices into the materials. One bad index, as 5 among two materials,
  // stops the whole range, even though the entry 0 beside it would fit.
  const std::vector<Case> cases = {
      {"alternating", {0, 1}, 3, true, true},
      {"outside the materials", {0, 5}, 2, true, false},
      {"no repeat entries", {}, 2, true, false},
      {"no styles", {0}, 2, false, false},
      {"no materials", {0}, 0, true, false},
  };
  int id = 200;
  for (const Case& c : cases) {  // each range a new copy of the template (none goes to the pool)
    // The template factory reads these settings when it makes a copy, so they must be in place
    // before ShowRange; ranges already shown keep theirs.
    w.range.mUVrepeat = c.repeat;
    w.range.materials.assign(w.materials.begin(), w.materials.begin() + static_cast<long>(c.materials));
    w.range.mWidths = c.styles ? std::vector<RangeWandR>{RangeWandR(1, 0, {})} : std::vector<RangeWandR>{};
    // A new recorder for each case, so that a count of 1 means one warning for the whole range and
    // not one per piece or one left from an earlier case.
    LogRecorder log;
    MountainRangeLogic* range = w.ShowRange(Line(6, 10), ++id);
    ASSERT_NE(range, nullptr) << c.name;
    if (c.pieces) {
      ASSERT_GE(range->m_meshobjs.size(), 3u);
      for (size_t k = 0; k < range->m_meshobjs.size(); ++k) {
        // Two repeat entries are used in turn: pieces 0, 1, 2 get materials 0, 1, 0, and the third
        // material stays unused. The record and the renderer must both hold that same material
        // object.
        EXPECT_EQ(range->m_meshobjs[k]->material.Get(), w.materials[k % 2].get()) << k;
        MountainMeshLogic* piece = w.Piece(range, k);
        ASSERT_NE(piece, nullptr) << k;
        EXPECT_EQ(piece->meshRenderer->sharedMaterial(), w.materials[k % 2].get()) << k;
      }
      EXPECT_EQ(log.Count(pf::LogLevel::Warning), 0) << c.name;
    } else {
      EXPECT_TRUE(range->m_meshobjs.empty()) << c.name;
      EXPECT_EQ(log.Count(pf::LogLevel::Warning), 1) << c.name;
    }
  }
}

TEST_F(MountainRangeTest, PiecesTakeTheirPoseOrderLayerAndOwnSecondUvSet) {
  // A style with a turn of 90 about Y and an offset. The first chosen node is the origin, so the
  // offset (10, 0, 3) is the whole local position of piece 0.
  w.range.mWidths = {RangeWandR(1, 90, Vec3(10, 0, 3))};
  MountainRangeLogic* range = w.ShowRange(Line(6, 10));
  ASSERT_NE(range, nullptr);
  ASSERT_GE(range->m_meshobjs.size(), 2u);
  MountainMeshLogic* first = w.Piece(range, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->node()->parent(), range->node());
  EXPECT_EQ(first->transform()->localPosition(), Vec3(10, 0, 3));
  EXPECT_EQ(first->transform()->localScale(), Vec3(2, 1, 2));
  EXPECT_EQ(first->transform()->localRotation(), pf::Quat::Euler(0, 90, 0));
  EXPECT_EQ(first->meshRenderer->sortingOrder, -40);
  EXPECT_EQ(first->meshRenderer->sortingLayerName(), "Road");
  // The record's order stays 0 while the renderer's is -40, so the two numbers can't be compared
  // directly.
  EXPECT_EQ(range->m_meshobjs[0]->sortingOrder, 0);

  // The second UV set is each vertex's world position on the mask, in each piece's own mesh.
  MountainMeshLogic* second = w.Piece(range, 1);
  ASSERT_NE(second, nullptr);
  for (MountainMeshLogic* piece : {first, second}) {
    const pf::Mesh* mesh = piece->meshFilter->sharedMesh.get();
    // The second UV set depends on where a piece stands, so a piece writes it to its own copy of
    // the mesh; written to the shared one, it would change the other pieces too.
    ASSERT_NE(mesh, w.pieceMesh.get());
    ASSERT_EQ(mesh->uv2().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      // Taken through the mesh's own transform, so the piece's offset, turn and scale are all part
      // of the position looked up on the mask.
      const Vec3 world = piece->meshFilter->transform()->TransformPoint(mesh->vertices()[i]);
      EXPECT_EQ(mesh->uv2()[i], pf::Vec2((world.x + 250) / 6500, (world.z + 697) / 6500)) << i;
    }
  }
  EXPECT_FALSE(first->meshFilter->sharedMesh->uv2()[0] == second->meshFilter->sharedMesh->uv2()[0]);
  EXPECT_TRUE(w.pieceMesh->uv2().empty());
  // (-250 + 250) / 6500 = 0 and (5803 + 697) / 6500 = 1; the height 5 plays no part.
  EXPECT_EQ(MountainRangeLogic::GetVerticesUV2({Vec3(-250, 5, 5803)})[0], pf::Vec2(0, 1));
}

TEST_F(MountainRangeTest, PiecesGoWithTheirRangeAndAreRefilledWhileShown) {
  MountainRangeLogic* range = w.ShowRange(Line(6, 10));
  ASSERT_NE(range, nullptr);
  ASSERT_GE(range->m_meshobjs.size(), 2u);
  std::vector<int> ids;
  for (const auto& piece : range->m_meshobjs) {
    ids.push_back(piece->Id());
    MountainMeshLogic* logic = w.entity->GetEntity<MountainMeshLogic>(piece->Id());
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->EntityAssetName(), "Assets/GameMain/Entities/mountain/MountainMesh");
    EXPECT_EQ(logic->Group()->Name(), "Castle");
  }

  // Built again while shown: the same records refilled and applied, no new piece entity.
  const std::vector<std::shared_ptr<MountainMeshData>> before = range->m_meshobjs;
  const int entities = w.entity->EntityCount();
  // Put in a wrong place on purpose: the position check after the rebuild passes only if the
  // refilled record is applied to the shown piece again.
  w.Piece(range, 0)->transform()->SetLocalPosition(Vec3(99, 0, 99));
  // The first build left the chosen samples in the record in place of the six nodes, so a second
  // build may end up with fewer pieces; the checks below allow for that.
  range->BuildChain();
  w.Settle();
  ASSERT_GE(range->m_meshobjs.size(), 1u);
  for (size_t k = 0; k < range->m_meshobjs.size() && k < before.size(); ++k)
    EXPECT_EQ(range->m_meshobjs[k], before[k]) << k;
  EXPECT_LE(w.entity->EntityCount(), entities);
  for (const auto& piece : range->m_meshobjs)
    EXPECT_TRUE(std::find(ids.begin(), ids.end(), piece->Id()) != ids.end()) << piece->Id();
  EXPECT_EQ(w.Piece(range, 0)->transform()->localPosition(), range->m_meshobjs[0]->localPosition);

  // Hidden: every piece goes and the list empties; shown again (from the pool): a new set.
  w.entity->HideEntity(100);
  w.Frames(1);
  // The list must be empty before the pool hands this instance out again, or the next show would
  // refill records whose entities are gone.
  EXPECT_TRUE(range->m_meshobjs.empty());
  for (int id : ids) EXPECT_FALSE(w.entity->HasEntity(id)) << id;
  MountainRangeLogic* again = w.ShowRange(Line(6, 10));
  ASSERT_EQ(again, range);  // the pooled instance
  ASSERT_FALSE(again->m_meshobjs.empty());
  for (const auto& piece : again->m_meshobjs) {
    EXPECT_TRUE(std::find(ids.begin(), ids.end(), piece->Id()) == ids.end());
    EXPECT_TRUE(w.entity->HasEntity(piece->Id()));
  }
}

TEST_F(MountainRangeTest, ThreeDimensionalLevelScalesRangesAwayWithoutHidingPieces) {
  MountainRangeLogic* range = w.ShowRange(Line(6, 10));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->transform()->localScale(), Vec3(1, 1, 1));
  w.Zoom(-20);  // "mountainshowtype" 1 -> 2
  // Scaled to zero instead of deactivated: the pieces are children of the range's node, so they
  // vanish with it but stay loaded for the way back.
  EXPECT_EQ(range->transform()->localScale(), Vec3(0, 0, 0));
  EXPECT_TRUE(range->node()->activeSelf());
  for (const auto& piece : range->m_meshobjs) EXPECT_TRUE(w.entity->HasEntity(piece->Id()));
  w.Zoom(-5);
  EXPECT_EQ(range->transform()->localScale(), Vec3(1, 1, 1));

  // A range shown at the 3D level starts scaled away.
  w.Zoom(-20);
  // The zoom came before this range existed, so the show itself has to read the current level; no
  // later event would do it.
  MountainRangeLogic* other = w.ShowRange(Line(2, 10), 101);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->transform()->localScale(), Vec3(0, 0, 0));
}

TEST_F(MountainRangeTest, GroundShowsOneRangeEntityPerRangeAndClearsThem) {
  GeneratedMap m = Blank(8, 8);
  // Each range is an id followed by pairs of cell index and width.
  m.ranges = {{5, {{10, 2}, {11, 3}, {12, 1}}}, {6, {{20, 4}, {21, 4}}}, {7, {{40, 1}, {41, 1}}}};
  auto g = Build(m);
  ASSERT_TRUE(g);
  const int before = w.entity->EntityCount();
  g->RefreashMountainRange({});
  EXPECT_TRUE(g->_mountainrangentity.empty());

  // Cell 11 alone brings in the whole of range 5, cells 20 and 21 both lead to range 6, which must
  // appear once, and 30 is in no range. Range 7 has no cell here and stays away.
  const std::vector<int> window = {11, 20, 30, 21};
  g->RefreashMountainRange(window);
  // Before the range shows (and its chain replaces them): the nodes in file order at the cells'
  // world positions, with their widths.
  ASSERT_TRUE(g->_mountainrangentity.contains(5));
  const std::vector<MountainRangeNode>& file = g->_mountainrangentity.at(5)->RangeNode();
  ASSERT_EQ(file.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(file[i].mNodePosition, g->GetTilePosition(10 + static_cast<int>(i))) << i;
    EXPECT_EQ(file[i].mWidth, (std::vector<int>{2, 3, 1})[i]) << i;
  }
  // The same window again, while the first loads are still running, must not show the two ranges a
  // second time.
  g->RefreashMountainRange(window);
  w.Settle();
  ASSERT_EQ(g->_mountainrangentity.size(), 2u);
  const std::shared_ptr<MountainRangeData> five = g->_mountainrangentity.at(5);
  auto* logic = w.entity->GetEntity<MountainRangeLogic>(five->Id());
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->Group()->Name(), "Terrain");
  EXPECT_EQ(logic->EntityAssetName(), "Assets/GameMain/Entities/mountain/MountainRange");
  int ranges = 0;
  // The pieces are loaded entities as well, so the ranges are counted by their logic type.
  for (pf::EntityLogic* e : w.entity->GetAllLoadedEntities()) ranges += dynamic_cast<MountainRangeLogic*>(e) ? 1 : 0;
  EXPECT_EQ(ranges, 2);
  EXPECT_EQ(g->GetPresidentTiledByPos(4, 2), nullptr);  // positions create no cell

  g->ClearMountainRange();
  w.Frames(1);
  EXPECT_TRUE(g->_mountainrangentity.empty());
  EXPECT_FALSE(w.entity->HasEntity(five->Id()));
  // Back at the earlier total, which shows that the pieces went along with their ranges.
  EXPECT_EQ(w.entity->EntityCount(), before);

  // Cleared while still loading: none of them appears later.
  g->RefreashMountainRange({40});
  ASSERT_EQ(g->_mountainrangentity.size(), 1u);
  g->ClearMountainRange();
  w.Frames(4);
  EXPECT_TRUE(g->_mountainrangentity.empty());
  EXPECT_EQ(w.entity->EntityCount(), before);
}

TEST_F(MountainRangeTest, CellModelShowsThePresetOfTheDetailRow) {
  auto show = [&](int id) {
    EntityExtension::ShowEntity<MountainLogic>(w.entity, kCellModel, EntityGroup::Tiled,
                                               std::make_shared<MountainData>(id, nullptr));
    w.Settle();
    return w.entity->GetEntity<MountainLogic>(id);
  };
  MountainLogic* model = show(300);
  ASSERT_NE(model, nullptr);
  auto scales = [&] {
    std::vector<float> out;
    for (const auto& preset : model->m_link->MountainPreset) out.push_back(preset->transform()->localScale().x);
    return out;
  };
  EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1}));  // the template's state until a distance change
  w.Zoom(-20);  // row id 2
  // Row ids count from 1 and presets from 0, so row 2 picks the middle one; the others are scaled
  // to zero and stay active.
  EXPECT_EQ(scales(), (std::vector<float>{0, 1, 0}));
  w.Zoom(-30);  // row id 9: beyond the presets
  EXPECT_EQ(scales(), (std::vector<float>{0, 0, 0}));
  // Returns to a state with one preset visible first; after row 9 all are zero, and "unchanged"
  // could not be told from "cleared".
  w.Zoom(-20);
  w.Zoom(-43);  // no row: unchanged
  EXPECT_EQ(scales(), (std::vector<float>{0, 1, 0}));
  for (const auto& preset : model->m_link->MountainPreset) EXPECT_TRUE(preset->activeSelf());

  // Made invisible: parked, still active.
  model->SetVisible(false);
  EXPECT_TRUE(model->node()->activeSelf());
  EXPECT_EQ(model->transform()->localPosition(), GameDef::HidePosition);

  // Without a link nothing changes and nothing fails.
  w.withLink = false;
  MountainLogic* bare = show(301);
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->m_link);
  // Sends a distance change to the model without a link; coming through it is the whole check.
  w.Zoom(-5);
}

}  // namespace
}  // namespace hm::test
