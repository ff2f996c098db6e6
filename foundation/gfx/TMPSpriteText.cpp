/*
 * Keeps the name of the shown sprite, accepting only names found in the sprite set.
 */
#include "foundation/gfx/TMPSpriteText.h"

#include <algorithm>

#include "platform/assets/ComponentFields.h"

namespace hm {

void TMPSpriteText::RegisterType() {
  pf::ComponentFields::Register<TMPSpriteText>("TMPSpriteText")
      .Field("sprites", &TMPSpriteText::sprites)
      .Field("text", &TMPSpriteText::text);
}

void TMPSpriteText::Init() {
  m_bIsInit = true;
  UpdateMesh(text);
}

void TMPSpriteText::UpdateMesh(const std::string& name) {
  if (std::find(sprites.begin(), sprites.end(), name) == sprites.end()) return;
  // Init passes text itself as name, so this can be a self-assignment, which std::string leaves
  // unchanged.
  text = name;
  m_kShown = name;
}

}  // namespace hm
