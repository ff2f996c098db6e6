/*
 * Holds a label's text and style, and answers questions about its size, glyph boxes and links by
 * laying the characters out on demand. Setters that alter the content call Changed, which marks
 * the cached parse as stale and queues the label for a rebuild. Readers go through Parsed, which
 * parses again only when needed, and Layout, which breaks the glyphs into lines each time it is
 * called. Glyphs, line numbers and boxes share one index, so entry i in each describes the same
 * character.
 */
#include "platform/canvas/RichText.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/canvas/Text.h"

namespace pf {

void RichText::Changed() {
  parseDirty_ = true;
  layoutChangePending_ = true;
  SetLayoutDirty();
  CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void RichText::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Changed();
}

void RichText::SetFontSize(float size) {
  if (!std::isfinite(size)) return;
  size = std::max(0.0f, size);
  if (size == fontSize_) return;
  fontSize_ = size;
  Changed();
}

void RichText::SetFontStyle(FontStyles style) {
  if (style == fontStyle_) return;
  fontStyle_ = style;
  Changed();
}

void RichText::SetMargin(Vec4 margin) {
  if (margin == margin_) return;
  margin_ = margin;
  Changed();
}

void RichText::SetTextStyle(const RichTextStyleSheet::Style& style) {
  // The tags are compared too, so a style of the same name with other tags still takes effect.
  if (style.name == style_.name && style.openingTags == style_.openingTags && style.closingTags == style_.closingTags)
    return;
  style_ = style;
  Changed();
}

bool RichText::SetTextStyle(std::string_view name) {
  const auto& sheet = RichTextStyleSheet::defaultStyleSheet();
  const RichTextStyleSheet::Style* style = sheet ? sheet->GetStyle(name) : nullptr;
  if (!style) return false;
  SetTextStyle(*style);
  return true;
}

std::string RichText::styledText() const { return style_.openingTags + text_ + style_.closingTags; }

const RichTextParse& RichText::Parsed() const {
  // The colour is not set through a method here that calls Changed, so it is compared with the one
  // used for the last parse.
  if (parseDirty_ || parsedColor_ != color) {
    parsed_ = RichTextMarkup::Parse(styledText(), {fontSize_, fontStyle_, color});
    parsedColor_ = color;
    parseDirty_ = false;
  }
  return parsed_;
}

const std::string& RichText::GetParsedText() const { return Parsed().visibleText; }
const std::vector<RichTextGlyph>& RichText::glyphs() const { return Parsed().glyphs; }
int RichText::linkCount() const { return static_cast<int>(Parsed().links.size()); }

std::string RichText::GetLinkID(int index) const {
  const auto& links = Parsed().links;
  return index >= 0 && index < static_cast<int>(links.size()) ? links[static_cast<size_t>(index)].id : std::string();
}

std::string RichText::GetLinkText(int index) const {
  const auto& links = Parsed().links;
  return index >= 0 && index < static_cast<int>(links.size()) ? links[static_cast<size_t>(index)].text : std::string();
}

std::vector<RichText::Line> RichText::Layout(float maxWidth, std::vector<int>* lineOf, std::vector<float>* xOf) const {
  const auto& glyphs = Parsed().glyphs;
  std::vector<Line> lines;
  if (glyphs.empty()) return lines;
  lines.push_back({});
  for (const RichTextGlyph& g : glyphs) {
    if (g.codePoint == U'\n') {
      // A line break belongs to the line it ends and sits at that line's right end, which keeps
      // lineOf and xOf at one entry per glyph.
      if (lineOf) lineOf->push_back(static_cast<int>(lines.size()) - 1);
      if (xOf) xOf->push_back(lines.back().width);
      lines.push_back({});
      continue;
    }
    const float adv = Text::GlyphAdvance(g.codePoint, g.fontSize);
    // A character wider than maxWidth stays on a line that has no width yet, or it would leave an
    // empty line before it. With a maxWidth of 50 and advances of 20, the third character would
    // reach 60 and starts a new line.
    if (maxWidth > 0 && lines.back().width > 0 && lines.back().width + adv > maxWidth) lines.push_back({});
    Line& line = lines.back();
    if (lineOf) lineOf->push_back(static_cast<int>(lines.size()) - 1);
    if (xOf) xOf->push_back(line.width);
    line.width += adv;
    line.height = std::max(line.height, g.fontSize);
  }
  // Lines that hold nothing but a break still have height 0 here.
  for (Line& l : lines)
    if (l.height <= 0) l.height = fontSize_;
  return lines;
}

float RichText::innerWrapWidth() const {
  if (!enableWordWrapping) return 0;
  RectTransform* rt = rectTransform();
  if (!rt) return 0;
  return std::max(0.0f, rt->rect().width - margin_.x - margin_.z);
}

std::vector<Rect> RichText::GetGlyphBoxes() const {
  std::vector<int> lineOf;
  std::vector<float> xOf;
  const std::vector<Line> lines = Layout(innerWrapWidth(), &lineOf, &xOf);
  const Rect r = rectTransform() ? rectTransform()->rect() : Rect();
  std::vector<float> top(lines.size());
  float y = r.yMax() - margin_.y;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Lines go down from the top: with yMax 50, a top margin of 10 and heights 36 and 20, the tops
    // are 40 and 4.
    top[i] = y;
    y -= lines[i].height;
  }
  const auto& glyphs = Parsed().glyphs;
  std::vector<Rect> boxes;
  boxes.reserve(glyphs.size());
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const size_t line = static_cast<size_t>(lineOf[i]);
    const float w = glyphs[i].codePoint == U'\n' ? 0.0f : Text::GlyphAdvance(glyphs[i].codePoint, glyphs[i].fontSize);
    const float h = lines[line].height;
    boxes.emplace_back(r.xMin() + margin_.x + xOf[i], top[line] - h, w, h);
  }
  return boxes;
}

int RichText::FindIntersectingLink(Vec2 screenPoint, const Camera* camera) const {
  RectTransform* rt = rectTransform();
  if (!rt) return -1;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, local)) return -1;
  const auto& glyphs = Parsed().glyphs;
  const std::vector<Rect> boxes = GetGlyphBoxes();
  for (size_t i = 0; i < boxes.size(); ++i)
    if (glyphs[i].link >= 0 && boxes[i].Contains(local)) return glyphs[i].link;
  return -1;
}

float RichText::preferredWidth() const {
  float widest = 0;
  for (const Line& l : Layout(0)) widest = std::max(widest, l.width);
  return widest + margin_.x + margin_.z;
}

float RichText::preferredHeight() const {
  float height = 0;
  // Without glyphs there are no lines, so only the margins remain.
  for (const Line& l : Layout(innerWrapWidth())) height += l.height;
  return height + margin_.y + margin_.w;
}

void RichText::Rebuild(CanvasUpdate update) {
  if (update != CanvasUpdate::PostLayout || !layoutChangePending_) return;
  // Cleared before the callbacks run, so that a change made by one of them can set it again for
  // another pass.
  layoutChangePending_ = false;
  onLayoutChanged_.Invoke();
}

void RichText::OnEnable() {
  Graphic::OnEnable();
  // The callbacks run only from Rebuild, so a change still pending is queued again.
  if (layoutChangePending_) CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

}  // namespace pf
