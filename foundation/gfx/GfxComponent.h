#pragma once
// Registry of visual effect instances by integer id (ids from 1, never 0, not reused while
// the process lives). An effect is loaded through the base service's asset loader, placed
// under its parent with an offset and a scale and started when it arrives. Delayed effects
// start their load once their delay has run out, at most one per frame. Every 0.25 s a sweep
// drives the live effects and removes those that ended or whose object is gone. Times are the
// time service's process time. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/gfx/GfxDelayRegisterData.h"
#include "foundation/gfx/GfxRegisterData.h"
#include "platform/core/Math.h"
#include "platform/framework/FrameworkComponent.h"

namespace pf {
class Node;
class Transform;
}  // namespace pf

namespace hm {

class RD_Gfx;

class GfxComponent : public pf::FrameworkComponent {
 public:
  using OnCreated = std::function<void(int id)>;

  static constexpr float kSweepInterval = 0.25f;
  static constexpr int kCanvasSortingOffset = 10;

  GfxComponent() { RegisterAs(this); }

  // The last id handed out (0 at start).
  static int ID;

  int RegisterGfx(const std::string& gfxPath, pf::Transform* parent, OnCreated kOnCreated);
  int RegisterGfx(const std::string& gfxPath, pf::Transform* parent, pf::Vec3 pos, OnCreated kOnCreated);
  int RegisterGfx(const std::string& gfxPath, pf::Transform* parent, pf::Vec3 pos, pf::Vec3 kScale,
                  bool bUseUIParticle, OnCreated kOnCreated);
  // A delay under 0.001 s registers at once.
  int RegisterDelayGfx(const std::string& gfxPath, pf::Transform* parent, float fDelay, pf::Vec3 kOffset,
                       bool bUseUIParticle, OnCreated kOnCreated);
  // A pending delayed effect is dropped; a loading one is removed when its load ends.
  void UnregisterGfx(int iID);
  // Every effect, the delayed ones included.
  void UnregisterAllGfx();
  // Null for an unknown id and while the asset is loading.
  RD_Gfx* FindGfxData(int iID) const;

  bool IsRegistered(int iID) const { return m_kGfxMap.count(iID) != 0; }
  size_t DelayCount() const { return m_kDelayGfxList.size(); }

  void Awake() override;
  void Update() override;

 private:
  static int NextId(const GfxComponent& self);
  int Register(const std::string& gfxPath, pf::Transform* parent, pf::Vec3 pos, pf::Vec3 scale, bool useUIParticle,
               OnCreated onCreated);
  void StartLoad(int id, const std::string& gfxPath);
  void OnLoadSuccess(int id, pf::Node* instance);
  void OnLoadFailure(int id);
  static void Release(pf::Node* instance);

  std::vector<std::unique_ptr<GfxDelayRegisterData>> m_kDelayGfxList;
  std::map<int, std::unique_ptr<GfxRegisterData>> m_kGfxMap;
  std::vector<int> m_kDeleteList;
  int m_iDeleteIndex = -1;
  float m_fLastUpdateTime = 0;
};

}  // namespace hm
