/*
 * Sets a rich text's corner colours and starts number rolls on canvas and rich texts. The roll
 * overloads share one template that fills in the target, setter and start value; those with a
 * callback then add an onEnd, and NumberScroll::Start runs the result. Texts are held by reference
 * objects and looked up again at each use, because a roll goes on after the call and its text may
 * be destroyed meanwhile.
 */
#include "ui/extensions/TextExtension.h"

#include <memory>
#include <utility>

#include "foundation/utility/UT_Helper.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/Text.h"
#include "ui/extensions/NumberScroll.h"
#include "ui/widgets/QF_LuaCallback.h"

namespace hm {
namespace {

// The roll of a canvas text or a rich text label.
template <typename T>
NumberScroll::Roll TextRoll(T* text, uint32_t end, uint32_t start, float duration, float delay,
                            std::optional<NumberFormatType> format) {
  NumberScroll::Roll r;
  pf::Ref<T> target(text);
  r.target = pf::Ref<pf::Object>(text);
  r.setText = [target](const std::string& s) {
    if (T* t = target.Get()) t->SetText(s);
  };
  r.end = end;
  // The shown number is read now, before any delay. A label showing 50 with start 0 and end 100
  // rolls from 50; a start of 20 would roll from 20 whatever it shows.
  r.start = start != 0 ? start : UT_Helper::ParseUInt(text->text());
  r.duration = duration;
  r.delay = delay;
  r.format = format;
  return r;
}

}  // namespace

void TextExtension::SetColorGradient(pf::RichText* label, pf::Color topLeft, pf::Color topRight, pf::Color downLeft,
                                     pf::Color downRight) {
  if (label == nullptr) return;
  label->enableVertexGradient = true;
  label->colorGradient = {topLeft, topRight, downLeft, downRight};
  // The two fields above are assigned directly, so the label must be told to rebuild its vertices
  // for the colours to appear.
  label->SetVerticesDirty();
}

uint32_t TextExtension::SetNumberScroll(pf::Text* text, uint32_t uiEndValue, uint32_t uiStartValue, float fDuration,
                                        float fDelay) {
  if (text == nullptr) return 0;
  // A plain text has no number format, so its intermediate values are rounded rather than cut.
  return NumberScroll::Start(TextRoll(text, uiEndValue, uiStartValue, fDuration, fDelay, std::nullopt));
}

uint32_t TextExtension::SetNumberScroll(pf::RichText* label, uint32_t uiEndValue, uint32_t uiStartValue,
                                        float fDuration, float fDelay, std::optional<NumberFormatType> format) {
  if (label == nullptr) return 0;
  return NumberScroll::Start(TextRoll(label, uiEndValue, uiStartValue, fDuration, fDelay, format));
}

// This overload ends with a Lua call. An empty callback leaves onEnd unset, and the roll then
// behaves like the overload without one.
uint32_t TextExtension::SetNumberScroll(pf::RichText* label, uint32_t uiEndValue, uint32_t uiStartValue,
                                        float fDuration, float fDelay, std::optional<NumberFormatType> format,
                                        pf::LuaFunction callback, pf::LuaVarArgs args) {
  if (label == nullptr) return 0;
  NumberScroll::Roll r = TextRoll(label, uiEndValue, uiStartValue, fDuration, fDelay, format);
  if (callback) {
    // The wrapper is shared because onEnd is a std::function, which must be copyable; its copies
    // all use the same Lua callback and arguments.
    auto cb = std::make_shared<QF_LuaCallback>(std::move(callback), std::move(args));
    pf::Ref<pf::RichText> target(label);
    r.onEnd = [cb, target] {
      // The label is passed at call time, ahead of the stored arguments, and a label destroyed by
      // then means no call.
      if (pf::RichText* t = target.Get()) cb->Package(t);
    };
  }
  return NumberScroll::Start(std::move(r));
}

// The native counterpart of the Lua overload: the callback and its arguments move into onEnd,
// which owns them until the roll is gone.
uint32_t TextExtension::SetNumberScroll(pf::RichText* label, uint32_t uiEndValue, uint32_t uiStartValue,
                                        float fDuration, float fDelay, std::optional<NumberFormatType> format,
                                        NativeCallback callback, std::vector<std::any> args) {
  if (label == nullptr) return 0;
  NumberScroll::Roll r = TextRoll(label, uiEndValue, uiStartValue, fDuration, fDelay, format);
  if (callback) {
    pf::Ref<pf::RichText> target(label);
    r.onEnd = [callback = std::move(callback), args = std::move(args), target] {
      pf::RichText* t = target.Get();
      if (t == nullptr) return;
      // A new list is built for the call and the captured arguments stay unchanged. Arguments {7}
      // arrive as {label, 7}, so the receiver finds its own first argument at index 1.
      std::vector<std::any> packed;
      packed.reserve(args.size() + 1);
      // Stored as a pf::RichText*, which is the exact type that std::any_cast must name to read
      // it.
      packed.emplace_back(t);
      packed.insert(packed.end(), args.begin(), args.end());
      callback(packed);
    };
  }
  return NumberScroll::Start(std::move(r));
}

}  // namespace hm
