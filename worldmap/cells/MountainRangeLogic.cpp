/*
 * Lays mesh pieces along a curve through a mountain range's nodes. OnShow takes the record,
 * subscribes to camera distance events and calls BuildChain, which samples the curve, picks spaced
 * samples and shows a MountainMeshLogic entity for each. The records in m_meshobjs tie the two
 * classes together: they point back to this range, which a piece uses as its parent and as the
 * source of its material. Distance events change only the range's scale and do not rebuild the
 * chain. The pieces are separate entities, so OnHide hides them itself.
 */
#include "worldmap/cells/MountainRangeLogic.h"

#include <cmath>

#include "foundation/entity/EntityExtension.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Material.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "ui/helper/UIHelper.h"
#include "worldmap/cells/MountainMeshLogic.h"
#include "worldmap/model/CurveGenerateManager.h"
#include "worldmap/model/GroundLink.h"
#include "worldmap/model/RangeData.h"
#include "worldmap/scene/GameScene.h"

namespace hm {

namespace {

// The footprint scale of a piece of style w on a node of width nodeWidth.
float PieceScale(const RangeWandR& w, int scaleBase, int nodeWidth) {
  // With mwidth 16, scaleBase 10 and nodeWidth 5 this gives 6 / 6 + 5 / 2.5 = 3. The base is
  // converted to float first, so nothing is lost to integer division.
  return (w.mwidth - static_cast<float>(scaleBase)) / 6.0f + static_cast<float>(nodeWidth) / 2.5f;
}

}  // namespace

void MountainRangeLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  m_range = pf::Ref<RangeData>(node() != nullptr ? node()->GetComponent<RangeData>() : nullptr);
  m_meshobjs.clear();
}

void MountainRangeLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  m_data = std::dynamic_pointer_cast<MountainRangeData>(entityData);
  if (pf::EventComponent* events = GameEntry::Event()) {
    m_kDistance = pf::EventSubscription(*events, CameraDistanceArgs::EventId,
                                        pf::EventHandler(this, [this](void*, pf::BaseEventArgs&) { ApplyVisibility(); }));
  }
  ApplyVisibility();
  BuildChain();
}

void MountainRangeLogic::OnHide(bool isShutdown, const std::any& userData) {
  m_kDistance.Reset();
  // Needs the ids in m_meshobjs, so it runs before the list is cleared.
  HidePieces();
  m_meshobjs.clear();
  Entity::OnHide(isShutdown, userData);
}

void MountainRangeLogic::HidePieces() {
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities == nullptr) return;
  for (const std::shared_ptr<MountainMeshData>& piece : m_meshobjs) {
    const int id = piece->Id();
    // A piece may still be loading when the range goes away; checking for that too keeps it from
    // appearing afterwards.
    if (entities->HasEntity(id) || entities->IsLoadingEntity(id)) entities->HideEntity(id);
  }
}

bool MountainRangeLogic::showMountain3D() const { return GameScene::Instance()->showMountain3D(); }

void MountainRangeLogic::ApplyVisibility() { UIHelper::SetActiveSize(node(), !showMountain3D()); }

std::vector<MountainRangeNode> MountainRangeLogic::CalculateCurve(const std::vector<MountainRangeNode>& nodes,
                                                                  bool closed) const {
  std::vector<MountainRangeNode> curve;
  const size_t segments = CurveGenerateManager::SegmentCount(nodes.size(), closed);
  if (segments == 0) return curve;
  const int smooth = m_range ? m_range->mSmooth : 1;
  curve.reserve(segments * static_cast<size_t>(CurveGenerateManager::SampleCount(smooth) + 1));
  CurveGenerateManager::Sample(
      nodes.size(), closed, smooth, [&](size_t i) { return nodes[i].mNodePosition; },
      [&](size_t segment, pf::Vec3 p) { curve.emplace_back(p, nodes[segment].mWidth); });
  return curve;
}

void MountainRangeLogic::BuildChain() {
  RangeData* range = m_range.Get();
  if (!m_data || range == nullptr) return;
  const std::vector<MountainRangeNode> curve = CalculateCurve(m_data->RangeNode(), false);
  if (!curve.empty()) {
    // Checked only when there is a curve. The lists are indexed modulo their size below, so they
    // must not be empty, and each mUVrepeat entry must be a valid index into materials. A failed
    // check returns before the record's nodes are replaced. An empty curve skips the check and
    // goes on to clear the nodes and drop old pieces.
    bool valid = !range->mWidths.empty() && !range->materials.empty() && !range->mUVrepeat.empty();
    for (int m : range->mUVrepeat)
      if (m < 0 || static_cast<size_t>(m) >= range->materials.size()) valid = false;
    if (!valid) {
      pf::Log::Warning(pf::Cat("[MountainRangeLogic] Range ", m_data->Id(),
                               " has no piece style, no material or a piece material outside its materials; "
                               "no piece is shown."));
      return;
    }
  }

  const std::vector<RangeWandR>& styles = range->mWidths;
  // Styles repeat along the chain: with 3 styles, piece 4 uses style 1.
  auto style = [&](size_t k) -> const RangeWandR& { return styles[k % styles.size()]; };
  auto footprint = [&](size_t k, const MountainRangeNode& q) {
    return PieceScale(style(k), range->mScaleBase, q.mWidth) * 7.5f;
  };
  std::vector<MountainRangeNode> chosen;
  if (!curve.empty()) {
    chosen.push_back(curve[0]);
    float sum = 0;
    for (size_t j = 1; j < curve.size(); ++j) {
      const size_t c = chosen.size();
      // The spacing wanted between two neighbours is half the sum of their footprints. Piece
      // scales 3 and 2 give footprints 22.5 and 15, so the threshold is 18.75. With samples 5
      // apart, the sum reaches 20 at sample 4, and the next pass chooses that sample.
      const float threshold = (footprint(c - 1, curve[j - 1]) + footprint(c, curve[j])) / 2;
      if (sum > threshold) {
        chosen.push_back(curve[j - 1]);
        sum = 0;
      } else {
        sum += pf::Vec3::Distance(curve[j - 1].mNodePosition, curve[j].mNodePosition);
      }
    }
  }
  // From here the record holds the chosen nodes, not the ones the curve was drawn through. Another
  // BuildChain call samples whatever the record holds at that time.
  m_data->SetRangeNode(chosen);

  pf::EntityComponent* entities = GameEntry::Entity();
  for (size_t k = 0; k < chosen.size(); ++k) {
    const RangeWandR& w = style(k);
    const MountainRangeNode& q = chosen[k];
    const float s = PieceScale(w, range->mScaleBase, q.mWidth);
    // Materials cycle through mUVrepeat by its own length, independently of the styles: with 3
    // styles and 2 entries, piece 4 takes style 1 and entry 0.
    const std::shared_ptr<pf::Material>& material =
        range->materials[static_cast<size_t>(range->mUVrepeat[k % range->mUVrepeat.size()])];
    const pf::Vec3 position = q.mNodePosition + w.offset;
    const pf::Quat rotation = pf::Quat::Euler(0, w.mrotate, 0);
    const pf::Vec3 scale(s, 1, s);
    // An existing record is refilled in place and keeps its entity id, so a rebuild does not hide
    // and show the piece again.
    if (k < m_meshobjs.size()) {
      const std::shared_ptr<MountainMeshData>& piece = m_meshobjs[k];
      piece->ResetData(this, position, rotation, scale, material.get(), 0, "Road");
      // Only an entity that already exists needs the direct Reset. Otherwise the refilled record
      // is all there is to update, since MountainMeshLogic reads its record when it is shown.
      if (auto* shown = entities != nullptr ? entities->GetEntity<MountainMeshLogic>(piece->Id()) : nullptr)
        shown->Reset();
      continue;
    }
    auto piece = std::make_shared<MountainMeshData>(EntityExtension::GenerateSerialId(entities), this, position,
                                                    rotation, scale, material.get(), 0, "Road");
    // Stored before the show request, so the record is already tracked while its entity loads.
    m_meshobjs.push_back(piece);
    EntityExtension::ShowEntity<MountainMeshLogic>(entities, kMeshAsset, EntityGroup::Castle, piece);
  }
  // A chain built again with fewer pieces lets the pieces beyond it go.
  if (m_meshobjs.size() > chosen.size() && entities != nullptr) {
    for (size_t k = chosen.size(); k < m_meshobjs.size(); ++k) {
      const int id = m_meshobjs[k]->Id();
      if (entities->HasEntity(id) || entities->IsLoadingEntity(id)) entities->HideEntity(id);
    }
    // The records are cut off only after their ids have been used to hide the entities.
    m_meshobjs.resize(chosen.size());
  }
}

std::vector<pf::Vec2> MountainRangeLogic::GetVerticesUV2(const std::vector<pf::Vec3>& points) {
  std::vector<pf::Vec2> uv2;
  uv2.reserve(points.size());
  for (const pf::Vec3& p : points) uv2.push_back(GroundLink::MaskUV(p));
  return uv2;
}

// Turns the raw pointer kept in a piece's record back into a shared one by comparing addresses
// with the range's materials.
std::shared_ptr<pf::Material> MountainRangeLogic::SharedMaterial(const pf::Object* material) const {
  if (material == nullptr || !m_range) return nullptr;
  for (const std::shared_ptr<pf::Material>& m : m_range->materials)
    if (m.get() == material) return m;
  return nullptr;
}

}  // namespace hm
