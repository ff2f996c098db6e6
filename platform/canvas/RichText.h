#pragma once
// A rich text label: text with inline markup (RichTextMarkup: links, colours, bold, sizes),
// named styles from the default style sheet, margins and a four-corner colour gradient.
// Nothing is drawn; the characters are laid out with Text's glyph metric so that sizes, glyph
// boxes and link hits can be read:
//   - characters run from the rectangle's upper left corner inset by the margins (left, top,
//     right, bottom); each advances Text::GlyphAdvance at its own font size;
//   - a line is as high as its largest character (the label's font size when empty); "\n"
//     breaks lines, and with enableWordWrapping a character that would pass the inner width
//     starts a new line;
//   - the preferred width is the widest line plus the left and right margins, the preferred
//     height the lines wrapped at the rectangle's width plus the top and bottom margins.
// enableAutoSizing is kept as a setting; sizes use fontSize. A change of text, style, font
// size, font style or margins runs the layout-changed callbacks once, in the next layout pass
// (the canvas update).
//
// Prefab type "RichText": the Graphic fields, "text", "fontSize", "fontStyle" (flags, or
// "Normal", "Bold", "Italic", "Underline", "Strikethrough"), "enableAutoSizing",
// "enableWordWrapping", "margin" ([left, top, right, bottom]), "enableVertexGradient",
// "colorGradient" ([topLeft, topRight, bottomLeft, bottomRight] colours).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/LayoutInterfaces.h"
#include "platform/canvas/RichTextMarkup.h"
#include "platform/canvas/RichTextStyleSheet.h"
#include "platform/core/UIEvent.h"

namespace pf {

struct VertexGradient {
  Color topLeft = Color::white();
  Color topRight = Color::white();
  Color bottomLeft = Color::white();
  Color bottomRight = Color::white();
  bool operator==(const VertexGradient&) const = default;
};

class RichText : public Graphic, public ILayoutElement, public ICanvasElement {
 public:
  bool enableAutoSizing = false;
  bool enableWordWrapping = true;
  bool enableVertexGradient = false;
  VertexGradient colorGradient;

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  float fontSize() const { return fontSize_; }
  // Below 0 counts as 0.
  void SetFontSize(float size);
  FontStyles fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyles style);
  // (left, top, right, bottom).
  Vec4 margin() const { return margin_; }
  void SetMargin(Vec4 margin);

  // The style around the text ("Normal", no tags, at first).
  const RichTextStyleSheet::Style& textStyle() const { return style_; }
  void SetTextStyle(const RichTextStyleSheet::Style& style);
  // The named style of the default sheet; false, and nothing changes, without a sheet or style.
  bool SetTextStyle(std::string_view name);
  // The style's opening tags, the text and its closing tags: what the markup parser reads.
  std::string styledText() const;

  // The characters shown, without markup.
  const std::string& GetParsedText() const;
  const std::vector<RichTextGlyph>& glyphs() const;
  int linkCount() const;
  // Empty for an index outside 0..linkCount()-1.
  std::string GetLinkID(int index) const;
  std::string GetLinkText(int index) const;
  // One box per character in the rectangle's local space (a line break has an empty box).
  std::vector<Rect> GetGlyphBoxes() const;
  // The link whose characters' boxes hold the screen point (seen through the camera, null for
  // an overlay canvas), or -1.
  int FindIntersectingLink(Vec2 screenPoint, const Camera* camera) const;

  float preferredWidth() const override;
  float preferredHeight() const override;

  int RegisterLayoutChangedCallback(std::function<void()> fn) { return onLayoutChanged_.AddListener(std::move(fn)); }
  void UnregisterLayoutChangedCallback(int id) { onLayoutChanged_.RemoveListener(id); }

  // The post-layout step: runs the layout-changed callbacks after a change.
  void Rebuild(CanvasUpdate update) override;
  void OnEnable() override;

 private:
  friend class CanvasTypes;  // registers the private fields
  struct Line {
    float width = 0;
    float height = 0;
  };
  // Changed layout inputs: parse again, and queue the callbacks for the next layout pass.
  void Changed();
  const RichTextParse& Parsed() const;
  // Line of each glyph and the lines, wrapping at maxWidth (<= 0: no wrap).
  std::vector<Line> Layout(float maxWidth, std::vector<int>* lineOf = nullptr, std::vector<float>* xOf = nullptr) const;
  float innerWrapWidth() const;

  std::string text_;
  float fontSize_ = 36;
  FontStyles fontStyle_ = FontStyles::Normal;
  Vec4 margin_;
  RichTextStyleSheet::Style style_{RichTextStyleSheet::kNormal, {}, {}};
  bool layoutChangePending_ = false;
  UIEvent<> onLayoutChanged_;

  mutable RichTextParse parsed_;
  mutable bool parseDirty_ = true;
  mutable Color parsedColor_;
};

}  // namespace pf
