/*
 * Checks how a content store turns keys into content: which keys it refuses, and which source
 * answers when several hold the same key. Each test writes real files into a TempDir, adds folders
 * as roots, then reads back through the store. Memory assets come before files, and earlier roots
 * before later ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/ContentStore.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/core/Log.h"

namespace pf {
namespace {

TEST(ContentStore, RefusesUnsafeKeysWithALogLine) {
  TempDir dir;
  dir.Write("Assets/ok.txt", "fine");
  ContentStore store;
  store.AddRoot(dir.path() / "Assets");  // "../x" from here would reach the temp dir's files
  // This file really exists one level above the root, so a store that followed "../secret.txt"
  // would return "outside" instead of nothing.
  dir.Write("secret.txt", "outside");
  // The explicit length 8 keeps the inner NUL: six characters of "ok.txt", the NUL and "x".
  // Without it the string would end at the NUL and be a valid key.
  const std::vector<std::string> bad = {
      "",           "../secret.txt", "a/../../secret.txt", "/etc/passwd", "a\\b.txt",
      std::string("ok.txt\0x", 8), "..",
  };
  for (const auto& key : bad) {
    // A fresh capture for each key, so a line logged for an earlier key cannot satisfy the check.
    LogCapture logs;
    EXPECT_FALSE(ContentStore::IsValidKey(key)) << key;
    EXPECT_FALSE(store.ReadText(key).has_value()) << key;
    EXPECT_FALSE(store.Exists(key)) << key;
    EXPECT_TRUE(logs.Contains("Refused asset key")) << key;
  }
  EXPECT_EQ(store.ReadText("ok.txt").value_or(""), "fine");
}

TEST(ContentStore, MemoryAssetShadowsFileAndUnregisterRevealsIt) {
  TempDir dir;
  dir.Write("Assets/a.txt", "from file");
  ContentStore store;
  store.AddRoot(dir.path());
  store.RegisterMemory("Assets/a.txt", "from memory");
  EXPECT_EQ(store.ReadText("Assets/a.txt").value_or(""), "from memory");
  EXPECT_FALSE(store.ResolveFile("Assets/missing.txt").has_value());
  // Unregistering removes just the memory entry; the file under the same key was hidden, not
  // replaced.
  store.UnregisterMemory("Assets/a.txt");
  EXPECT_EQ(store.ReadText("Assets/a.txt").value_or(""), "from file");
  auto bytes = store.ReadBytes("Assets/a.txt");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "from file");
  EXPECT_FALSE(store.ReadText("Assets/missing.txt").has_value());
}

// Both roots hold world.bytes, and the first one listed answers. roads.bytes is missing from the
// first root, so the lookup goes on to the second.
TEST(ContentStore, FirstRootHoldingTheKeyWins) {
  TempDir shipped, generated;
  shipped.Write("Assets/Maps/world.bytes", "shipped");
  shipped.Write("Assets/only-shipped.txt", "s");
  generated.Write("Assets/Maps/world.bytes", "generated");
  generated.Write("Assets/Maps/roads.bytes", "roads");
  ContentStore store;
  store.SetRoots({shipped.path(), generated.path()});
  EXPECT_EQ(store.ReadText("Assets/Maps/world.bytes").value_or(""), "shipped");
  EXPECT_EQ(store.ReadText("Assets/Maps/roads.bytes").value_or(""), "roads");
  EXPECT_TRUE(store.Exists("Assets/only-shipped.txt"));
  EXPECT_EQ(store.ResolveFile("Assets/Maps/roads.bytes"), generated.path() / "Assets/Maps/roads.bytes");
}

// The expected lists are sorted, and GameEntry.lua.txt appears once although both roots hold it.
TEST(ContentStore, ListMergesRootsAndMemory) {
  TempDir a, b;
  a.Write("Assets/Lua/GameEntry.lua.txt", "");
  a.Write("Assets/Lua/UI/Main.lua.txt", "");
  b.Write("Assets/Lua/GameEntry.lua.txt", "");
  b.Write("Assets/Lua/Net.lua.txt", "");
  a.Write("Assets/Other/x.txt", "");
  ContentStore store;
  store.SetRoots({a.path(), b.path()});
  store.RegisterMemory("Assets/Lua/Mem.lua.txt", "");
  // Shares the text prefix "Assets/Lua" but is not below that folder, so matching must stop at a
  // path separator.
  store.RegisterMemory("Assets/LuaX/not-below.txt", "");
  EXPECT_EQ(store.List("Assets/Lua"),
            (std::vector<std::string>{"Assets/Lua/GameEntry.lua.txt", "Assets/Lua/Mem.lua.txt",
                                      "Assets/Lua/Net.lua.txt", "Assets/Lua/UI/Main.lua.txt"}));
  EXPECT_EQ(store.List("Assets/Lua/", false),
            (std::vector<std::string>{"Assets/Lua/GameEntry.lua.txt", "Assets/Lua/Mem.lua.txt",
                                      "Assets/Lua/Net.lua.txt"}));
  EXPECT_TRUE(store.List("Assets/../Assets").empty());
}

}  // namespace
}  // namespace pf
