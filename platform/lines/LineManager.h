#pragma once
// The line facility's manager: the route textures the game's lines use (`m_textures`) and the
// lines drawn every frame, which it rebuilds once per frame in the end-of-frame phase of the
// current world, after the frame's updates. Lines it draws are held weakly: a line no one
// holds, or whose drawing object is gone, drops out. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/PhaseHook.h"

namespace pf {

class ContentStore;
class Line3D;
class Texture2D;
class World;

class LineManager {
 public:
  static LineManager& Instance();

  std::vector<std::shared_ptr<Texture2D>> m_textures;
  // Loads the textures in order into m_textures (a key that does not load leaves a null entry,
  // logged); false when any failed.
  bool LoadTextures(const std::vector<std::string>& keys);
  bool LoadTextures(const std::vector<std::string>& keys, const ContentStore& store);

  void StartAuto(const std::shared_ptr<Line3D>& line);
  void StopAuto(const Line3D* line);
  // Lines drawn every frame that are still alive.
  int autoCount() const;
  // Rebuilds each line drawn every frame (the end-of-frame hook calls it).
  void DrawAll();
  // Forgets the lines and textures.
  void Clear();

 private:
  LineManager() = default;
  void Bind();

  std::vector<std::weak_ptr<Line3D>> auto_;
  std::vector<std::shared_ptr<Line3D>> drawing_;
  World* world_ = nullptr;
  PhaseHook hook_;
};

}  // namespace pf
