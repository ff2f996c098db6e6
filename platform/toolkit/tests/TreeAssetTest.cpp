/*
 * Checks how layout, style sheet and panel settings JSON become objects, and what is logged when
 * the input is bad. Most tests parse an inline asset, open a log capture, instantiate the tree and
 * query it by name or type. Bad parts cost a log line each while the rest is still built, whereas
 * a file that is malformed as a whole loads as null. Trees not added to the root are left to the
 * fixture's TearDown, which destroys orphans.
 */
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolkitFixture.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/ContentStore.h"
#include "platform/testkit/LogCapture.h"
#include "platform/toolkit/BaseField.h"
#include "platform/toolkit/Query.h"
#include "platform/toolkit/Slider.h"
#include "platform/toolkit/StyleSheet.h"
#include "platform/toolkit/TreeAsset.h"

namespace pf::tk {
namespace {

using Json = nlohmann::json;

class TreeAssetTest : public ToolkitFixture {};

// Keeps only lines carrying one of the three toolkit tags, so that counts are not upset by
// messages from elsewhere.
std::vector<std::string> ToolkitLines(const LogCapture& log) {
  std::vector<std::string> out;
  for (const std::string& l : log.Lines())
    if (l.find("[TreeAsset]") != std::string::npos || l.find("[StyleSheet]") != std::string::npos ||
        l.find("[PanelSettings]") != std::string::npos)
      out.push_back(l);
  return out;
}

TEST_F(TreeAssetTest, UnknownTypeAndAttributeAreLoggedAndSkipped) {
  auto asset = TreeAsset::FromJson(Json::parse(R"({"name": "root", "children": [
      {"type": "Label", "name": "title", "attributes": {"text": "Hi", "colour": "red"}},
      {"type": "NoSuchWidget", "name": "ghost", "children": [{"type": "Label", "name": "lost"}]},
      {"type": "Button", "name": "ok", "attributes": {"text": "OK"}}]})"),
                                   "test.layout.json");
  ASSERT_NE(asset, nullptr);
  // The capture starts after parsing, so the two expected lines come from Instantiate.
  LogCapture log;
  VisualElement* tree = asset->Instantiate();
  const auto lines = ToolkitLines(log);
  // One line is for the attribute and one for the type. The Label inside the unknown element is
  // dropped with its parent and gets no line of its own, while the Button after it is still built.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("unknown attribute colour"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("unknown element type NoSuchWidget"), std::string::npos) << lines[1];
  ASSERT_NE(Q<Label>(tree, "title"), nullptr);
  EXPECT_EQ(Q<Label>(tree, "title")->text(), "Hi");
  EXPECT_EQ(Q<Button>(tree, "ok")->text(), "OK");
  EXPECT_EQ(Q(tree, "ghost"), nullptr);
  EXPECT_EQ(Q(tree, "lost"), nullptr);
  EXPECT_EQ(Query<Label>(tree).ToList().size(), 1u);  // a button is a text element, not a label
  EXPECT_EQ(Query<TextElement>(tree).ToList().size(), 2u);
}

TEST_F(TreeAssetTest, BadValuesAreLoggedAndTheRestApplies) {
  auto asset = TreeAsset::FromJson(Json::parse(R"({"type": "Slider", "name": "s",
      "attributes": {"low-value": "x", "high-value": 50, "value": 70},
      "style": {"width": "wide", "height": 30, "colr": "#fff"}})"), "bad.layout.json");
  LogCapture log;
  VisualElement* tree = asset->Instantiate();
  // The three are the low-value that is no number, the width that is no length and the unknown
  // property colr.
  EXPECT_EQ(ToolkitLines(log).size(), 3u);
  auto* s = Q<Slider>(tree, "s");
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->highValue(), 50);
  // The asset asks for 70, which is cut to the high value of 50; the bad low-value does not stop
  // the other attributes.
  EXPECT_FLOAT_EQ(s->value(), 50);  // clamped to the range
  EXPECT_EQ(s->style().height.value().value, Length(30));
}

TEST_F(TreeAssetTest, AttributesApplyInTraitOrder) {
  struct Recorder : VisualElement {
    std::vector<std::string> order;
  };
  ElementTraits traits;
  // zeta is declared before alpha on purpose. The JSON lists alpha first, and the parser's default
  // object type sorts keys by name as well, so only the order of the traits can put zeta in front.
  traits.Text<Recorder>("zeta", [](Recorder& r, std::string v) { r.order.push_back("zeta=" + v); });
  traits.Text<Recorder>("alpha", [](Recorder& r, std::string v) { r.order.push_back("alpha=" + v); });
  traits.Base(ElementTraits::VisualElementTraits());
  ElementFactory::Register<Recorder>("Test.Recorder", traits);
  auto asset = TreeAsset::FromJson(
      Json::parse(R"({"type": "Test.Recorder", "name": "r", "attributes": {"alpha": "1", "zeta": "2"}})"), "r.layout.json");
  // The cast also proves that the factory made the registered type and not a plain element.
  auto* r = dynamic_cast<Recorder*>(Q(asset->Instantiate(), "r"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->order, (std::vector<std::string>{"zeta=2", "alpha=1"}));
}

TEST_F(TreeAssetTest, TheAssetTypesLoadTheFormats) {
  const AssetType* tree = AssetType::Find("pf.tk.TreeAsset");
  const AssetType* sheet = AssetType::Find("pf.tk.StyleSheet");
  const AssetType* settings = AssetType::Find("pf.tk.PanelSettings");
  ASSERT_TRUE(tree && sheet && settings);
  auto t = tree->Load("a.layout.json", R"({"type": "Label"})");
  EXPECT_TRUE(tree->IsInstance(t.get()));
  auto s = settings->Load("p.json", R"({"scaleMode": "ScaleWithScreenSize", "referenceResolution": [960, 540]})");
  auto* ps = dynamic_cast<PanelSettings*>(s.get());
  ASSERT_NE(ps, nullptr);
  // Both axes give the same factor, 1920 / 960 = 2 and 1080 / 540 = 2, so the result does not
  // depend on how width and height are weighed.
  EXPECT_FLOAT_EQ(ps->ScaleFor({1920, 1080}), 2);
  LogCapture log;
  // The first input is not valid JSON, the second is valid but its rules are not a list. Each
  // returns null and logs one line.
  EXPECT_EQ(tree->Load("bad.layout.json", "[1, 2"), nullptr);
  EXPECT_EQ(sheet->Load("bad.style.json", R"({"rules": 3})"), nullptr);
  EXPECT_EQ(ToolkitLines(log).size(), 2u);
}

// Every layout file, style sheet and panel settings asset of the toolkit's samples reads without a
// log line (the game's layouts name the game's controls; the client's tests load those).
TEST_F(TreeAssetTest, SampleContentBuildsWithoutALogLine) {
  ContentStore& shared = ContentStore::Shared();
  // The store is shared by the whole process, so its roots are remembered here and put back after
  // the loop.
  const auto roots = shared.Roots();
  shared.AddRoot("content");
  LogCapture log;
  int layouts = 0;
  for (const std::string& key : shared.List("Assets/GameMain/UI/Toolkit")) {
    if (key.ends_with(".layout.json")) {
      auto asset = TreeAsset::Load(key);
      ASSERT_NE(asset, nullptr) << key;
      // Adding the tree to the root lets the layout pass below resolve its styles, so problems
      // found only then are logged too.
      root()->Add(asset->Instantiate());
      ++layouts;
    } else if (key.ends_with(".style.json")) {
      EXPECT_NE(StyleSheet::Load(key), nullptr) << key;
    } else if (key.ends_with(".panel.json")) {
      EXPECT_NE(PanelSettings::FromJson(Json::parse(*shared.ReadText(key)), key), nullptr) << key;
    }
  }
  panel->ValidateLayout();
  shared.SetRoots(roots);
  // Without this an empty listing would pass, having read nothing.
  EXPECT_GE(layouts, 1);
  EXPECT_EQ(ToolkitLines(log), std::vector<std::string>{});
  // This is stricter than the line before, as it allows no message from any source. The streamed
  // front() is evaluated only on failure, when the list has at least one entry.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  auto* title = Q<Label>(root(), "Title");
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->resolvedStyle().fontSize(), 24);  // from the sample style sheet
  EXPECT_EQ(Q<DropdownField>(root(), "Speed")->value(), "Normal");
}

}  // namespace
}  // namespace pf::tk
