/*
 * Tests rich text at two levels: a label component on a canvas, and the markup parser called
 * directly without one. The label tests start from a label of known position and font size, so
 * expected glyph boxes, sizes and screen points follow from plain arithmetic. They then change
 * text, margin, wrapping or style and read the result back, stepping the world where layout
 * callbacks are involved. The parser tests run tables of markup against the expected visible text,
 * links and glyph styles. The default style sheet is set through a static call, so the test that
 * installs one also clears it.
 */
#include <memory>
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/RichTextMarkup.h"
#include "platform/canvas/RichTextStyleSheet.h"
#include "platform/canvas/Text.h"

namespace pf {
namespace {

class RichTextTest : public CanvasFixture {
 protected:
  // A label whose rectangle spans screen pixels (100, 100) to (500, 150), font size 20: ASCII
  // characters are 10 wide and lines 20 high, from the top edge down.
  RichText* Label(const std::string& text) {
    // The box is in screen pixels with y pointing up, so the first line of 20 high text occupies y
    // 130 to 150.
    auto* label = Box("label", canvasNode, {100, 100, 400, 50})->node()->AddComponent<RichText>();
    label->SetFontSize(20);
    label->SetText(text);
    return label;
  }
};

TEST_F(RichTextTest, ClicksFindTheLinkUnderThePoint) {
  RichText* label = Label("a <link=\"7\">bc</link> d");
  EXPECT_EQ(label->GetParsedText(), "a bc d");
  ASSERT_EQ(label->linkCount(), 1);
  struct Case {
    Vec2 screen;
    int link;
    const char* where;
  };
  // "a bc d" starts at x 100 with 10 per character: a is 100 to 110, the space 110 to 120, b 120
  // to 130 and c 130 to 140. The link therefore covers x 120 to 140 and y 130 to 150, and -1
  // stands for no link.
  const Case cases[] = {
      {{135, 140}, 0, "over c"},         {{125, 131}, 0, "over b"},
      {{105, 140}, -1, "over a"},        {{115, 140}, -1, "the space before the link"},
      {{145, 140}, -1, "after the link"}, {{135, 120}, -1, "below the line, inside the label"},
      {{700, 140}, -1, "outside the label"},
  };
  for (const Case& c : cases) EXPECT_EQ(label->FindIntersectingLink(c.screen, nullptr), c.link) << c.where;
  EXPECT_EQ(label->GetLinkID(0), "7");
  EXPECT_EQ(label->GetLinkText(0), "bc");
  // An index past the last link gives an empty id instead of failing.
  EXPECT_EQ(label->GetLinkID(1), "");

  // The left margin of 20 and the top margin of 10 put c at x 150 to 160 and y 120 to 140. The old
  // point (135, 140) no longer meets the link, while (155, 130) does.
  label->SetMargin({20, 10, 0, 0});  // the text moves right and down
  EXPECT_EQ(label->FindIntersectingLink({135, 140}, nullptr), -1);
  EXPECT_EQ(label->FindIntersectingLink({155, 130}, nullptr), 0);
}

TEST_F(RichTextTest, WrappedAndBrokenLinesStackDownwards) {
  RichText* label = Label("abc\n<size=40><link=\"big\">xy</link></size>");
  const std::vector<Rect> boxes = label->GetGlyphBoxes();
  // Six boxes for five visible letters: the line break has a box too, at index 3, so x is index 4
  // and y is index 5.
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[0], Rect(0, 30, 10, 20));
  // Boxes are relative to the label's lower left corner. In a 50 high label the first line takes y
  // 30 to 50, and the 40 high second line goes on down to -10, below the label's own rectangle.
  EXPECT_EQ(boxes[4], Rect(0, -10, 20, 40)) << "the second line is as high as its largest character";
  // In label coordinates this point is (25, 0), inside y's box, which spans x 20 to 40 and y -10
  // to 30.
  EXPECT_EQ(label->FindIntersectingLink({125, 100}, nullptr), 0);
  EXPECT_FLOAT_EQ(label->preferredHeight(), 60);

  // Forty characters of 10 fit in 400, so 45 need two lines of 20, which gives the height of 40.
  // Without wrapping there is one line again.
  label->SetText(std::string(45, 'w'));  // 450 wide in a 400 wide label
  EXPECT_FLOAT_EQ(label->preferredHeight(), 40);
  EXPECT_FLOAT_EQ(label->preferredWidth(), 450) << "the preferred width does not wrap";
  label->enableWordWrapping = false;
  EXPECT_FLOAT_EQ(label->preferredHeight(), 20);
}

TEST_F(RichTextTest, PreferredSizeIsTheGlyphMetricPlusTheMargins) {
  RichText* label = Label("42");
  label->SetFontSize(24);
  // The margins are left, top, right, bottom: 10 + 4 adds 14 to the width and 3 + 5 adds 8 to the
  // height.
  label->SetMargin({10, 3, 4, 5});
  EXPECT_FLOAT_EQ(label->preferredWidth(), Text::GlyphAdvance(U'4', 24) + Text::GlyphAdvance(U'2', 24) + 14);
  EXPECT_FLOAT_EQ(label->preferredHeight(), 24 + 8);
  label->SetText("<b>4</b><color=#FF0000>2</color>");
  // The two glyphs together are 24 wide at size 24, which is 12 each, and neither bold nor colour
  // changes that.
  EXPECT_FLOAT_EQ(label->preferredWidth(), 24 + 14) << "markup takes no room";
  // Empty text still keeps its horizontal margins, 10 + 4.
  label->SetText("");
  EXPECT_FLOAT_EQ(label->preferredWidth(), 14);
}

TEST_F(RichTextTest, NamedStylesWrapTheTextInTheSheetsTags) {
  // The entry without a "close" is dropped on its own; the sheet still loads and its other style
  // stays usable.
  auto sheet = RichTextStyleSheet::FromJson(nlohmann::json::parse(R"({
      "title": {"open": "<b><size=40>", "close": "</size></b>"},
      "broken": {"open": "<b>"}})"),
                                            "styles.json");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->GetStyle("broken"), nullptr) << "a style without closing tags is refused";
  RichText* label = Label("x");
  EXPECT_FALSE(label->SetTextStyle("title")) << "no default sheet yet";
  // Ownership passes to the default here, so the local pointer must not be used after this line.
  RichTextStyleSheet::SetDefaultStyleSheet(std::move(sheet));

  ASSERT_TRUE(label->SetTextStyle("title"));
  EXPECT_EQ(label->textStyle().name, "title");
  EXPECT_EQ(label->styledText(), "<b><size=40>x</size></b>");
  EXPECT_EQ(label->GetParsedText(), "x");
  ASSERT_EQ(label->glyphs().size(), 1u);
  // The size tag from the style wins over the label's own font size of 20.
  EXPECT_EQ(label->glyphs()[0].fontSize, 40);
  EXPECT_TRUE(HasStyle(label->glyphs()[0].fontStyle, FontStyles::Bold));

  EXPECT_FALSE(label->SetTextStyle("unknown"));
  EXPECT_EQ(label->textStyle().name, "title") << "an unknown style changes nothing";
  EXPECT_EQ(label->styledText(), "<b><size=40>x</size></b>");
  EXPECT_TRUE(label->SetTextStyle(RichTextStyleSheet::kNormal)) << "every sheet has Normal";
  EXPECT_EQ(label->styledText(), "x");
  // The default sheet outlives the label and the fixture. Left in place, it would break the
  // expectation above that a label finds no default sheet.
  RichTextStyleSheet::SetDefaultStyleSheet(nullptr);
}

TEST_F(RichTextTest, LayoutChangedCallbacksRunOnceInTheNextLayoutPass) {
  RichText* label = Label("0");
  // Lets the layout pass for the initial text go by before the callback is registered, so that the
  // count covers just the changes made below.
  world.Step(0.1f);
  int calls = 0;
  const int id = label->RegisterLayoutChangedCallback([&] { ++calls; });
  label->SetText("12");
  // Two changes before one step are merged into a single call.
  label->SetText("123");
  EXPECT_EQ(calls, 0) << "not while the text changes";
  world.Step(0.1f);
  EXPECT_EQ(calls, 1);
  // A step without a change in between must not repeat the call, and setting the same text again
  // does not count as a change.
  world.Step(0.1f);
  label->SetText("123");
  world.Step(0.1f);
  EXPECT_EQ(calls, 1) << "no change, no call";

  label->node()->SetActive(false);
  // The change made while the node is inactive is not lost: its call comes in the first step after
  // the node is active again.
  label->SetMargin({1, 0, 0, 0});
  world.Step(0.1f);
  EXPECT_EQ(calls, 1) << "a hidden label waits";
  label->node()->SetActive(true);
  world.Step(0.1f);
  EXPECT_EQ(calls, 2);

  label->UnregisterLayoutChangedCallback(id);
  label->SetText("4");
  world.Step(0.1f);
  EXPECT_EQ(calls, 2);
}

TEST_F(RichTextTest, ACallbackThatRewritesTheTextSettles) {
  // The red-dot counter pattern: the callback writes the text it shows, which calls it again
  // in the next pass, where it finds nothing to do.
  RichText* label = Label("");
  std::vector<std::string> seen;
  label->RegisterLayoutChangedCallback([&] {
    seen.push_back(label->text());
    // "5000" has 4 characters and is replaced by "99+". That has 3, so the condition holds on the
    // second call as well, but setting equal text is no change and the chain ends after two calls.
    if (label->text().size() > 2) label->SetText("99+");
  });
  label->SetText("5000");
  world.Frames(4);
  EXPECT_EQ(seen, (std::vector<std::string>{"5000", "99+"}));
}

TEST_F(RichTextTest, MalformedMarkupIsShownAsPlainTextAndNeverFails) {
  // The log count is taken before the label exists, so a message logged while the label is built
  // or its text parsed would show up in the comparison at the end.
  const size_t logs = world.Logs().size();
  RichText* label = Label("<link=\"x\">open");
  EXPECT_EQ(label->GetParsedText(), "<link=\"x\">open");
  EXPECT_EQ(label->linkCount(), 0);
  // The point lies over the first visible character, the "<" itself, and still finds no link
  // because the tag was never closed.
  EXPECT_EQ(label->FindIntersectingLink({105, 140}, nullptr), -1);
  EXPECT_EQ(world.Logs().size(), logs);
}

// Markup -> visible text and links, for well-formed and malformed input.
TEST(RichTextMarkupTest, VisibleTextAndLinks) {
  struct Case {
    const char* text;
    const char* visible;
    std::vector<std::pair<std::string, std::string>> links;  // id, text
  };
  // A tag takes effect only if it is known, has a valid value and is closed; otherwise its
  // characters stay visible. Names ignore case, and a ">" inside quotes does not end the tag. In
  // "<<b>x</b>" the first "<" is plain text and parsing resumes at the second. A closing link tag
  // pairs with the outer opening one, so an inner link tag becomes part of the outer link's text.
  // An invalid UTF-8 byte turns into the replacement character U+FFFD.
  const Case cases[] = {
      {"a <link=\"7\">bc</link> d", "a bc d", {{"7", "bc"}}},
      {"<link=x>one</link><link=\"\">two</link>", "onetwo", {{"x", "one"}, {"", "two"}}},
      {"<LINK=\"a>b\">c</Link>", "c", {{"a>b", "c"}}},
      {"<link=\"x\">open", "<link=\"x\">open", {}},
      {"<b>bold", "<b>bold", {}},
      {"a </b> b", "a </b> b", {}},
      {"<color=nope>x</color>", "<color=nope>x</color>", {}},
      {"<size=>x</size>", "<size=>x</size>", {}},
      {"<b=1>x</b>", "<b=1>x</b>", {}},
      {"<foo>x</foo>", "<foo>x</foo>", {}},
      {"1 < 2 > 0", "1 < 2 > 0", {}},
      {"<<b>x</b>", "<x", {}},
      {"<link=\"a\">x<link=\"b\">y</link>", "x<link=\"b\">y", {{"a", "x<link=\"b\">y"}}},
      {"<link=\"a\" extra>x</link>", "<link=\"a\" extra>x</link>", {}},
      {"\xFF<b></b>", "\xEF\xBF\xBD", {}},
  };
  for (const Case& c : cases) {
    const RichTextParse p = RichTextMarkup::Parse(c.text, {});
    EXPECT_EQ(p.visibleText, c.visible) << c.text;
    std::vector<std::pair<std::string, std::string>> links;
    for (const auto& l : p.links) links.emplace_back(l.id, l.text);
    EXPECT_EQ(links, c.links) << c.text;
  }
}

TEST(RichTextMarkupTest, TagsStyleTheCharactersTheyEnclose) {
  // The style of text outside all tags, and the starting point for relative sizes.
  const RichTextMarkup::Base base{20, FontStyles::Normal, Color::white()};
  struct Case {
    const char* text;
    float size;
    FontStyles style;
    Color color;
  };
  // Sizes start from the base of 20. 150% gives 30; +4 and then -2 inside it gives 20 + 4 - 2 =
  // 22; -40 would give -20 and is held at 0. A fourth hex pair is alpha, so 80 is 128 / 255. The
  // short form with just a hex colour is closed by the ordinary color tag, and the innermost
  // colour wins.
  const Case cases[] = {
      {"<b>x</b>", 20, FontStyles::Bold, Color::white()},
      {"<I><u>x</u></i>", 20, FontStyles::Italic | FontStyles::Underline, Color::white()},
      {"<s>x</s>", 20, FontStyles::Strikethrough, Color::white()},
      {"<size=40>x</size>", 40, FontStyles::Normal, Color::white()},
      {"<size=30px>x</size>", 30, FontStyles::Normal, Color::white()},
      {"<size=150%>x</size>", 30, FontStyles::Normal, Color::white()},
      {"<size=+4><size=-2>x</size></size>", 22, FontStyles::Normal, Color::white()},
      {"<size=-40>x</size>", 0, FontStyles::Normal, Color::white()},
      {"<color=#FF000080>x</color>", 20, FontStyles::Normal, Color(1, 0, 0, 128 / 255.0f)},
      {"<color=\"blue\">x</color>", 20, FontStyles::Normal, Color(0, 0, 1)},
      {"<#00FF00>x</color>", 20, FontStyles::Normal, Color(0, 1, 0)},
      {"<color=red><color=#0000FF>x</color></color>", 20, FontStyles::Normal, Color(0, 0, 1)},
  };
  for (const Case& c : cases) {
    const RichTextParse p = RichTextMarkup::Parse(c.text, base);
    // Must stop the test on a mismatch, because the lines below read the first glyph without
    // checking that there is one.
    ASSERT_EQ(p.visibleText, "x") << c.text;
    EXPECT_FLOAT_EQ(p.glyphs[0].fontSize, c.size) << c.text;
    EXPECT_EQ(p.glyphs[0].fontStyle, c.style) << c.text;
    EXPECT_EQ(p.glyphs[0].color, c.color) << c.text;
  }

  // Crossed tags each end where they are closed; the text after a closed tag is plain again.
  const RichTextParse crossed = RichTextMarkup::Parse("<b>x<i>y</b>z</i>w", base);
  ASSERT_EQ(crossed.visibleText, "xyzw");
  // x is inside b alone, y inside both tags, z inside i alone, and w comes after both have closed.
  const FontStyles expected[] = {FontStyles::Bold, FontStyles::Bold | FontStyles::Italic, FontStyles::Italic,
                                 FontStyles::Normal};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(crossed.glyphs[i].fontStyle, expected[i]) << i;
}

}  // namespace
}  // namespace pf
