#pragma once
// Elements that show text, an image, or take a click: BindableElement (a binding path),
// TextElement (text measured with the canvas glyph metric), Label, Image and Button.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/VisualElement.h"

namespace pf {
class Texture2D;
}

namespace pf::tk {

// The toolkit's control prefix: style classes of the controls' parts are built from it
// ("tk-slider__dragger").
inline constexpr std::string_view kControlPrefix = "tk";
std::string ControlClass(std::string_view block, std::string_view element = {});

// Callbacks added and removed by id (the clicked list of a button, a scroller's value change).
template <typename... Args>
class Delegate {
 public:
  int Add(std::function<void(Args...)> fn) {
    items_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void Remove(int id) { std::erase_if(items_, [&](const auto& i) { return i.first == id; }); }
  void Clear() { items_.clear(); }
  int count() const { return static_cast<int>(items_.size()); }
  void Invoke(Args... args) const {
    auto copy = items_;
    for (auto& [id, fn] : copy) fn(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> items_;
  int next_ = 1;
};

class BindableElement : public VisualElement {
 public:
  std::string_view typeName() const override { return "BindableElement"; }
  std::string bindingPath;
};

enum class MeasureMode { Undefined = 0, Exactly, AtMost };

class TextElement : public BindableElement {
 public:
  explicit TextElement(std::string text = {});
  std::string_view typeName() const override { return "TextElement"; }

  const std::string& text() const { return text_; }
  virtual void SetText(std::string text);
  // Markup between '<' and '>' takes no room when on (the game's labels turn it on).
  bool enableRichText() const { return richText_; }
  void SetEnableRichText(bool on);

  // Size of a text in this element's font size, by the canvas glyph metric: Undefined width
  // measures without wrapping; Exactly and AtMost wrap at width (Exactly reports width).
  Vec2 MeasureTextSize(std::string_view text, float width, MeasureMode widthMode, float height,
                       MeasureMode heightMode) const;

  bool measuresText() const override { return true; }
  Vec2 MeasureContent(float width, float height) const override;

 private:
  std::string text_;
  bool richText_ = false;
};

class Label : public TextElement {
 public:
  explicit Label(std::string text = {});
  std::string_view typeName() const override { return "Label"; }
};

enum class ScaleMode { StretchToFill = 0, ScaleAndCrop, ScaleToFit };

class Image : public VisualElement {
 public:
  Image();
  std::string_view typeName() const override { return "Image"; }
  std::shared_ptr<Texture2D> image() const { return image_; }
  void SetImage(std::shared_ptr<Texture2D> texture);
  Rect uv{0, 0, 1, 1};
  Color tintColor = Color::white();
  pf::tk::ScaleMode scaleMode = pf::tk::ScaleMode::ScaleToFit;

 private:
  std::shared_ptr<Texture2D> image_;
};

class Button : public TextElement {
 public:
  explicit Button(std::function<void()> clickEvent = {});
  std::string_view typeName() const override { return "Button"; }
  // Runs on each click of the button (a pointer pressed and released on it).
  Delegate<> clicked;
};

}  // namespace pf::tk
