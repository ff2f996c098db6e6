#pragma once
// A label. Without fonts, sizes come from a fixed glyph metric:
//   a code point below U+1100 advances 0.5 x fontSize, one from U+1100 on (CJK, Hangul,
//   full-width forms) 1.0 x fontSize; a line is fontSize x lineSpacing high; "\n" breaks
//   lines; with richText, markup between '<' and '>' takes no room.
// The preferred width is the widest line; the preferred height wraps at the rectangle's width
// when horizontalOverflow is Wrap.
#include <string>
#include <string_view>

#include "platform/canvas/Graphic.h"
#include "platform/canvas/LayoutInterfaces.h"

namespace pf {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

class Text : public Graphic, public ILayoutElement {
 public:
  enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
  enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool richText = true;

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing);

  // Advance of one code point under the metric above.
  static float GlyphAdvance(char32_t codePoint, int fontSize);
  static float GlyphAdvance(char32_t codePoint, float fontSize);
  // Width of the widest line, and the height of the lines wrapped at maxWidth (<= 0: no wrap).
  Vec2 MeasureText(float maxWidth) const;
  // The same metric for any text, without a Text (the toolkit measures with it too).
  static Vec2 Measure(std::string_view text, float fontSize, float lineSpacing, bool richText, float maxWidth);

  float preferredWidth() const override;
  float preferredHeight() const override;

 private:
  friend class CanvasTypes;  // registers the private fields
  std::string text_;
  int fontSize_ = 14;
  float lineSpacing_ = 1.0f;
};

}  // namespace pf
