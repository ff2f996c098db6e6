#pragma once
// A quad that shows one sprite of its set by name (level digits, map icons). Headless: the
// sprite shown is kept as data. Prefab type "TMPSpriteText": "sprites" (names of the set),
// "text" (the name shown after Init).
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace hm {

class TMPSpriteText : public pf::Component {
 public:
  static void RegisterType();

  std::vector<std::string> sprites;
  std::string text;

  // Shows the sprite named by text.
  void Init();
  // Shows the sprite whose name equals name; a name that matches no sprite leaves the quad
  // as it is.
  void UpdateMesh(const std::string& name);

  bool IsInit() const { return m_bIsInit; }
  // Name of the sprite on the quad; empty while none is shown.
  const std::string& ShownSprite() const { return m_kShown; }

 private:
  bool m_bIsInit = false;
  std::string m_kShown;
};

}  // namespace hm
