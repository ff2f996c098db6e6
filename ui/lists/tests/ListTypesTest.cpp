/*
 * Checks two routes by which values reach a list from outside C++: a JSON prefab that is parsed
 * and instantiated, and a Lua script that uses the exported members. The prefab route registers
 * the list types before parsing, so that the component name can be resolved. The Lua route builds
 * its list through the fixture and registers the core exports, then the list exports, in a fresh
 * state before any script runs.
 */
#include <memory>

#include "ListFixture.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/lua/LuaClass.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaState.h"
#include "ui/lists/ListLuaExport.h"
#include "ui/lists/ListTypes.h"

namespace hm::testing {
namespace {

class ListTypesTest : public ListFixture {};

// The content and viewport are given as paths from the list node, so the content is found two
// levels down.
constexpr const char* kPrefab = R"({
  "name": "List", "rect": {"sizeDelta": [400, 500]},
  "components": [
    {"type": "RecycleHorizontalScrollRect", "totalCount": 12, "reverseDirection": true, "m_Content": "Viewport/Content",
     "m_Viewport": "Viewport", "m_Vertical": false, "m_MovementType": "Clamped", "m_Elasticity": 0.3,
     "m_HorizontalScrollbarVisibility": "AutoHideAndExpandViewport", "m_VerticalScrollbarSpacing": -3}
  ],
  "children": [{"name": "Viewport", "rect": {}, "children": [{"name": "Content", "rect": {}}]}]})";

TEST_F(ListTypesTest, PrefabFieldsLoadAndCopyWithTheirDefaults) {
  ListTypes::Register();
  std::unique_ptr<pf::Node> prefab = pf::PrefabLoader::Parse(kPrefab, "list.prefab");
  ASSERT_TRUE(prefab);
  pf::Node* live = pf::Instantiate(*prefab);
  auto* l = live->GetComponent<RecycleHorizontalScrollRect>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->direction, RecycleScrollRectDirection::Horizontal);
  EXPECT_EQ(l->totalCount, 12);
  EXPECT_TRUE(l->reverseDirection);
  // References must lead into the live copy; a pointer carried over unchanged would still name a
  // node of the prefab.
  EXPECT_EQ(l->content(), live->Find("Viewport/Content")->transform());
  EXPECT_EQ(l->viewRect(), live->Find("Viewport")->transform());
  EXPECT_TRUE(l->m_Horizontal);
  EXPECT_FALSE(l->m_Vertical);
  EXPECT_EQ(l->m_MovementType, RecycleScrollRectBase::MovementType::Clamped);
  EXPECT_FLOAT_EQ(l->m_Elasticity, 0.3f);
  EXPECT_EQ(l->m_HorizontalScrollbarVisibility, RecycleScrollRectBase::ScrollbarVisibility::AutoHideAndExpandViewport);
  EXPECT_FLOAT_EQ(l->m_VerticalScrollbarSpacing, -3);
  // Defaults of the fields the prefab leaves out.
  EXPECT_TRUE(l->m_Inertia);
  EXPECT_FLOAT_EQ(l->m_DecelerationRate, 0.135f);
  EXPECT_FLOAT_EQ(l->m_ScrollSensitivity, 1);
  EXPECT_EQ(l->m_VerticalScrollbarVisibility, RecycleScrollRectBase::ScrollbarVisibility::Permanent);
  EXPECT_FLOAT_EQ(l->threshold, 0);
}

TEST_F(ListTypesTest, LuaDrivesTheOwnerOperations) {
  Make({.layout = Layout::Grid});
  pf::LuaState s;
  pf::LuaCoreExport::Register(s);
  ListLuaExport::Register(s);
  lua_State* L = s.L();
  pf::LuaStack<RecycleScrollRectBase*>::Push(L, list);
  lua_setglobal(L, "list");
  auto r = s.DoString(
      "list.totalCount = 30 list:RefillCells(7) "
      "local a = list.StartLine list:ScrollToCell(99, 0) "
      "list.elasticity = 0.25 list.movementType = 2 "
      "return a, list.CurrentLines, list.TotalLines, list.contentConstraintCount, list.contentSpacing, "
      "list.content == list.viewRect, list.viewRect ~= nil",
      "t");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.values[0].ToInteger(), 2);  // line of item 6
  EXPECT_EQ(r.values[1].ToInteger(), list->CurrentLines());
  // 30 items in 3 columns fill 10 lines.
  EXPECT_EQ(r.values[2].ToInteger(), 10);
  EXPECT_EQ(r.values[3].ToInteger(), 3);
  EXPECT_FLOAT_EQ(static_cast<float>(r.values[4].ToNumber()), 10);
  // No viewport was set, yet viewRect must still give a rectangle, and one other than the content.
  EXPECT_FALSE(r.values[5].ToBoolean());
  EXPECT_TRUE(r.values[6].ToBoolean());
  EXPECT_EQ(list->itemTypeStart, 6) << "the invalid index changed nothing";
  EXPECT_FLOAT_EQ(list->m_Elasticity, 0.25f);
  // The script passes the plain number 2, which has to arrive as this enum value.
  EXPECT_EQ(list->m_MovementType, RecycleScrollRectBase::MovementType::Clamped);

  ASSERT_TRUE(s.DoString("list:ClearCells()", "t").ok());
  // Clearing also resets the total, so the list counts as empty and does not merely lose its
  // nodes.
  EXPECT_EQ(list->totalCount, 0);
  EXPECT_EQ(content->node()->childCount(), 0);
}

}  // namespace
}  // namespace hm::testing
