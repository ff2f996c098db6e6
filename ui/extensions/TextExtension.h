#pragma once
// Texts for Lua: the rich text label's four-corner colour gradient and the number rolls of a
// canvas text or a rich text label (see NumberScroll). A start of 0 starts from the number the
// text shows (UT_Helper::ParseUInt; a text that does not parse counts as 0). Each returns the
// roll's routine id, or 0 when start equals end (the end text is set at once, no callback).
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/lua/LuaStack.h"
#include "ui/helper/UIHelper.h"

namespace pf {
class RichText;
class Text;
}  // namespace pf

namespace hm {

class TextExtension {
 public:
  // Turns the label's vertex gradient on with the four corner colours.
  static void SetColorGradient(pf::RichText* label, pf::Color topLeft, pf::Color topRight, pf::Color downLeft,
                               pf::Color downRight);

  static uint32_t SetNumberScroll(pf::Text* text, uint32_t uiEndValue, uint32_t uiStartValue, float fDuration,
                                  float fDelay);
  static uint32_t SetNumberScroll(pf::RichText* label, uint32_t uiEndValue, uint32_t uiStartValue, float fDuration,
                                  float fDelay, std::optional<NumberFormatType> format = std::nullopt);
  // At the end: callback(label, args...).
  static uint32_t SetNumberScroll(pf::RichText* label, uint32_t uiEndValue, uint32_t uiStartValue, float fDuration,
                                  float fDelay, std::optional<NumberFormatType> format, pf::LuaFunction callback,
                                  pf::LuaVarArgs args);
  // At the end: callback({label, args...}).
  using NativeCallback = std::function<void(const std::vector<std::any>&)>;
  static uint32_t SetNumberScroll(pf::RichText* label, uint32_t uiEndValue, uint32_t uiStartValue, float fDuration,
                                  float fDelay, std::optional<NumberFormatType> format, NativeCallback callback,
                                  std::vector<std::any> args);
};

}  // namespace hm
