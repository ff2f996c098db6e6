/*
 * Gives typed access to style values that are all kept in one uniform StyleData form. Assigning to
 * a StyleField converts the wrapper with ToData and passes it to IStyle::Set; reading takes the
 * entry from IStyle::Get and rebuilds the wrapper through FromData or FromDataEnum. The fields
 * hold no values themselves, so they and Get share the values_ array. IResolvedStyle is the
 * reading side for final values, and its named accessors return plain values without keywords.
 */
#pragma once
// An element's inline style (`style`) and its resolved style (`resolvedStyle`).
//
//   el->style().width = 100.0f;                  // px
//   el->style().width = Length::Percent(50);
//   el->style().width = StyleKeyword::Auto;
//   el->style().display = DisplayStyle::None;
//   float w = el->resolvedStyle().width();       // the laid-out width
//
// Inline values win over style sheets; a field left Undefined lets the sheets (and then the
// initial value) decide. Each assignment that changes a value marks the element's panel for a
// new style and layout pass.
#include <array>

#include "platform/toolkit/Style.h"

namespace pf::tk {

class VisualElement;
class IStyle;

// Declared without a general body, so a non-enum wrapper type used in a StyleField needs its own
// specialization below; without one the program does not link.
template <typename W>
W FromData(const StyleData& d);
template <>
inline StyleLength FromData<StyleLength>(const StyleData& d) {
  StyleLength v(d.length);
  // The stored keyword is copied after construction so that the wrapper reports it and not the one
  // its constructor chose. The other conversions do the same.
  v.keyword = d.keyword;
  return v;
}
template <>
inline StyleFloat FromData<StyleFloat>(const StyleData& d) {
  StyleFloat v(d.number);
  v.keyword = d.keyword;
  return v;
}
template <>
inline StyleColor FromData<StyleColor>(const StyleData& d) {
  StyleColor v(d.color);
  v.keyword = d.keyword;
  return v;
}
template <>
inline StyleBackground FromData<StyleBackground>(const StyleData& d) {
  StyleBackground v(d.background);
  v.keyword = d.keyword;
  return v;
}
template <>
inline StyleTranslate FromData<StyleTranslate>(const StyleData& d) {
  StyleTranslate v(d.translate);
  v.keyword = d.keyword;
  return v;
}
template <>
inline StyleRotate FromData<StyleRotate>(const StyleData& d) {
  // The entry holds a bare angle, so it is first put into a Rotate, from which the wrapper is
  // built; scale below works alike.
  StyleRotate v(Rotate{d.angle});
  v.keyword = d.keyword;
  return v;
}
template <>
inline StyleScale FromData<StyleScale>(const StyleData& d) {
  StyleScale v(Scale{d.scale});
  v.keyword = d.keyword;
  return v;
}
// Covers every wrapper whose value member is an enum. It has a name of its own because function
// templates cannot be partially specialized. Enums are stored in the float number, so the value
// goes back through int.
template <typename W>
  requires std::is_enum_v<decltype(W::value)>
W FromDataEnum(const StyleData& d) {
  W v(static_cast<decltype(W::value)>(static_cast<int>(d.number)));
  v.keyword = d.keyword;
  return v;
}

// One inline style property, read and written as its wrapper type W.
template <typename W>
class StyleField {
 public:
  StyleField(IStyle& style, StyleProperty p) : style_(style), property_(p) {}
  // With no copy constructor, "auto w = style.width" does not compile; a reader has to name the
  // wrapper type or call value(), and so gets a value and not a second handle to the property.
  StyleField(const StyleField&) = delete;
  StyleField& operator=(const W& v);
  // Copies the other field's value, not its binding: after a.width = b.width, a still refers to
  // its own style and property. The reference member rules out a compiler-generated version.
  StyleField& operator=(const StyleField& o) { return *this = o.value(); }
  // Builds a whole wrapper from the keyword, so the previous entry is replaced and not merely
  // marked.
  StyleField& operator=(StyleKeyword k) { return *this = W(k); }
  W value() const;
  operator W() const { return value(); }
  StyleKeyword keyword() const { return value().keyword; }

 private:
  IStyle& style_;
  StyleProperty property_;
};

class IStyle {
 public:
  explicit IStyle(VisualElement& owner);
  // Each field holds a reference to the IStyle it was built in, so a copied object would need its
  // fields bound anew; copying is therefore ruled out.
  IStyle(const IStyle&) = delete;
  IStyle& operator=(const IStyle&) = delete;

  // Every StyleField assignment ends up here, including those from a keyword or another field.
  void Set(StyleProperty p, const StyleData& value);
  // The property is used directly as an index without a range check, so it must be below
  // kStylePropertyCount. The reference points at the live entry, and a later Set of the same
  // property shows through it.
  const StyleData& Get(StyleProperty p) const { return values_[static_cast<size_t>(p)]; }
  VisualElement& owner() const { return owner_; }

  // The fields are initialized before values_, which is declared after them. That works because a
  // StyleField constructor only stores the reference and the property; it must not read or write a
  // value.
  StyleField<StyleDisplay> display{*this, StyleProperty::Display};
  StyleField<StyleEnum<Visibility>> visibility{*this, StyleProperty::Visibility};
  StyleField<StyleEnum<Position>> position{*this, StyleProperty::Position};
  StyleField<StyleLength> width{*this, StyleProperty::Width};
  StyleField<StyleLength> height{*this, StyleProperty::Height};
  StyleField<StyleLength> top{*this, StyleProperty::Top};
  StyleField<StyleLength> left{*this, StyleProperty::Left};
  StyleField<StyleLength> right{*this, StyleProperty::Right};
  StyleField<StyleLength> bottom{*this, StyleProperty::Bottom};
  StyleField<StyleLength> marginLeft{*this, StyleProperty::MarginLeft};
  StyleField<StyleLength> marginTop{*this, StyleProperty::MarginTop};
  StyleField<StyleLength> marginRight{*this, StyleProperty::MarginRight};
  StyleField<StyleLength> marginBottom{*this, StyleProperty::MarginBottom};
  StyleField<StyleLength> paddingLeft{*this, StyleProperty::PaddingLeft};
  StyleField<StyleLength> paddingTop{*this, StyleProperty::PaddingTop};
  StyleField<StyleLength> paddingRight{*this, StyleProperty::PaddingRight};
  StyleField<StyleLength> paddingBottom{*this, StyleProperty::PaddingBottom};
  StyleField<StyleEnum<FlexDirection>> flexDirection{*this, StyleProperty::FlexDirection};
  StyleField<StyleEnum<Wrap>> flexWrap{*this, StyleProperty::FlexWrap};
  StyleField<StyleFloat> flexGrow{*this, StyleProperty::FlexGrow};
  StyleField<StyleEnum<Align>> alignItems{*this, StyleProperty::AlignItems};
  StyleField<StyleEnum<Justify>> justifyContent{*this, StyleProperty::JustifyContent};
  StyleField<StyleLength> fontSize{*this, StyleProperty::FontSize};
  StyleField<StyleColor> color{*this, StyleProperty::Color};
  StyleField<StyleColor> backgroundColor{*this, StyleProperty::BackgroundColor};
  StyleField<StyleBackground> backgroundImage{*this, StyleProperty::BackgroundImage};
  StyleField<StyleFloat> opacity{*this, StyleProperty::Opacity};
  StyleField<StyleTranslate> translate{*this, StyleProperty::Translate};
  StyleField<StyleRotate> rotate{*this, StyleProperty::Rotate};
  StyleField<StyleScale> scale{*this, StyleProperty::Scale};

  // The transition lists: names ("width", "all"), seconds, eases (entry i of each goes together;
  // shorter lists repeat).
  void SetTransition(std::vector<std::string> properties, std::vector<float> durations,
                     std::vector<float> delays = {}, std::vector<Ease> eases = {});

 private:
  VisualElement& owner_;
  // One entry per property, at the position given by the enum's numeric value.
  std::array<StyleData, kStylePropertyCount> values_;
};

// Defined after IStyle because StyleField itself sees only a forward declaration, and calling Set
// or Get needs the complete class.
template <typename W>
StyleField<W>& StyleField<W>::operator=(const W& v) {
  style_.Set(property_, ToData(v));
  return *this;
}
template <typename W>
W StyleField<W>::value() const {
  // The branch must be chosen at compile time: FromDataEnum rejects wrappers whose value is not an
  // enum, and if constexpr discards the call that does not fit.
  if constexpr (std::is_enum_v<decltype(W::value)>) {
    return FromDataEnum<W>(style_.Get(property_));
  } else {
    return FromData<W>(style_.Get(property_));
  }
}

// The values in use after style sheets, inline styles, transitions and layout.
class IResolvedStyle {
 public:
  // Keeps only a reference to the element, so this object must not outlive its owner.
  explicit IResolvedStyle(const VisualElement& owner) : owner_(owner) {}
  // Returns the full entry with its keyword and unit. FlexLayout works from this and not from
  // width() or height(), since it has to tell auto and percent from pixels.
  const StyleData& Get(StyleProperty p) const;

  float width() const;
  float height() const;
  float left() const;
  float top() const;
  float right() const;
  float bottom() const;
  // The enum accessors convert the stored number through int and do not look at the keyword.
  DisplayStyle display() const { return static_cast<DisplayStyle>(static_cast<int>(Get(StyleProperty::Display).number)); }
  Visibility visibility() const {
    return static_cast<Visibility>(static_cast<int>(Get(StyleProperty::Visibility).number));
  }
  Position position() const { return static_cast<Position>(static_cast<int>(Get(StyleProperty::Position).number)); }
  FlexDirection flexDirection() const {
    return static_cast<FlexDirection>(static_cast<int>(Get(StyleProperty::FlexDirection).number));
  }
  Wrap flexWrap() const { return static_cast<Wrap>(static_cast<int>(Get(StyleProperty::FlexWrap).number)); }
  Align alignItems() const { return static_cast<Align>(static_cast<int>(Get(StyleProperty::AlignItems).number)); }
  Justify justifyContent() const {
    return static_cast<Justify>(static_cast<int>(Get(StyleProperty::JustifyContent).number));
  }
  float flexGrow() const { return Get(StyleProperty::FlexGrow).number; }
  // Returns the bare number of the length; the unit is not consulted.
  float fontSize() const { return Get(StyleProperty::FontSize).length.value; }
  Color color() const { return Get(StyleProperty::Color).color; }
  Color backgroundColor() const { return Get(StyleProperty::BackgroundColor).color; }
  Background backgroundImage() const { return Get(StyleProperty::BackgroundImage).background; }
  float opacity() const { return Get(StyleProperty::Opacity).number; }
  pf::tk::Translate translate() const { return Get(StyleProperty::Translate).translate; }
  pf::tk::Rotate rotate() const { return {Get(StyleProperty::Rotate).angle}; }
  pf::tk::Scale scale() const { return {Get(StyleProperty::Scale).scale}; }
  float marginLeft() const;
  float marginTop() const;
  float marginRight() const;
  float marginBottom() const;
  float paddingLeft() const;
  float paddingTop() const;
  float paddingRight() const;
  float paddingBottom() const;

 private:
  float Edge(StyleProperty p) const;
  const VisualElement& owner_;
};

}  // namespace pf::tk
