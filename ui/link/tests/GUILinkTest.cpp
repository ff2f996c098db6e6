/*
 * Checks name and hash lookup through GUILink, the one-slot component cache, links in an
 * instantiated template, long-press timing and wiring, and the same lookups from Lua. The fixture
 * holds a World with stepped clocks, so the timing cases advance by frames of a chosen length.
 * MakeLink fills a link on an inactive node and then switches the node on, which gives the link
 * its entries before it is used. LogTap gathers log lines for the test that checks messages.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/TextHash.h"
#include "platform/core/World.h"
#include "platform/lua/LuaClass.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaStack.h"
#include "ui/link/CLongPressEventTrigger.h"
#include "ui/link/GUILink.h"
#include "ui/link/GUILinkExtension.h"
#include "ui/link/UILinkLuaExport.h"

namespace hm {
namespace {

// Collects log messages for as long as it lives. Its own address is the listener's key, and the
// destructor must remove it, or the log would call into a dead object. Both the listener and Has
// hold the mutex while they touch lines.
struct LogTap {
  std::mutex mutex;
  std::vector<std::string> lines;
  LogTap() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel) {
      std::lock_guard lock(mutex);
      lines.push_back(m);
    });
  }
  ~LogTap() { pf::Log::RemoveListener(this); }
  // Compares whole messages, so an expected text has to include any prefix such as the node's
  // name.
  bool Has(const std::string& line) {
    std::lock_guard lock(mutex);
    for (auto& l : lines)
      if (l == line) return true;
    return false;
  }
};

// Two empty types, there to be told apart by the cache's type test.
struct ImageLike : pf::Component {};
struct ButtonLike : pf::Component {};

struct GUILinkTest : ::testing::Test {
  pf::World world;
  pf::Node* root = nullptr;
  GUILinkTest() {
    world.clock().UseSteppedSources();
    root = pf::Node::Create("Root");
  }
  // A link whose entries are set before it wakes, as a loaded template's are.
  GUILink* MakeLink(std::vector<UILink> links) {
    pf::Node* holder = pf::Node::Create("LinkHolder", root);
    // Switched off before the component is added; on an active node the link would wake with no
    // entries.
    holder->SetActive(false);
    auto* link = holder->AddComponent<GUILink>();
    link->Links = std::move(links);
    holder->SetActive(true);
    return link;
  }
  static UILink Entry(std::string name, pf::Node* n, int hash) {
    UILink e;
    e.Name = std::move(name);
    e.LinkObj = pf::Ref<pf::Node>(n);
    e.HashID = hash;
    return e;
  }
};

TEST_F(GUILinkTest, LookupsByNameAndHash) {
  pf::Node* first = pf::Node::Create("First", root);
  pf::Node* second = pf::Node::Create("Second", root);
  // Two entries share a name under different hashes, so the name has one winner while both hashes
  // still answer.
  GUILink* link = MakeLink({Entry("btn", first, 11), Entry("btn", second, 22), Entry("ghost", nullptr, 33)});
  EXPECT_EQ(GUILinkExtension::Get(link, "btn"), second);  // the later entry answers
  EXPECT_EQ(GUILinkExtension::Get(link, 11), first);
  EXPECT_EQ(GUILinkExtension::Get(link, 22), second);
  EXPECT_EQ(GUILinkExtension::Get(link, "ghost"), nullptr);
  EXPECT_EQ(GUILinkExtension::Get(link, 33), nullptr);
  EXPECT_EQ(GUILinkExtension::GetHash(link, "btn"), 22);
  EXPECT_EQ(GUILinkExtension::GetHash(link, "missing"), -1);
  EXPECT_EQ(GUILinkExtension::Get(nullptr, "btn"), nullptr);
  // Entries added after the maps were built are not seen until a rebuild.
  link->Links.push_back(Entry("late", first, 44));
  EXPECT_EQ(GUILinkExtension::Get(link, "late"), nullptr);
  GUILinkExtension::ReBuildLinkMap(link);
  EXPECT_EQ(GUILinkExtension::Get(link, "late"), first);
  // The rebuild replaced the given hash 44 with the hash of the linked node's path, and the link's
  // own hash comes from its path in the same way.
  EXPECT_EQ(GUILinkExtension::GetHash(link, "late"), pf::TextHash("Root/First"));
  EXPECT_EQ(link->HashID, pf::TextHash("Root/LinkHolder"));
  // A destroyed node is no longer answered.
  pf::DestroyImmediate(first);
  // The entry is still in the map, but its reference no longer resolves.
  EXPECT_EQ(GUILinkExtension::Get(link, "late"), nullptr);
}

TEST_F(GUILinkTest, ComponentCacheHoldsTheLastType) {
  pf::Node* item = pf::Node::Create("Item", root);
  auto* image = item->AddComponent<ImageLike>();
  auto* button = item->AddComponent<ButtonLike>();
  GUILink* link = MakeLink({Entry("item", item, 1)});
  EXPECT_EQ(GUILinkExtension::GetComponent<ImageLike>(link, "item"), image);
  EXPECT_EQ(GUILinkExtension::GetComponent<ButtonLike>(link, "item"), button);
  UILink* entry = GUILinkExtension::GetUILink(link, "item");
  // There is one slot per entry, so fetching the button pushed the image out.
  EXPECT_EQ(entry->component.Get(), button);
  EXPECT_EQ(GUILinkExtension::GetComponent<CLongPressEventTrigger>(link, "item"), nullptr);
  // The miss cleared the slot although the button is still on the node.
  EXPECT_EQ(entry->component.Get(), nullptr);
  // The slot is already empty at this point, so the next lookup tests the search of the node and
  // not a stale cache.
  pf::DestroyImmediate(button);
  EXPECT_EQ(GUILinkExtension::GetComponent<ButtonLike>(link, "item"), nullptr);
}

TEST_F(GUILinkTest, TemplateLinksFollowTheCopy) {
  // The template names its component by type, so the type has to be registered before the text is
  // parsed.
  GUILink::RegisterType();
  auto tmpl = pf::PrefabLoader::Parse(R"({"name": "Form", "components": [{"type": "GUILink",
      "Links": [{"Name": "ok", "LinkObj": "Panel/Ok", "HashID": 7}, {"Name": "lost", "LinkObj": "Nope"}]}],
      "children": [{"name": "Panel", "children": [{"name": "Ok"}]}]})",
                                      "test");
  ASSERT_TRUE(tmpl);
  pf::Node* form = pf::Instantiate(*tmpl, root);
  auto* link = form->GetComponent<GUILink>();
  ASSERT_NE(link, nullptr);
  pf::Node* ok = GUILinkExtension::Get(link, "ok");
  ASSERT_NE(ok, nullptr);
  // Compared with the node inside the new form, so a link still aimed at the template's node would
  // fail here.
  EXPECT_EQ(ok, form->Find("Panel/Ok"));
  EXPECT_EQ(GUILinkExtension::Get(link, 7), ok);
  EXPECT_EQ(GUILinkExtension::Get(link, "lost"), nullptr);
}

TEST_F(GUILinkTest, LongPressTiming) {
  constexpr float kDt = 0.1f;
  struct Case {
    const char* name;
    int holdFrames;
    bool exitFirst;
    int longs;
    int clicks;
  };
  // Interval 0.5 s, frames of 0.1 s.
  const Case cases[] = {
      {"short press clicks", 3, false, 0, 1},
      {"held past the interval fires once during the hold", 8, false, 1, 0},
      {"leaving the node cancels", 3, true, 0, 0},
      {"leaving after a long hold cancels before it fires", 4, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pf::Node* n = pf::Node::Create("Pressable", root);
    GUILink* link = MakeLink({Entry("p", n, 1)});
    int longs = 0, clicks = 0;
    GUILinkExtension::SetLongPressEvent(link, "p", [&] { ++longs; }, [&] { ++clicks; }, 0.5f);
    auto* trigger = n->GetComponent<CLongPressEventTrigger>();
    ASSERT_NE(trigger, nullptr);
    pf::PointerEventData data;
    trigger->OnPointerDown(data);
    // 3 frames hold for 0.3 s, short of the 0.5 s interval, so the release clicks. 8 frames hold
    // for 0.8 s, so the long press fires during the hold and the release adds no click. 4 frames
    // reach 0.4 s, still short when the exit comes.
    world.Run(c.holdFrames, kDt);
    // The exit comes before the release, which then must not count as a click.
    if (c.exitFirst) trigger->OnPointerExit(data);
    trigger->OnPointerUp(data);
    // Another 0.3 s after the release: a timer left running by the exit cases would pass the
    // interval, at 0.6 s or 0.7 s, and show up in longs.
    world.Run(3, kDt);
    EXPECT_EQ(longs, c.longs);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(GUILinkTest, LongPressWiringEdges) {
  LogTap log;
  pf::Node* n = pf::Node::Create("Pressable", root);
  GUILink* link = MakeLink({Entry("p", n, 5)});
  int a = 0, b = 0;
  // An interval of 0 is logged and replaced by 1. The second call reaches the same node by hash,
  // reuses its trigger and sets the interval to 2.
  GUILinkExtension::SetLongPressEvent(link, "p", [&] { ++a; }, [&] { ++a; }, 0.0f);
  GUILinkExtension::SetLongPressEvent(link, 5, [&] { ++b; }, [&] { ++b; }, 2.0f);
  auto* trigger = n->GetComponent<CLongPressEventTrigger>();
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(n->GetComponents<CLongPressEventTrigger>().size(), 1u);
  EXPECT_TRUE(log.Has("parameter named interval less than zero,auto assign to 1.0f"));
  EXPECT_EQ(trigger->intervalTime, 2.0f);
  pf::PointerEventData data;
  trigger->OnPointerDown(data);
  trigger->OnPointerUp(data);
  // No frame runs between down and up, so this is a click. Both callbacks of a pair raise the same
  // counter, so 1 also shows that the long press stayed silent.
  EXPECT_EQ(a, 1);  // both pairs fire
  EXPECT_EQ(b, 1);
  GUILinkExtension::SetLongPressEvent(link, "nothere", [] {}, [] {}, 1.0f);
  EXPECT_TRUE(log.Has("LinkHolder[NGUILink] AddEvent object nothere is not exist"));
  GUILinkExtension::SetLongPressEvent(link, "p", nullptr, [] {}, 1.0f);  // missing callback: nothing
  // The two listeners come from the first two calls; the call without a long-press callback added
  // none.
  EXPECT_EQ(trigger->clickCallEvent.listenerCount(), 2);
}

TEST_F(GUILinkTest, LuaFindsLinkedNodes) {
  pf::LuaState s;
  pf::LuaCoreExport::Register(s);
  UILinkLuaExport::Register(s);
  pf::Node* item = pf::Node::Create("Item", root);
  item->AddComponent<CLongPressEventTrigger>();
  GUILink* link = MakeLink({Entry("item", item, 9)});
  lua_State* L = s.L();
  pf::LuaStack<GUILink*>::Push(L, link);
  lua_setglobal(L, "link");
  auto r = s.DoString(
      "local n = link:Get('item') local t = link:GetComponent('item', typeof(CS.CLongPressEventTrigger)) "
      "return n.name, t.gameObject == n, link:Get('nope') == nil, link:GetHash('item'), link:Get(9) == n",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.values[0].ToString(), "Item");
  EXPECT_TRUE(r.values[1].ToBoolean());
  EXPECT_TRUE(r.values[2].ToBoolean());
  EXPECT_EQ(r.values[3].ToInteger(), 9);
  EXPECT_TRUE(r.values[4].ToBoolean());
  pf::DestroyImmediate(item);
  // The comparison runs in Lua, so it shows that a destroyed node reads as a real nil there.
  auto gone = s.DoString("return link:Get('item') == nil", "t");
  EXPECT_TRUE(gone.First().ToBoolean());
}

}  // namespace
}  // namespace hm
