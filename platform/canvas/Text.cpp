/*
 * Measures text by walking its code points and adding up advances, without any font data. The
 * setters mark the layout dirty when a value that affects size changes, and the preferred sizes
 * are computed afresh from the current fields on each call. Every measurement ends in the static
 * Measure.
 */
#include "platform/canvas/Text.h"

#include <algorithm>
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Codec.h"

namespace pf {
namespace {

// Decodes UTF-8; invalid bytes count as one replacement character each.
std::vector<char32_t> Decode(std::string_view s) {
  std::vector<char32_t> out;
  // The loop has no increment because Next moves i past what it read.
  for (size_t i = 0; i < s.size();) out.push_back(Utf8Codec::Next(s, i).value_or(Utf8Codec::kReplacement));
  return out;
}

}  // namespace

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  SetLayoutDirty();
}

void Text::SetFontSize(int size) {
  if (size == fontSize_) return;
  fontSize_ = std::max(0, size);
  SetLayoutDirty();
}

void Text::SetLineSpacing(float spacing) {
  if (spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  SetLayoutDirty();
}

float Text::GlyphAdvance(char32_t codePoint, int fontSize) { return GlyphAdvance(codePoint, static_cast<float>(fontSize)); }

// At size 14, a Latin letter advances 7 and a CJK character 14.
float Text::GlyphAdvance(char32_t codePoint, float fontSize) { return (codePoint < 0x1100 ? 0.5f : 1.0f) * fontSize; }

Vec2 Text::MeasureText(float maxWidth) const {
  return Measure(text_, static_cast<float>(fontSize_), lineSpacing_, richText, maxWidth);
}

Vec2 Text::Measure(std::string_view text, float fontSize, float lineSpacing, bool richText, float maxWidth) {
  if (text.empty()) return {};
  const float lineHeight = fontSize * lineSpacing;
  float widest = 0, line = 0;
  int lines = 1;
  bool inTag = false;
  for (char32_t cp : Decode(text)) {
    if (richText) {
      // Markup is filtered before line breaks are looked at, so a newline inside a tag adds no
      // line.
      if (cp == U'<') {
        inTag = true;
        continue;
      }
      if (inTag) {
        if (cp == U'>') inTag = false;
        continue;
      }
    }
    if (cp == U'\n') {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
      continue;
    }
    const float adv = GlyphAdvance(cp, fontSize);
    // Requiring line > 0 keeps at least one glyph on each line, even one wider than maxWidth. At
    // size 10 and width 12, "abc" breaks before "c" (10 + 5 > 12), giving two lines and a width of
    // 10.
    if (maxWidth > 0 && line > 0 && line + adv > maxWidth) {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
    }
    line += adv;
  }
  widest = std::max(widest, line);
  return {widest, lines * lineHeight};
}

float Text::preferredWidth() const { return MeasureText(0).x; }

float Text::preferredHeight() const {
  // Zero means no wrapping, which also covers a label without a rectangle.
  float wrap = 0;
  if (horizontalOverflow == HorizontalWrapMode::Wrap) {
    if (RectTransform* rt = rectTransform()) wrap = rt->rect().width;
  }
  return MeasureText(wrap).y;
}

}  // namespace pf
