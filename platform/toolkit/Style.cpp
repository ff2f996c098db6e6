/*
 * Turns style-sheet JSON and typed style values into StyleData, and supplies the names, initial
 * values and interpolation of the style properties. KindOf sorts a property into a Kind, and that
 * Kind steers both ParseStyleValue, which picks the grammar and the StyleData member to fill, and
 * LerpStyle, which picks the member to blend. Lookups by name go through tables whose positions
 * must match the enumerators in Style.h. The keyword initial is only recorded here, not replaced
 * by the value from InitialStyle.
 */
#include "platform/toolkit/Style.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/engine/Texture2D.h"

namespace pf::tk {
namespace {

using Json = nlohmann::json;
using P = StyleProperty;

// Indexed by the numeric value of StyleProperty, so the order must follow that enum exactly.
// StylePropertyByName turns a position straight back into an enumerator, and a swapped pair would
// send values to the wrong property. Width, for example, is 3 in both places.
constexpr std::array<std::string_view, kStylePropertyCount> kNames = {
    "display", "visibility", "position", "width", "height", "top", "left", "right", "bottom",
    "margin-left", "margin-top", "margin-right", "margin-bottom",
    "padding-left", "padding-top", "padding-right", "padding-bottom",
    "flex-direction", "flex-wrap", "flex-grow", "align-items", "justify-content",
    "font-size", "color", "background-color", "background-image", "opacity",
    "translate", "rotate", "scale",
    "transition-property", "transition-duration", "transition-delay", "transition-timing-function"};

// The value grammars. Several properties share one, so a new property with a familiar kind of
// value needs a case in KindOf but no new parsing or blending code.
enum class Kind { Length, Enum, Number, Color, Image, Translate, Rotate, Scale, Names, Times, Eases };

Kind KindOf(P p) {
  switch (p) {
    case P::Display: case P::Visibility: case P::Position: case P::FlexDirection: case P::FlexWrap:
    case P::AlignItems: case P::JustifyContent:
      return Kind::Enum;
    case P::FlexGrow: case P::Opacity:
      return Kind::Number;
    case P::Color: case P::BackgroundColor:
      return Kind::Color;
    case P::BackgroundImage: return Kind::Image;
    case P::Translate: return Kind::Translate;
    case P::Rotate: return Kind::Rotate;
    case P::Scale: return Kind::Scale;
    case P::TransitionProperty: return Kind::Names;
    case P::TransitionDuration: case P::TransitionDelay: return Kind::Times;
    case P::TransitionTimingFunction: return Kind::Eases;
    // Sizes, edge offsets, margins, paddings and the font size end up here. A property added to
    // the enum without its own case is therefore parsed and interpolated as a length.
    default: return Kind::Length;
  }
}

// Null for properties outside Kind::Enum. The position of a word in its list is the number stored
// in StyleData, so each list must keep the order of its enum in Style.h: "row" is at index 2,
// which is FlexDirection::Row. The lists are static because callers receive pointers to them.
const std::vector<std::string_view>* EnumNamesOf(P p) {
  static const std::vector<std::string_view> display = {"flex", "none"};
  static const std::vector<std::string_view> visibility = {"visible", "hidden"};
  static const std::vector<std::string_view> position = {"relative", "absolute"};
  static const std::vector<std::string_view> direction = {"column", "column-reverse", "row", "row-reverse"};
  static const std::vector<std::string_view> wrap = {"nowrap", "wrap", "wrap-reverse"};
  static const std::vector<std::string_view> align = {"auto", "flex-start", "center", "flex-end", "stretch"};
  static const std::vector<std::string_view> justify = {"flex-start", "center", "flex-end", "space-between",
                                                        "space-around"};
  switch (p) {
    case P::Display: return &display;
    case P::Visibility: return &visibility;
    case P::Position: return &position;
    case P::FlexDirection: return &direction;
    case P::FlexWrap: return &wrap;
    case P::AlignItems: return &align;
    case P::JustifyContent: return &justify;
    default: return nullptr;
  }
}

// Several words may share one curve: "ease" and "ease-in-out" both give InOutSine, which is also
// the initial timing function.
constexpr std::array<std::pair<std::string_view, Ease>, 10> kEaseNames = {{
    {"linear", Ease::Linear}, {"ease", Ease::InOutSine}, {"ease-in", Ease::InSine}, {"ease-out", Ease::OutSine},
    {"ease-in-out", Ease::InOutSine}, {"ease-in-quad", Ease::InQuad}, {"ease-out-quad", Ease::OutQuad},
    {"ease-in-cubic", Ease::InCubic}, {"ease-out-cubic", Ease::OutCubic}, {"ease-out-back", Ease::OutBack},
}};

// Reads a number at the very start of s and hands back what follows as rest, so "12px" gives 12
// and "px". from_chars ignores the locale and accepts neither leading spaces nor a plus sign, so
// callers trim first where spaces may occur. It does accept "inf" and "nan", which the finite
// check turns away. rest points into s and must not outlive it.
bool ParseNumber(std::string_view s, float& out, std::string_view& rest) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  auto r = std::from_chars(b, e, out);
  if (r.ec != std::errc() || !std::isfinite(out)) return false;
  rest = std::string_view(r.ptr, static_cast<size_t>(e - r.ptr));
  return true;
}

// Strips spaces only; tabs and line breaks stay and make the later parsing fail.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Empty parts are dropped, so two spaces in "10px  20%" still give two parts. The loop runs one
// step past the end to close the last part. The results are views into s.
std::vector<std::string_view> SplitBy(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      std::string_view part = Trim(s.substr(start, i - start));
      if (!part.empty()) out.push_back(part);
      start = i + 1;
    }
  }
  return out;
}

// A bare number counts as pixels, whether it comes as JSON 12 or as text "12". The unit must
// follow the digits directly: "12 px" leaves " px" as the rest and is refused.
bool ParseLength(const Json& v, Length& out) {
  if (v.is_number()) {
    out = Length(v.get<float>());
    return std::isfinite(out.value);
  }
  if (!v.is_string()) return false;
  std::string_view rest;
  float n = 0;
  const std::string& s = v.get_ref<const std::string&>();
  if (!ParseNumber(Trim(s), n, rest)) return false;
  if (rest.empty() || rest == "px") {
    out = Length(n);
  } else if (rest == "%") {
    out = Length::Percent(n);
  } else {
    return false;
  }
  return true;
}

// The result is in seconds and a missing unit means seconds, so "100ms" gives 0.1 and "0.2" gives
// 0.2. Negative times are refused, delays included.
bool ParseTime(std::string_view s, float& seconds) {
  std::string_view rest;
  if (!ParseNumber(s, seconds, rest)) return false;
  if (rest == "ms") {
    seconds /= 1000.0f;
  } else if (!rest.empty() && rest != "s") {
    return false;
  }
  return seconds >= 0;
}

bool ParseAngle(std::string_view s, Angle& out) {
  std::string_view rest;
  float n = 0;
  if (!ParseNumber(s, n, rest)) return false;
  if (rest.empty() || rest == "deg") out = Angle(n);
  else if (rest == "rad") out = Angle(n, AngleUnit::Radian);
  else if (rest == "grad") out = Angle(n, AngleUnit::Gradian);
  else if (rest == "turn") out = Angle(n, AngleUnit::Turn);
  else return false;
  return true;
}

// A value, or a space-separated list in one text.
std::vector<std::string> Items(const Json& v, char sep) {
  // Array entries are taken whole, neither split nor trimmed. An entry that is neither text nor
  // number becomes "?", which no parser of the callers accepts, so one bad entry fails the whole
  // value instead of vanishing. Objects, booleans and null give an empty list, which the callers
  // refuse too.
  std::vector<std::string> out;
  if (v.is_array()) {
    for (const Json& e : v) {
      if (e.is_string()) out.push_back(e.get<std::string>());
      else if (e.is_number()) out.push_back(std::to_string(e.get<double>()));
      else out.push_back("?");
    }
  } else if (v.is_string()) {
    for (std::string_view p : SplitBy(v.get_ref<const std::string&>(), sep)) out.emplace_back(p);
  } else if (v.is_number()) {
    out.push_back(std::to_string(v.get<double>()));
  }
  return out;
}

}  // namespace

// A full circle is 400 gradians, hence the factor 0.9: 100 gradians are 90 degrees, the same as
// 0.25 turn.
float Angle::ToDegrees() const {
  switch (unit) {
    case AngleUnit::Gradian: return value * 0.9f;
    case AngleUnit::Radian: return value * 57.29577951f;
    case AngleUnit::Turn: return value * 360.0f;
    default: return value;
  }
}

std::string_view StylePropertyName(StyleProperty p) {
  const int i = static_cast<int>(p);
  return i >= 0 && i < kStylePropertyCount ? kNames[static_cast<size_t>(i)] : std::string_view("?");
}

std::optional<StyleProperty> StylePropertyByName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<StyleProperty>(i);
  return std::nullopt;
}

bool IsAnimatable(StyleProperty p) {
  switch (KindOf(p)) {
    case Kind::Length: case Kind::Number: case Kind::Color: case Kind::Translate: case Kind::Rotate:
    case Kind::Scale:
      return true;
    default:
      return false;
  }
}

// Compares every member, including those the property does not use. Data built from a fresh
// StyleData, as in ParseStyleValue and ToData, keeps unused members at their defaults, so
// leftovers cannot make equal values differ. Units count as well: 0 px and 0 percent are unequal.
bool StyleData::operator==(const StyleData& o) const {
  return keyword == o.keyword && length == o.length && number == o.number && color == o.color &&
         background == o.background && translate == o.translate && angle == o.angle && scale == o.scale &&
         names == o.names && times == o.times && eases == o.eases;
}

// The table is built on the first call and kept, so the returned reference stays valid. Whatever
// the switch does not name keeps the StyleData defaults with keyword Null: margins are 0 px, and
// enumerations hold 0, their first enumerator. p indexes the table unchecked and must be a real
// property, not Count.
const StyleData& InitialStyle(StyleProperty p) {
  static const std::array<StyleData, kStylePropertyCount> initial = [] {
    std::array<StyleData, kStylePropertyCount> a;
    for (int i = 0; i < kStylePropertyCount; ++i) {
      StyleData& d = a[static_cast<size_t>(i)];
      const auto prop = static_cast<P>(i);
      d.keyword = StyleKeyword::Null;
      switch (prop) {
        case P::Width: case P::Height: case P::Top: case P::Left: case P::Right: case P::Bottom:
          d.keyword = StyleKeyword::Auto;
          break;
        case P::AlignItems: d.number = static_cast<float>(Align::Stretch); break;
        case P::FontSize: d.length = Length(14); break;
        case P::Color: d.color = Color::black(); break;
        case P::BackgroundColor: d.color = Color::clear(); break;
        case P::Opacity: d.number = 1; break;
        case P::TransitionProperty: d.names = {"all"}; break;
        case P::TransitionDuration: case P::TransitionDelay: d.times = {0.0f}; break;
        case P::TransitionTimingFunction: d.eases = {Ease::InOutSine}; break;
        default: break;
      }
    }
    return a;
  }();
  return initial[static_cast<size_t>(p)];
}

// Starts as a copy of b, so whatever cannot be blended jumps to the target at once, and from t = 1
// on the result is exactly b, with its own units and keyword.
StyleData LerpStyle(StyleProperty p, const StyleData& a, const StyleData& b, float t) {
  StyleData r = b;
  if (t >= 1) return r;
  switch (KindOf(p)) {
    case Kind::Length:
      // Auto has no number to blend, and pixels cannot be mixed with percent without the layout
      // size. So 10px to 20px at t = 0.25 gives 12.5px, while 10px to 50% is 50% from the start.
      if (a.keyword == StyleKeyword::Null && b.keyword == StyleKeyword::Null && a.length.unit == b.length.unit)
        r.length.value = Mathf::LerpUnclamped(a.length.value, b.length.value, t);
      break;
    case Kind::Number: r.number = Mathf::LerpUnclamped(a.number, b.number, t); break;
    case Kind::Color: r.color = Color::Lerp(a.color, b.color, t); break;
    case Kind::Translate:
      if (a.translate.x.unit == b.translate.x.unit)
        r.translate.x.value = Mathf::LerpUnclamped(a.translate.x.value, b.translate.x.value, t);
      if (a.translate.y.unit == b.translate.y.unit)
        r.translate.y.value = Mathf::LerpUnclamped(a.translate.y.value, b.translate.y.value, t);
      r.translate.z = Mathf::LerpUnclamped(a.translate.z, b.translate.z, t);
      break;
    // Going through degrees lets the two ends use different units: 0.25turn to 180deg at t = 0.5
    // gives 135 degrees.
    case Kind::Rotate: r.angle = Angle(Mathf::LerpUnclamped(a.angle.ToDegrees(), b.angle.ToDegrees(), t)); break;
    case Kind::Scale: r.scale = Vec3::LerpUnclamped(a.scale, b.scale, t); break;
    default: break;
  }
  return r;
}

// Works on a local copy and moves it to out at the end, so a refused value leaves out untouched.
// Keywords are handled before the switch, since their words would fail the value grammars.
bool ParseStyleValue(StyleProperty p, const Json& v, StyleData& out, std::string& error) {
  StyleData d;
  d.keyword = StyleKeyword::Null;
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "initial") {
      out = StyleData{};
      out.keyword = StyleKeyword::Initial;
      return true;
    }
    if (s == "auto" && KindOf(p) == Kind::Length) {
      out = StyleData{};
      out.keyword = StyleKeyword::Auto;
      return true;
    }
    // Limited to these kinds because "none" is an ordinary word elsewhere: display finds it in its
    // enumeration list and transition-property in its names.
    if (s == "none" && (KindOf(p) == Kind::Image || KindOf(p) == Kind::Length)) {
      out = StyleData{};
      out.keyword = StyleKeyword::None;
      return true;
    }
  }
  const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
  // Filled in ahead of the switch so that each failing case can simply return false; success
  // clears it again.
  error = "bad value " + text + " for " + std::string(StylePropertyName(p));
  switch (KindOf(p)) {
    case Kind::Length:
      if (!ParseLength(v, d.length)) return false;
      break;
    case Kind::Enum: {
      const auto* names = EnumNamesOf(p);
      if (!v.is_string() || !names) return false;
      bool found = false;
      for (size_t i = 0; i < names->size(); ++i)
        if ((*names)[i] == text) {
          d.number = static_cast<float>(i);
          found = true;
        }
      if (!found) return false;
      break;
    }
    case Kind::Number: {
      if (!v.is_number()) return false;
      d.number = v.get<float>();
      if (!std::isfinite(d.number)) return false;
      break;
    }
    case Kind::Color:
      if (!v.is_string() || !Color::TryParseHtml(text.c_str(), d.color)) return false;
      break;
    case Kind::Image: {
      if (!v.is_string() || text.empty()) return false;
      d.background.texture = Texture2D::Load(text);
      if (!d.background.texture) return false;
      break;
    }
    case Kind::Translate: {
      // Each part is wrapped in Json to reuse ParseLength. "10px 20%" sets x to 10 px and y to 20
      // percent; parts left out stay 0, and z takes no percent.
      std::vector<std::string> parts = Items(v, ' ');
      if (parts.empty() || parts.size() > 3) return false;
      if (!ParseLength(Json(parts[0]), d.translate.x)) return false;
      if (parts.size() > 1 && !ParseLength(Json(parts[1]), d.translate.y)) return false;
      if (parts.size() > 2) {
        std::string_view rest;
        if (!ParseNumber(parts[2], d.translate.z, rest) || !(rest.empty() || rest == "px")) return false;
      }
      break;
    }
    case Kind::Rotate:
      if (v.is_number()) d.angle = Angle(v.get<float>());
      else if (!v.is_string() || !ParseAngle(Trim(text), d.angle)) return false;
      break;
    case Kind::Scale: {
      std::vector<std::string> parts = Items(v, ' ');
      if (parts.empty() || parts.size() > 3) return false;
      float xyz[3] = {1, 1, 1};
      for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view rest;
        if (!ParseNumber(parts[i], xyz[i], rest) || !rest.empty()) return false;
      }
      // A single factor scales x and y but leaves depth alone: "1.5" gives (1.5, 1.5, 1), while "2
      // 3" gives (2, 3, 1).
      if (parts.size() == 1) xyz[1] = xyz[0];
      d.scale = {xyz[0], xyz[1], xyz[2]};
      break;
    }
    case Kind::Names:
      d.names = Items(v, ',');
      if (d.names.empty()) return false;
      // Checks only that the property exists, not that IsAnimatable holds for it.
      for (const std::string& n : d.names)
        if (n != "all" && n != "none" && !StylePropertyByName(n)) return false;
      break;
    case Kind::Times:
      for (const std::string& t : Items(v, ',')) {
        float s = 0;
        if (!ParseTime(t, s)) return false;
        d.times.push_back(s);
      }
      // The loop has read a bare number through its six-decimal text; the number itself replaces
      // that, so 0.0000004 is not stored as 0.
      if (v.is_number()) d.times = {v.get<float>()};
      if (d.times.empty()) return false;
      break;
    case Kind::Eases:
      for (const std::string& e : Items(v, ',')) {
        bool found = false;
        for (const auto& [name, ease] : kEaseNames)
          if (name == e) {
            d.eases.push_back(ease);
            found = true;
          }
        if (!found) return false;
      }
      if (d.eases.empty()) return false;
      break;
  }
  error.clear();
  out = std::move(d);
  return true;
}

// The keyword travels with the value in all these overloads, so an Undefined wrapper yields data
// whose set() is false.
StyleData ToData(const StyleLength& v) {
  StyleData d;
  d.keyword = v.keyword;
  d.length = v.value;
  return d;
}
StyleData ToData(const StyleFloat& v) {
  StyleData d;
  d.keyword = v.keyword;
  d.number = v.value;
  return d;
}
StyleData ToData(const StyleColor& v) {
  StyleData d;
  d.keyword = v.keyword;
  d.color = v.value;
  return d;
}
StyleData ToData(const StyleBackground& v) {
  StyleData d;
  d.keyword = v.keyword;
  d.background = v.value;
  return d;
}
StyleData ToData(const StyleTranslate& v) {
  StyleData d;
  d.keyword = v.keyword;
  d.translate = v.value;
  return d;
}
StyleData ToData(const StyleRotate& v) {
  StyleData d;
  d.keyword = v.keyword;
  d.angle = v.value.angle;
  return d;
}
StyleData ToData(const StyleScale& v) {
  StyleData d;
  d.keyword = v.keyword;
  d.scale = v.value.value;
  return d;
}

}  // namespace pf::tk
