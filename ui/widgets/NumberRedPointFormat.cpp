/*
 * Turns the text put into the red dot's label into a count with matching margins. Awake finds the
 * two parts, measures the background, sets up the layout and registers FormatRed for the label's
 * layout changes. After that, changing the label's text is enough to trigger formatting. FormatRed
 * writes its result back into the label it reads, and lastFormatStr stops the work once the text
 * no longer changes.
 */
#include "ui/widgets/NumberRedPointFormat.h"

#include <charconv>
#include <cstdint>

#include "platform/canvas/ContentSizeFitter.h"
#include "platform/canvas/HorizontalLayoutGroup.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace hm {
namespace {

enum class Count { NotInteger, Small, Tens, Many };

// The row of the counter table for a text, and the number shown for the small row.
Count Classify(const std::string& text, int64_t& shown) {
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is skipped by hand
  // and "+7" counts as 7.
  if (first != last && *first == '+') ++first;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(first, last, n);
  // Parsing stops at the first character that is not a digit, so "12a" and "3.5" fail the end
  // check, while "" and "+" fail the empty check.
  if (first == last || end != last) return Count::NotInteger;
  // Digits beyond 64 bits: count by the sign.
  if (ec == std::errc::result_out_of_range) n = *first == '-' ? -1 : 100;
  else if (ec != std::errc()) return Count::NotInteger;
  // 2147483648 becomes 100 and lands in Many; on the next line -3 becomes 0 and lands in Small.
  if (n > INT32_MAX) n = 100;
  if (n < 0) n = 0;
  shown = n;
  if (n < 10) return Count::Small;
  if (n < 100) return Count::Tens;
  return Count::Many;
}

}  // namespace

void NumberRedPointFormat::Awake() {
  pf::Node* n = node();
  if (!n) return;
  if (!bg) bg = n->GetComponent<pf::Image>();
  if (!bg) pf::Log::Error("[NumberRedPointFormat] 没找到红点背景");
  if (!numTxt) numTxt = n->GetComponentInChildren<pf::RichText>(true);
  if (!numTxt) pf::Log::Error("[NumberRedPointFormat] 没找到红点文本");
  pf::Image* image = bg.Get();
  pf::RichText* text = numTxt.Get();
  if (!image || !text) return;

  image->type = pf::Image::Type::Sliced;
  // The native size is set before measuring, so baseBgWidth is the width before the fitter below
  // stretches the background.
  image->SetNativeSize();
  if (auto* rt = image->rectTransform()) baseBgWidth = rt->rect().width;

  text->SetText("");
  text->SetTextStyle(pf::RichTextStyleSheet::Style{pf::RichTextStyleSheet::kNormal, {}, {}});
  text->enableAutoSizing = false;
  text->SetFontStyle(pf::FontStyles::Normal);
  text->SetFontSize(fontSize);
  text->color = fontColorStr;

  pf::Node* bgNode = image->node();
  auto* group = bgNode->GetComponent<pf::HorizontalLayoutGroup>();
  if (!group) group = bgNode->AddComponent<pf::HorizontalLayoutGroup>();
  group->childForceExpandWidth = true;
  group->childForceExpandHeight = false;
  group->childControlWidth = true;
  group->childControlHeight = false;
  group->childAlignment = pf::TextAnchor::MiddleCenter;
  auto* fitter = bgNode->GetComponent<pf::ContentSizeFitter>();
  if (!fitter) fitter = bgNode->AddComponent<pf::ContentSizeFitter>();
  fitter->horizontalFit = pf::ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = pf::ContentSizeFitter::FitMode::Unconstrained;

  // Registered after the setup, so that clearing the text above does not already run FormatRed.
  callbackId_ = text->RegisterLayoutChangedCallback([this] { FormatRed(); });
}

void NumberRedPointFormat::OnDestroy() {
  // The id is still -1 when Awake returned before registering.
  if (pf::RichText* text = numTxt.Get(); text && callbackId_ >= 0) text->UnregisterLayoutChangedCallback(callbackId_);
  callbackId_ = -1;
}

void NumberRedPointFormat::FormatRed() {
  pf::RichText* text = numTxt.Get();
  if (!text) return;
  const std::string current = text->text();
  if (current == lastFormatStr) return;
  lastFormatStr = current;
  // Half the dot's width less 1: a base width of 40 gives 19, and with an extra right margin of 6
  // the widest layout gets 19 on the left and 13 on the right.
  const float b = baseBgWidth / 2 - 1;
  pf::Vec4 m = text->margin();
  int64_t shown = 0;
  switch (Classify(current, shown)) {
    case Count::NotInteger:
      m.x = b;
      m.z = b - extraTxtRightMargin;
      text->SetMargin(m);
      break;
    case Count::Small:
      m.x = 0;
      m.z = 0;
      text->SetMargin(m);
      text->SetText(std::to_string(shown));
      break;
    case Count::Tens:
      m.x = b;
      m.z = b;
      text->SetMargin(m);
      text->SetText(std::to_string(shown));
      break;
    case Count::Many:
      m.x = b;
      m.z = b - extraTxtRightMargin;
      text->SetMargin(m);
      // If this change calls FormatRed again, "99+" is classified as NotInteger, which sets the
      // same margins and leaves the text alone, so the result settles.
      text->SetText(MaxNumStr);
      break;
  }
}

}  // namespace hm
