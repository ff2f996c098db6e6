#pragma once
// Style values of the toolkit: lengths in px or percent, the keyword states, the enumerations
// of the layout properties, the transform values and the wrappers that carry a value or a
// keyword. `StyleData` is the one stored form of any property's value; `StyleProperty` names
// the properties an inline style or a style sheet can set.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Math.h"
#include "platform/tween/Easing.h"

namespace pf {
class Texture2D;
}

namespace pf::tk {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Undefined: not set here (a style sheet or the initial value applies). Null: the value holds.
enum class StyleKeyword { Undefined = 0, Null, Auto, None, Initial };

enum class LengthUnit { Pixel = 0, Percent };

struct Length {
  float value = 0;
  LengthUnit unit = LengthUnit::Pixel;
  constexpr Length() = default;
  constexpr Length(float v, LengthUnit u = LengthUnit::Pixel) : value(v), unit(u) {}
  static constexpr Length Percent(float v) { return {v, LengthUnit::Percent}; }
  bool operator==(const Length&) const = default;
};

enum class DisplayStyle { Flex = 0, None };
enum class Visibility { Visible = 0, Hidden };
enum class Position { Relative = 0, Absolute };
enum class FlexDirection { Column = 0, ColumnReverse, Row, RowReverse };
enum class Wrap { NoWrap = 0, Wrap, WrapReverse };
enum class Align { Auto = 0, FlexStart, Center, FlexEnd, Stretch };
enum class Justify { FlexStart = 0, Center, FlexEnd, SpaceBetween, SpaceAround };

enum class AngleUnit { Degree = 0, Gradian, Radian, Turn };
struct Angle {
  float value = 0;
  AngleUnit unit = AngleUnit::Degree;
  constexpr Angle() = default;
  constexpr Angle(float v, AngleUnit u = AngleUnit::Degree) : value(v), unit(u) {}
  float ToDegrees() const;
  bool operator==(const Angle&) const = default;
};

// Offset of the element from its laid-out place (the position offset of the list).
struct Translate {
  Length x, y;
  float z = 0;
  bool operator==(const Translate&) const = default;
};
struct Rotate {
  Angle angle;
  bool operator==(const Rotate&) const = default;
};
struct Scale {
  Vec3 value{1, 1, 1};
  bool operator==(const Scale& o) const { return value == o.value; }
};

// A background image: a texture (shared with whoever loaded it) or nothing.
struct Background {
  std::shared_ptr<Texture2D> texture;
  static Background FromTexture2D(std::shared_ptr<Texture2D> t) { return {std::move(t)}; }
  bool operator==(const Background& o) const { return texture == o.texture; }
};

// A value or a keyword. Assigning a value makes the keyword Null.
template <typename T>
struct StyleValue {
  T value{};
  StyleKeyword keyword = StyleKeyword::Undefined;
  StyleValue() = default;
  StyleValue(T v) : value(std::move(v)), keyword(StyleKeyword::Null) {}
  StyleValue(StyleKeyword k) : keyword(k) {}
  bool operator==(const StyleValue&) const = default;
};

struct StyleLength : StyleValue<Length> {
  using StyleValue::StyleValue;
  StyleLength(float px) : StyleValue(Length(px)) {}
};
using StyleFloat = StyleValue<float>;
using StyleInt = StyleValue<int>;
using StyleColor = StyleValue<Color>;
using StyleDisplay = StyleValue<DisplayStyle>;
using StyleBackground = StyleValue<Background>;
using StyleTranslate = StyleValue<Translate>;
using StyleRotate = StyleValue<Rotate>;
using StyleScale = StyleValue<Scale>;
template <typename E>
using StyleEnum = StyleValue<E>;

// Time of a transition entry, in seconds.
struct TimeValue {
  float seconds = 0;
  bool operator==(const TimeValue&) const = default;
};

enum class StyleProperty {
  Display, Visibility, Position, Width, Height, Top, Left, Right, Bottom,
  MarginLeft, MarginTop, MarginRight, MarginBottom,
  PaddingLeft, PaddingTop, PaddingRight, PaddingBottom,
  FlexDirection, FlexWrap, FlexGrow, AlignItems, JustifyContent,
  FontSize, Color, BackgroundColor, BackgroundImage, Opacity,
  Translate, Rotate, Scale,
  TransitionProperty, TransitionDuration, TransitionDelay, TransitionTimingFunction,
  Count
};
inline constexpr int kStylePropertyCount = static_cast<int>(StyleProperty::Count);

// The style-sheet name of a property ("width", "margin-left", "background-color").
std::string_view StylePropertyName(StyleProperty p);
std::optional<StyleProperty> StylePropertyByName(std::string_view name);
// Properties whose value a transition can interpolate.
bool IsAnimatable(StyleProperty p);

// One property's value in stored form. Which members matter depends on the property:
// lengths use length, enumerations number (the enum's value), floats number, colours colour,
// the background image background, transforms translate/angle/scale, transitions names/times/
// eases.
struct StyleData {
  StyleKeyword keyword = StyleKeyword::Undefined;
  Length length;
  float number = 0;
  Color color;
  Background background;
  pf::tk::Translate translate;
  Angle angle;
  Vec3 scale{1, 1, 1};
  std::vector<std::string> names;
  std::vector<float> times;
  std::vector<Ease> eases;

  bool set() const { return keyword != StyleKeyword::Undefined; }
  bool operator==(const StyleData& o) const;
};

// The value a property has where nothing sets it.
const StyleData& InitialStyle(StyleProperty p);
// Interpolates two values of an animatable property (t in 0..1).
StyleData LerpStyle(StyleProperty p, const StyleData& a, const StyleData& b, float t);

// Parses a style-sheet value: a number (px), "12px", "50%", "auto", "none", "initial",
// an enumeration's name ("row", "flex-start", "absolute"), a colour ("#RRGGBB[AA]"), a texture
// key for background-image, "10px 20%" for translate, "45deg" for rotate, "1.5" or
// [x, y] for scale, a list of names / times ("0.2s", "100ms") / eases for the transitions.
// False on a bad value (why goes to `error`).
bool ParseStyleValue(StyleProperty p, const nlohmann::json& value, StyleData& out, std::string& error);

// Stored form of the typed values (and back).
StyleData ToData(const StyleLength& v);
StyleData ToData(const StyleFloat& v);
StyleData ToData(const StyleColor& v);
StyleData ToData(const StyleBackground& v);
StyleData ToData(const StyleTranslate& v);
StyleData ToData(const StyleRotate& v);
StyleData ToData(const StyleScale& v);
template <typename E>
  requires std::is_enum_v<E>
StyleData ToData(const StyleValue<E>& v) {
  StyleData d;
  d.keyword = v.keyword;
  d.number = static_cast<float>(static_cast<int>(v.value));
  return d;
}

}  // namespace pf::tk
