/*
 * Keeps the shared list of lines to rebuild each frame, along with the route textures. Starting a
 * line also hooks the manager to the current world, whose end-of-frame phase then runs DrawAll.
 * The list holds weak pointers, so a line can die without unregistering.
 */
#include "platform/lines/LineManager.h"

#include <algorithm>

#include "platform/assets/ContentStore.h"
#include "platform/core/World.h"
#include "platform/engine/Texture2D.h"
#include "platform/lines/Line3D.h"

namespace pf {

LineManager& LineManager::Instance() {
  static LineManager* m = new LineManager();
  return *m;
}

void LineManager::Bind() {
  World* w = World::Current();
  // An inactive hook is renewed even when the world pointer compares equal.
  if (w == world_ && hook_.active()) return;
  world_ = w;
  if (!w) {
    hook_.Reset();
    return;
  }
  hook_ = w->OnPhase(FramePhase::EndOfFrame, [this] { DrawAll(); });
}

bool LineManager::LoadTextures(const std::vector<std::string>& keys) { return LoadTextures(keys, ContentStore::Shared()); }

bool LineManager::LoadTextures(const std::vector<std::string>& keys, const ContentStore& store) {
  m_textures.clear();
  bool ok = true;
  for (const auto& k : keys) {
    m_textures.push_back(Texture2D::Load(k, store));
    // The load comes before the test of ok, so later keys are still tried after a failure and
    // indices keep matching the keys.
    ok = ok && m_textures.back();
  }
  return ok;
}

void LineManager::StartAuto(const std::shared_ptr<Line3D>& line) {
  if (!line) return;
  Bind();
  for (const auto& w : auto_)
    if (w.lock() == line) return;
  auto_.push_back(line);
}

// Also sweeps out entries whose line has already died.
void LineManager::StopAuto(const Line3D* line) {
  auto_.erase(std::remove_if(auto_.begin(), auto_.end(),
                             [line](const std::weak_ptr<Line3D>& w) {
                               auto l = w.lock();
                               return !l || l.get() == line;
                             }),
              auto_.end());
}

int LineManager::autoCount() const {
  int n = 0;
  for (const auto& w : auto_) {
    auto l = w.lock();
    if (l && !l->destroyed() && l->isAutoDrawing()) ++n;
  }
  return n;
}

void LineManager::DrawAll() {
  // The scratch list keeps its storage from frame to frame: a steady set of lines allocates nothing.
  drawing_.clear();
  for (const auto& w : auto_)
    if (auto l = w.lock(); l && !l->destroyed() && l->isAutoDrawing()) drawing_.push_back(std::move(l));
  // Pruning happens here: the list is rewritten with just the lines that passed the checks.
  auto_.assign(drawing_.begin(), drawing_.end());
  for (auto& l : drawing_) l->Draw();
  // Lets go of the strong references, which would otherwise keep lines alive between frames.
  drawing_.clear();
}

void LineManager::Clear() {
  auto_.clear();
  drawing_.clear();
  m_textures.clear();
}

}  // namespace pf
