/*
 * Binds two colour-lookup setters as static Lua functions. Install hands Register to the Lua host,
 * and each setter fetches the GameScene instance when called.
 */
#include "worldmap/scene/LuaSceneHelper.h"

#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "worldmap/scene/GameScene.h"

namespace hm {

void LuaSceneHelper::SetSceneColorLookupTex(int index) { GameScene::Instance()->SetSceneColorLookupTex(index); }

void LuaSceneHelper::SetSceneColorLookupContribution(float contribution) {
  GameScene::Instance()->SetSceneColorLookupContribution(contribution);
}

void LuaSceneHelper::Register(pf::LuaState& state) {
  // The class is bound over void because Lua never needs an object of it.
  pf::LuaClass<void>(state, "LuaSceneHelper")
      .Function("SetSceneColorLookupTex", &LuaSceneHelper::SetSceneColorLookupTex)
      .Function("SetSceneColorLookupContribution", &LuaSceneHelper::SetSceneColorLookupContribution);
}

void LuaSceneHelper::Install() { LuaHost::AddExporter(&LuaSceneHelper::Register); }

}  // namespace hm
