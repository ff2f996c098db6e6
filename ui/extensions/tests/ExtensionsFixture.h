#pragma once
// The canvas and toolkit fixture (0.1 s frames) with the services the extensions use (base with
// a held asset loader, UI, routines) filled into GameEntry, the widget, list and extension
// exports installed as the client installs them, and a Lua host booted over the sample scripts.
// Lua keeps what the listeners hear in the global table `got`.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entry/tests/ServicesFixture.h"
#include "foundation/time/RoutineComponent.h"
#include "platform/assets/ContentStore.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/toolkit/tests/ToolkitFixture.h"
#include "ui/extensions/ExtensionLuaExport.h"
#include "ui/lists/ListTypes.h"
#include "ui/lua/tests/SampleLuaHost.h"
#include "ui/widgets/WidgetServices.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm::test {

class ExtensionsFixture : public pf::tk::ToolkitFixture {
 protected:
  using pf::CanvasFixture::Box;
  using pf::tk::ToolkitFixture::Box;

  void SetUp() override {
    ToolkitFixture::SetUp();
    WidgetTypes::Register();
    ListTypes::Register();
    ExtensionLuaExport::Install();
    RoutineComponent::ID = 0;
    services = pf::Node::Create("Services");
    loader = std::make_shared<HeldAssetLoader>();
    services->AddComponent<pf::BaseComponent>()->SetAssetLoader(loader);
    services->AddComponent<pf::UIComponent>();
    routines = services->AddComponent<RoutineComponent>();
    FillGameEntry();
    ASSERT_TRUE(lua.Boot(store));
    Run("got = {}");
  }
  void TearDown() override {
    lua.Shutdown();
    WidgetServices::Set({});
    pf::DestroyImmediate(services);
    FillGameEntry();
    ToolkitFixture::TearDown();
  }
  std::string Run(const std::string& code) { return lua.Run(code); }
  pf::LuaResult Try(const std::string& code) { return lua.host->DoString(code, "calling"); }
  void Global(const char* name, pf::Object* o) { lua.Global(name, o); }
  // What the listeners recorded, joined by spaces.
  std::string Got() { return Run("return table.concat(got, ' ')"); }

  pf::ContentStore store;
  SampleLuaHost lua;
  pf::Node* services = nullptr;
  std::shared_ptr<HeldAssetLoader> loader;
  RoutineComponent* routines = nullptr;
};

// A Lua function that records its arguments into got as "tag:a,b,c" (nil as "nil", tables as
// "T" followed by their length, objects as their node's name).
inline std::string Recorder(const std::string& tag) {
  return "function(...) local n, out = select('#', ...), {} for i = 1, n do local v = select(i, ...) "
         "if type(v) == 'table' then out[i] = 'T' .. #v elseif type(v) == 'userdata' then out[i] = v.gameObject and v.gameObject.name or v.name "
         "else out[i] = tostring(v) end end got[#got + 1] = '" +
         tag + ":' .. table.concat(out, ',') end";
}

}  // namespace hm::test
