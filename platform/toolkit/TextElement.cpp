/*
 * Text, image and button controls. Each constructor adds its own style class after its base's, so
 * a Label carries both tk-text-element and tk-label. Setters ignore an unchanged value and
 * otherwise mark the element dirty. Text is sized by MeasureContent, which hands over to
 * MeasureTextSize.
 */
#include "platform/toolkit/TextElement.h"

#include <cmath>

#include "platform/canvas/Text.h"
#include "platform/engine/Texture2D.h"

namespace pf::tk {

std::string ControlClass(std::string_view block, std::string_view element) {
  std::string s(kControlPrefix);
  s += '-';
  s += block;
  if (!element.empty()) {
    s += "__";
    s += element;
  }
  return s;
}

TextElement::TextElement(std::string text) : text_(std::move(text)) { AddToClassList(ControlClass("text-element")); }

void TextElement::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  MarkLayoutDirty();
  MarkDirtyRepaint();
}

void TextElement::SetEnableRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  MarkLayoutDirty();
}

Vec2 TextElement::MeasureTextSize(std::string_view text, float width, MeasureMode widthMode, float height,
                                  MeasureMode heightMode) const {
  const float fontSize = resolvedStyle().fontSize();
  // Text::Measure gets 0 for no wrapping; a NaN width counts as unset whatever the mode.
  const float wrap = widthMode == MeasureMode::Undefined || std::isnan(width) ? 0.0f : width;
  Vec2 size = Text::Measure(text, fontSize, 1.0f, richText_, wrap);
  if (widthMode == MeasureMode::Exactly) size.x = width;
  // Exactly replaces the measured height, AtMost only caps it: 30 measured against a limit of 20
  // gives 20.
  if (heightMode == MeasureMode::Exactly) size.y = height;
  else if (heightMode == MeasureMode::AtMost && !std::isnan(height)) size.y = std::min(size.y, height);
  return size;
}

Vec2 TextElement::MeasureContent(float width, float height) const {
  return MeasureTextSize(text_, width, std::isnan(width) ? MeasureMode::Undefined : MeasureMode::AtMost, height,
                         MeasureMode::Undefined);
}

Label::Label(std::string text) : TextElement(std::move(text)) { AddToClassList(ControlClass("label")); }

Image::Image() { AddToClassList(ControlClass("image")); }

void Image::SetImage(std::shared_ptr<Texture2D> texture) {
  // Compares pointers, so new pixels in the same texture ask for no repaint here.
  if (texture == image_) return;
  image_ = std::move(texture);
  MarkDirtyRepaint();
}

Button::Button(std::function<void()> clickEvent) {
  AddToClassList(ControlClass("button"));
  focusable = true;
  if (clickEvent) clicked.Add(std::move(clickEvent));
  // The clicked list is read at click time, so callbacks added later run too; a disabled button
  // runs none.
  RegisterCallback<ClickEvent>([this](ClickEvent&) {
    if (enabledInHierarchy()) clicked.Invoke();
  });
}

}  // namespace pf::tk
