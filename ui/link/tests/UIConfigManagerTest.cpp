/*
 * Checks the screen registry: which configs pass verification, what AddUIConfig refuses, the text
 * filter, parsing from JSON and the copy that Lua receives. The content store and the current
 * instance are static pointers to objects owned by a test, so a test that sets one puts it back to
 * null. The Lua test goes through the same exports as the game scripts.
 */
#include <gtest/gtest.h>

#include "platform/assets/ContentStore.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaState.h"
#include "ui/link/UILinkLuaExport.h"
#include "ui/link/UIConfigManager.h"

namespace hm {
namespace {

// Sets only the fields the tests vary; the model, the ctrl and the scene path keep their defaults.
UIConfig Config(std::string name, std::string asset, std::string view) {
  UIConfig c;
  c.m_Name = std::move(name);
  c.m_AssetPath = std::move(asset);
  c.m_LuaConfig.view = std::move(view);
  return c;
}

TEST(UIConfigManagerTest, VerifyAndAdd) {
  pf::ContentStore store;
  store.RegisterMemory("Assets/GameMain/UI/Login.prefab", "{}");
  store.RegisterMemory("Assets/GameMain/LuaFile/UI/LoginView.lua", "return {}");
  UIConfigManager::SetContent(&store);
  // The prefab path is given in full, while the view path is relative to Assets/GameMain/LuaFile,
  // where the script was registered above.
  UIConfig real = Config("LoginUI", "Assets/GameMain/UI/Login.prefab", "UI/LoginView.lua");
  UIConfig absent = Config("Ghost", "Assets/GameMain/UI/Ghost.prefab", "UI/GhostView.lua");
  UIConfig escaping = Config("Escape", "Assets/GameMain/UI/Login.prefab", "../../secret.lua");
  // With false only the fields are checked, so a screen without files passes; with true the
  // content store is asked too.
  EXPECT_TRUE(UIConfigManager::ConfigVerify(absent, false));
  EXPECT_FALSE(UIConfigManager::ConfigVerify(absent, true));
  EXPECT_TRUE(UIConfigManager::ConfigVerify(real, true));
  // The prefab exists, so it is the view path alone that makes this one fail.
  EXPECT_FALSE(UIConfigManager::ConfigVerify(escaping, true));
  // An empty name or an empty view is refused even when no files are looked up.
  EXPECT_FALSE(UIConfigManager::ConfigVerify(Config("", "a", "b"), false));
  EXPECT_FALSE(UIConfigManager::ConfigVerify(Config("n", "a", ""), false));

  UIConfigManager m;
  m.AddUIConfig("LoginUI", real);
  UIConfig other = real;
  other.m_AssetPath = "Assets/Other.prefab";
  m.AddUIConfig("LoginUI", other);  // duplicate key refused
  m.AddUIConfig("Bad", Config("Bad", "", "v"));
  ASSERT_NE(m.GetConfig("LoginUI"), nullptr);
  // The first config stays under the key; the second one's path did not replace it.
  EXPECT_EQ(m.GetConfig("LoginUI")->m_AssetPath, "Assets/GameMain/UI/Login.prefab");
  EXPECT_EQ(m.GetConfig("Bad"), nullptr);
  // The store is a local of this test, so the static pointer must not outlive it.
  UIConfigManager::SetContent(nullptr);
}

TEST(UIConfigManagerTest, ContainsFilter) {
  UIConfig c = Config("LoginUI", "Assets/UI/Login.prefab", "");
  c.m_LuaConfig.model = "UI/LoginModel";
  c.m_LuaConfig.ctrl = "UI/LoginCtrl";
  struct Case {
    const char* input;
    bool expected;
  };
  // "prefab" is found in the asset path and "Model" in the model path. "Ctrl" occurs only in the
  // ctrl path, which the filter does not search, and an empty input matches nothing.
  const Case cases[] = {{"", false}, {"Login", true}, {"prefab", true}, {"Model", true}, {"Ctrl", false}};
  for (const auto& k : cases) EXPECT_EQ(c.Contains(k.input), k.expected) << k.input;
  EXPECT_FALSE(Config("A", "B", "").Contains("zzz"));
}

TEST(UIConfigManagerTest, ParseSkipsMalformedEntries) {
  auto m = UIConfigManager::Parse(R"({"m_kUICfgMap": {
      "LoginUI": {"m_AssetPath": "Assets/UI/Login.prefab", "m_LuaConfig": {"view": "UI/LoginView"},
                  "m_iCullingMask": 32},
      "Broken": {"m_AssetPath": 5},
      "NotObject": 3}})",
                                  "test");
  ASSERT_TRUE(m);
  ASSERT_NE(m->GetConfig("LoginUI"), nullptr);
  // The entry has no name of its own; the map key supplies it.
  EXPECT_EQ(m->GetConfig("LoginUI")->m_Name, "LoginUI");
  EXPECT_EQ(m->GetConfig("LoginUI")->m_iCullingMask, 32);
  // Broken has a number for its path and NotObject is no object. Each is dropped alone, and the
  // good entry stays.
  EXPECT_EQ(m->configs().size(), 1u);
  // A root that is no object, or text that does not parse, gives null and not an empty registry.
  EXPECT_EQ(UIConfigManager::Parse("[1, 2]", "test"), nullptr);
  EXPECT_EQ(UIConfigManager::Parse("{", "test"), nullptr);
}

// Lua reads a screen of the registry as a UIConfig: a copy with the fields and the filter.
TEST(UIConfigManagerTest, LuaGetsAScreenAsAUIConfig) {
  auto m = UIConfigManager::Parse(R"({"m_kUICfgMap": {
      "LoginUI": {"m_AssetPath": "Assets/UI/Login.prefab", "m_LuaConfig": {"view": "UI/LoginView"},
                  "m_iCullingMask": 32}}})",
                                  "test");
  ASSERT_TRUE(m);
  UIConfigManager::SetInstance(m.get());
  pf::LuaState lua;
  pf::LuaCoreExport::Register(lua);
  UILinkLuaExport::Register(lua);
  pf::LuaResult r = lua.DoString(R"(
      local c = CS.UIConfigManager.Instance:GetConfig('LoginUI')
      c.m_AssetPath = 'changed'
      local again = CS.UIConfigManager.Instance:GetConfig('LoginUI')
      return c.m_Name, again.m_AssetPath, c.m_iCullingMask, c.m_LuaConfig.view, tostring(c:Contains('View')),
             tostring(CS.UIConfigManager.Instance:GetConfig('Ghost')), CS.UIConfig.New().m_Name)",
                                 "t");
  // Cleared before the assertions, because a failing ASSERT returns at once and would leave the
  // instance pointing at a manager that m is about to destroy.
  UIConfigManager::SetInstance(nullptr);
  ASSERT_FALSE(r.failed()) << r.error;
  ASSERT_EQ(r.values.size(), 7u);
  EXPECT_EQ(r.values[0].ToString(), "LoginUI");
  EXPECT_EQ(r.values[1].ToString(), "Assets/UI/Login.prefab") << "a copy: the registry is not changed";
  EXPECT_EQ(r.values[2].ToNumber(), 32);
  EXPECT_EQ(r.values[3].ToString(), "UI/LoginView");
  EXPECT_EQ(r.values[4].ToString(), "true");
  EXPECT_EQ(r.values[5].ToString(), "nil");
  // New makes a default config, so its name is empty.
  EXPECT_EQ(r.values[6].ToString(), "");
}

}  // namespace
}  // namespace hm
