/*
 * Keeps a record for each visual effect from registration until removal. An immediate effect goes
 * straight into m_kGfxMap and starts loading; a delayed one waits in m_kDelayGfxList until Update
 * moves it over under the same id. The load callback finds the record again by id, sets up the
 * instance and reports it through the creation callback. Removal goes through UnregisterGfx, which
 * only flags a loading record and leaves the rest to the end of the load.
 */
#include "foundation/gfx/GfxComponent.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "foundation/gfx/RD_Gfx.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/UIParticle.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/framework/AssetLoader.h"

namespace hm {
namespace {

constexpr float kImmediateDelay = 0.001f;

}  // namespace

int GfxComponent::ID = 0;

// ID is left as it is, so ids given out before are not handed out again after a restart of the
// component.
void GfxComponent::Awake() {
  m_kDelayGfxList.clear();
  m_kGfxMap.clear();
  m_kDeleteList.clear();
  m_fLastUpdateTime = 0;
}

// An id counts as taken in the map and in the delayed list, since a delayed effect keeps its id
// when it starts. The limit is tested before the increment to avoid signed overflow: after the
// largest int, ID goes to 0 and the next candidate is 1.
int GfxComponent::NextId(const GfxComponent& self) {
  auto inUse = [&self](int id) {
    if (self.m_kGfxMap.count(id) != 0) return true;
    return std::any_of(self.m_kDelayGfxList.begin(), self.m_kDelayGfxList.end(),
                       [id](const auto& d) { return d->m_iID == id; });
  };
  do {
    if (ID == std::numeric_limits<int>::max()) {
      pf::Log::Warning("[GfxComponent] Effect ids ran out; counting again from 1.");
      ID = 0;
    }
    ++ID;
  } while (inUse(ID));
  return ID;
}

int GfxComponent::RegisterGfx(const std::string& gfxPath, pf::Transform* parent, OnCreated kOnCreated) {
  return Register(gfxPath, parent, pf::Vec3::zero(), pf::Vec3::one(), false, std::move(kOnCreated));
}

int GfxComponent::RegisterGfx(const std::string& gfxPath, pf::Transform* parent, pf::Vec3 pos,
                              OnCreated kOnCreated) {
  return Register(gfxPath, parent, pos, pf::Vec3::one(), false, std::move(kOnCreated));
}

int GfxComponent::RegisterGfx(const std::string& gfxPath, pf::Transform* parent, pf::Vec3 pos, pf::Vec3 kScale,
                              bool bUseUIParticle, OnCreated kOnCreated) {
  return Register(gfxPath, parent, pos, kScale, bUseUIParticle, std::move(kOnCreated));
}

// The record must be in the map before StartLoad, because the load result is matched to it by id.
int GfxComponent::Register(const std::string& gfxPath, pf::Transform* parent, pf::Vec3 pos, pf::Vec3 scale,
                           bool useUIParticle, OnCreated onCreated) {
  const int id = NextId(*this);
  auto data = std::make_unique<GfxRegisterData>();
  data->m_iID = id;
  data->m_kParent = parent;
  data->m_bHadParent = parent != nullptr;
  data->m_kScale = scale;
  data->m_kPosOffset = pos;
  data->m_bUseUIParticle = useUIParticle;
  data->m_kOnCreated = std::move(onCreated);
  m_kGfxMap[id] = std::move(data);
  StartLoad(id, gfxPath);
  return id;
}

int GfxComponent::RegisterDelayGfx(const std::string& gfxPath, pf::Transform* parent, float fDelay,
                                   pf::Vec3 kOffset, bool bUseUIParticle, OnCreated kOnCreated) {
  if (fDelay < kImmediateDelay) {
    return Register(gfxPath, parent, kOffset, pf::Vec3::one(), bUseUIParticle, std::move(kOnCreated));
  }
  auto data = std::make_unique<GfxDelayRegisterData>();
  data->m_iID = NextId(*this);
  data->m_kAssetPath = gfxPath;
  data->m_kParent = parent;
  data->m_bHadParent = parent != nullptr;
  data->m_kScale = pf::Vec3::one();
  data->m_kPosOffset = kOffset;
  data->m_bUseUIParticle = bUseUIParticle;
  data->m_kOnCreated = std::move(kOnCreated);
  data->m_fDelay = fDelay;
  data->m_fCurTime = RD_Gfx::ProcessTime();
  const int id = data->m_iID;
  m_kDelayGfxList.push_back(std::move(data));
  return id;
}

// The callback captures a weak reference and the id, not the record, as both the component and the
// record may be gone when the load ends. Without a component, the instance is destroyed here.
void GfxComponent::StartLoad(int id, const std::string& gfxPath) {
  pf::Ref<GfxComponent> self(this);
  GetAssetLoader().LoadInstance(gfxPath, 0, [self, id](pf::Node* instance, const std::string&) {
    GfxComponent* registry = self.Get();
    if (registry == nullptr) {
      Release(instance);
      return;
    }
    if (instance != nullptr) {
      registry->OnLoadSuccess(id, instance);
    } else {
      registry->OnLoadFailure(id);
    }
  });
}

void GfxComponent::Release(pf::Node* instance) {
  if (instance != nullptr) pf::Destroy(instance);
}

void GfxComponent::OnLoadSuccess(int id, pf::Node* instance) {
  auto it = m_kGfxMap.find(id);
  if (it == m_kGfxMap.end()) {
    pf::Log::Error(pf::Cat("Can not found gfx register data,id:", id));
    Release(instance);
    return;
  }
  GfxRegisterData& data = *it->second;
  // Must be cleared before any UnregisterGfx call below, which would otherwise only set
  // m_bNeedDestroy and keep the record.
  data.m_bIsLoading = false;
  pf::Transform* parent = data.m_kParent.Get();
  // Unregistered while loading, or its parent went away meanwhile.
  if (data.m_bNeedDestroy || (data.m_bHadParent && parent == nullptr)) {
    // m_kGfx is not set yet, so UnregisterGfx could not destroy this instance.
    Release(instance);
    UnregisterGfx(id);
    return;
  }
  RD_Gfx* gfx = instance->GetComponent<RD_Gfx>();
  // The record stays behind with neither a load nor an effect, which is the state the next sweep
  // in Update removes. The creation callback is not called.
  if (gfx == nullptr) {
    pf::Log::Error("Can not found 'RD_Gfx' Component.");
    Release(instance);
    return;
  }
  gfx->Init();
  gfx->Active();
  if (parent != nullptr) {
    if (pf::Node* parentNode = parent->node()) {
      if (auto* canvas = parentNode->GetComponentInParent<pf::Canvas>(true)) {
        gfx->SetSortingOrder(canvas->renderSortingOrder() + kCanvasSortingOffset);
      }
    }
    instance->SetParent(parent->node(), false);
  }
  pf::Transform* t = instance->transform();
  t->SetLocalScale(data.m_kScale);
  t->SetLocalRotation(pf::Quat::identity());
  t->SetLocalPosition(data.m_kPosOffset);
  if (instance->GetComponent<pf::UIParticle>() != nullptr || data.m_bUseUIParticle) gfx->UseUIParticle(data.m_kScale);
  // Set before the callback runs, so that FindGfxData already returns the effect inside it.
  data.m_kGfx = gfx;
  // The callback may unregister the effect; the record is not touched after it.
  OnCreated onCreated = data.m_kOnCreated;
  if (onCreated) onCreated(id);
}

void GfxComponent::OnLoadFailure(int id) {
  auto it = m_kGfxMap.find(id);
  if (it == m_kGfxMap.end()) {
    pf::Log::Error(pf::Cat("Can not found gfx register data,id:", id));
    return;
  }
  it->second->m_bIsLoading = false;
  UnregisterGfx(id);
}

// A delayed effect is simply erased, as nothing has been loaded for it. A loading one is flagged
// and OnLoadSuccess or OnLoadFailure finishes the removal. Otherwise the effect is stopped, its
// node destroyed and the record erased. An unknown id does nothing.
void GfxComponent::UnregisterGfx(int iID) {
  auto delayed = std::find_if(m_kDelayGfxList.begin(), m_kDelayGfxList.end(),
                              [iID](const auto& d) { return d->m_iID == iID; });
  if (delayed != m_kDelayGfxList.end()) {
    m_kDelayGfxList.erase(delayed);
    return;
  }
  auto it = m_kGfxMap.find(iID);
  if (it == m_kGfxMap.end()) return;
  GfxRegisterData& data = *it->second;
  if (data.m_bIsLoading) {
    data.m_bNeedDestroy = true;
    return;
  }
  if (RD_Gfx* gfx = data.m_kGfx.Get()) {
    gfx->Deactive();
    Release(gfx->node());
  }
  data.m_kGfx.Reset();
  m_kGfxMap.erase(it);
}

// The ids are collected first because UnregisterGfx erases from the map, which must not happen
// while it is being iterated. Loading records remain until their load ends.
void GfxComponent::UnregisterAllGfx() {
  m_kDelayGfxList.clear();
  m_kDeleteList.clear();
  for (const auto& [id, data] : m_kGfxMap) m_kDeleteList.push_back(id);
  const std::vector<int> ids = m_kDeleteList;
  for (int id : ids) UnregisterGfx(id);
}

RD_Gfx* GfxComponent::FindGfxData(int iID) const {
  auto it = m_kGfxMap.find(iID);
  if (it == m_kGfxMap.end() || it->second->m_bIsLoading) return nullptr;
  return it->second->m_kGfx.Get();
}

void GfxComponent::Update() {
  const float now = RD_Gfx::ProcessTime();
  if (!m_kDelayGfxList.empty()) {
    m_iDeleteIndex = -1;
    // Takes the first due entry in order of registration, not the one that has been due longest.
    // Others that are due wait for later frames.
    for (size_t i = 0; i < m_kDelayGfxList.size(); ++i) {
      const GfxDelayRegisterData& d = *m_kDelayGfxList[i];
      if (d.m_fCurTime + d.m_fDelay <= now) {
        m_iDeleteIndex = static_cast<int>(i);
        break;
      }
    }
    if (m_iDeleteIndex >= 0) {
      std::unique_ptr<GfxDelayRegisterData> due = std::move(m_kDelayGfxList[static_cast<size_t>(m_iDeleteIndex)]);
      m_kDelayGfxList.erase(m_kDelayGfxList.begin() + m_iDeleteIndex);
      m_iDeleteIndex = -1;
      const int id = due->m_iID;
      const std::string path = due->m_kAssetPath;
      m_kGfxMap[id] = std::move(due);
      StartLoad(id, path);
    }
  }

  // After a sweep at 10.0 the next one runs in the first frame at 10.25 or later.
  if (now < m_fLastUpdateTime + kSweepInterval) return;
  m_fLastUpdateTime = now;
  m_kDeleteList.clear();
  std::vector<pf::Ref<RD_Gfx>> live;
  // A record whose effect object is gone is removed, and so is one past its end time, provided its
  // lifetime is above 0; other lifetimes never end by time. A loading record has no effect yet and
  // is passed over.
  for (const auto& [id, data] : m_kGfxMap) {
    RD_Gfx* gfx = data->m_kGfx.Get();
    if (!data->m_bIsLoading && gfx == nullptr) {
      m_kDeleteList.push_back(id);
    } else if (gfx != nullptr && gfx->m_fLifeTime > 0 && now >= gfx->PlayEndTime()) {
      m_kDeleteList.push_back(id);
    } else if (gfx != nullptr) {
      live.emplace_back(gfx);
    }
  }
  // Runs after the map loop and checks each reference again, so an effect destroyed by an earlier
  // OnUpdate is skipped.
  for (const pf::Ref<RD_Gfx>& gfx : live) {
    if (RD_Gfx* g = gfx.Get()) g->OnUpdate();
  }
  const std::vector<int> ids = m_kDeleteList;
  for (int id : ids) UnregisterGfx(id);
}

}  // namespace hm
