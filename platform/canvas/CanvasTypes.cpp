/*
 * Ties the canvas components to the names that prefab JSON uses for them. Register runs
 * RegisterAll once, which lists for each type its fields, the base whose fields it shares and,
 * where a plain read is not enough, a function that checks the JSON and applies it. Those
 * functions return false for a value they refuse. The small readers at the top handle value shapes
 * that several fields share or that need their own checks.
 */
#include "platform/canvas/CanvasTypes.h"

#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/assets/ComponentFields.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/ContentSizeFitter.h"
#include "platform/canvas/EventSystem.h"
#include "platform/canvas/EventTrigger.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/HorizontalLayoutGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectMask2D.h"
#include "platform/canvas/RichDropdown.h"
#include "platform/canvas/RichInputField.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/RichTextStyleSheet.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Scrollbar.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/Toggle.h"
#include "platform/canvas/ToggleGroup.h"
#include "platform/canvas/UIParticle.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/assets/ContentStore.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Material.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Texture2D.h"

namespace pf {
namespace {
using Json = nlohmann::json;

// Makes a field reader from a setter, so that a value from JSON goes through the same code as one
// set at run time. T and V are deduced from the member pointer. The value is read into a local
// first; if that fails, the setter is not called and the component stays as it was.
template <typename T, typename V>
std::function<bool(T&, const Json&)> Via(void (T::*setter)(V)) {
  return [setter](T& t, const Json& v) {
    // A setter may take its argument by const reference, and a reference cannot be a default-made
    // local, so the reference and const are stripped.
    std::remove_cvref_t<V> value{};
    if (!ComponentFields::Read(v, value)) return false;
    (t.*setter)(std::move(value));
    return true;
  };
}

// EnumNames receives names without values, so a name's position in the list is what ties it to an
// enumerator. The order has to follow the enum. This list serves both text alignment and the child
// alignment of layout groups, so those two enums must agree in order.
const std::initializer_list<const char*> kAnchors = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                                     "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
// Shared by Slider and Scrollbar, whose direction enums must therefore keep the same order.
const std::initializer_list<const char*> kDirections = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};

// Accepts an array of exactly four integers or an object with any of the four side names. The
// object form changes just the sides it names: {"left": 8} leaves the other three at their present
// values. A fraction such as 1.5 is refused in both forms.
bool ReadPadding(const Json& v, RectOffset& out) {
  if (v.is_array() && v.size() == 4) {
    for (const auto& e : v)
      if (!e.is_number_integer()) return false;
    out = {v[0].get<int>(), v[1].get<int>(), v[2].get<int>(), v[3].get<int>()};
    return true;
  }
  if (!v.is_object()) return false;
  // Works on a copy, so a bad side found after a good one leaves the padding untouched instead of
  // half changed.
  RectOffset r = out;
  for (auto [key, dst] : {std::pair<const char*, int*>{"left", &r.left}, {"right", &r.right}, {"top", &r.top},
                          {"bottom", &r.bottom}}) {
    auto it = v.find(key);
    if (it == v.end()) continue;
    if (!it->is_number_integer()) return false;
    *dst = it->get<int>();
  }
  out = r;
  return true;
}

// A number is taken as a set of style bits from 0 to 255, so 256 and -1 are refused. A string must
// match one name exactly, including case; combined styles therefore need the number form.
bool ReadFontStyle(const Json& v, FontStyles& out) {
  if (v.is_number_integer()) {
    const int64_t bits = v.get<int64_t>();
    if (bits < 0 || bits > 0xFF) return false;
    out = static_cast<FontStyles>(bits);
    return true;
  }
  if (!v.is_string()) return false;
  static const std::pair<const char*, FontStyles> kNames[] = {{"Normal", FontStyles::Normal},
                                                              {"Bold", FontStyles::Bold},
                                                              {"Italic", FontStyles::Italic},
                                                              {"Underline", FontStyles::Underline},
                                                              {"Strikethrough", FontStyles::Strikethrough}};
  for (const auto& [name, style] : kNames) {
    if (v == name) {
      out = style;
      return true;
    }
  }
  return false;
}

// Takes four colours in the order top left, top right, bottom left, bottom right. They are
// gathered in a local, so a bad fourth colour does not leave the first three applied. The target
// comes first in the parameter list, unlike in the two readers above, because this function is
// passed to Field directly.
bool ReadGradient(VertexGradient& out, const Json& v) {
  if (!v.is_array() || v.size() != 4) return false;
  VertexGradient g;
  Color* corners[4] = {&g.topLeft, &g.topRight, &g.bottomLeft, &g.bottomRight};
  for (size_t i = 0; i < 4; ++i)
    if (!ComponentFields::Read(v[i], *corners[i])) return false;
  out = g;
  return true;
}

}  // namespace

// Has to be a member of CanvasTypes: Canvas, for one, names that class as a friend, and so the
// member pointers and lambdas here may reach its private fields. The helpers in the unnamed
// namespace have no such access and work through what they are handed. Bases described here, such
// as Graphic, Selectable and LayoutGroup, come before the types that inherit from them.
void CanvasTypes::RegisterAll() {
  EngineTypes::Register();

  // The layout values go through their setters. anchoredPosition is given by a setter alone, with
  // no member pointer beside it.
  ComponentFields::Register<RectTransform>("RectTransform")
      .Inherit("Transform")
      .Field("anchorMin", &RectTransform::anchorMin_, Via(&RectTransform::SetAnchorMin))
      .Field("anchorMax", &RectTransform::anchorMax_, Via(&RectTransform::SetAnchorMax))
      .Field("pivot", &RectTransform::pivot_, Via(&RectTransform::SetPivot))
      .Field("sizeDelta", &RectTransform::sizeDelta_, Via(&RectTransform::SetSizeDelta))
      .Field("anchoredPosition", Via(&RectTransform::SetAnchoredPosition));
  // Lets a node carry a "rect" object in place of "transform", which gives it a RectTransform.
  PrefabLoader::RegisterTransformKey("rect", "RectTransform");

  // An unknown sorting layer makes its reader return false, and the canvas keeps the layer it had.
  // Custom layers must therefore exist before a prefab that names them is read.
  ComponentFields::Register<Canvas>("Canvas")
      .Field("renderMode", &Canvas::renderMode, EnumNames({"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"}))
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("sortingLayerName", &Canvas::sortingLayerName_,
             [](Canvas& c, const Json& v) { return v.is_string() && c.SetSortingLayerName(v.get<std::string>()); })
      .Field("scaleFactor", &Canvas::scaleFactor);
  // scaleFactor here belongs to the scaler and is separate from the Canvas field with the same
  // key, which counts when the node has no enabled scaler.
  ComponentFields::Register<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode, EnumNames({"ConstantPixelSize", "ScaleWithScreenSize"}))
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode, EnumNames({"MatchWidthOrHeight", "Expand", "Shrink"}))
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  ComponentFields::Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  ComponentFields::Register<GraphicRaycaster>("GraphicRaycaster")
      .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
      .Field("blockingObjects", &GraphicRaycaster::blockingObjects, EnumNames({"None", "TwoD", "ThreeD", "All"}))
      .Field("blockingMask", &GraphicRaycaster::blockingMask);
  ComponentFields::Register<EventSystem>("EventSystem")
      .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
      .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents);
  ComponentFields::Register<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
  ComponentFields::Register<RectMask2D>("RectMask2D");

  // Described, not registered like the component types around it: here Graphic serves as the base
  // that Image, RawImage, Text and RichText inherit. A Copied entry such as rendererAlpha has no
  // JSON key, so a prefab has no name to set it by.
  ComponentFields::Describe<Graphic>("Graphic")
      .Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Copied(&Graphic::rendererAlpha)
      .Field("material", &Graphic::material, [](Graphic& g, const Json& v) {
        // A string is a key to load, an object is a material written inline, and null clears the
        // material. Other kinds of value are refused.
        std::shared_ptr<Material> m;
        if (v.is_string()) m = Material::Load(v.get<std::string>());
        else if (v.is_object()) m = Material::FromJson(v, "prefab material");
        else if (!v.is_null()) return false;
        // A material that was asked for but could not be made is a refusal, so the graphic keeps
        // its present one. Just an explicit null may go on with an empty pointer.
        if (!v.is_null() && !m) return false;
        g.material = std::move(m);
        return true;
      });
  // SetSprite takes the name and the size together, while the JSON has a key for each. Each reader
  // passes on the current value of the other, so reading "sprite" does not wipe a size that was
  // read earlier, and the reverse.
  ComponentFields::Register<Image>("Image")
      .Inherit("Graphic")
      .Copied(&Image::sprite_)
      .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold)
      .Field("sprite", &Image::spriteName_, [](Image& i, const Json& v) {
        if (!v.is_string()) return false;
        i.SetSprite(v.get<std::string>(), i.spriteSize());
        return true;
      })
      .Field("spriteSize", &Image::spriteSize_, [](Image& i, const Json& v) {
        Vec2 size;
        if (!ComponentFields::Read(v, size)) return false;
        i.SetSprite(i.spriteName(), size);
        return true;
      })
      .Field("type", &Image::type, EnumNames({"Simple", "Sliced", "Tiled", "Filled"}))
      .Field("fillMethod", &Image::fillMethod,
             EnumNames({"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}))
      .Field("fillAmount", &Image::fillAmount_, Via(&Image::SetFillAmount))
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect);
  ComponentFields::Register<RawImage>("RawImage")
      .Inherit("Graphic")
      // A texture in the shared content store is loaded; another name is kept as a name.
      .Copied(&RawImage::textureName_)
      .Field("texture", &RawImage::texture_, [](RawImage& r, const Json& v) {
        if (!v.is_string()) return false;
        const std::string& key = v.get_ref<const std::string&>();
        // The key is checked first, so that a plain name which is not a legal store key is not
        // looked up. If the store has the key but no texture can be loaded from it, control falls
        // through and the text is kept as a name.
        if (ContentStore::IsValidKey(key) && ContentStore::Shared().Exists(key)) {
          if (auto t = Texture2D::Load(key)) {
            r.SetTexture(std::shared_ptr<Texture>(std::move(t)));
            return true;
          }
        }
        // Passes the current size along, so a "textureSize" that was read before the name is not
        // lost.
        r.SetTexture(key, r.textureSize());
        return true;
      })
      // The size of a texture named only; a loaded texture has its own.
      .Field("textureSize", &RawImage::textureSize_, [](RawImage& r, const Json& v) {
        Vec2 size;
        if (!ComponentFields::Read(v, size)) return false;
        // With a loaded texture the size must still be well formed, but it is then ignored and the
        // field counts as read.
        if (!r.texture()) r.SetTexture(r.textureName(), size);
        return true;
      })
      .Field("uvRect", &RawImage::uvRect);
  // Text, size and line spacing go through setters, while the alignment, overflow and richText
  // settings are written straight to their members.
  ComponentFields::Register<Text>("Text")
      .Inherit("Graphic")
      .Field("text", &Text::text_, Via(&Text::SetText))
      .Field("fontSize", &Text::fontSize_, Via(&Text::SetFontSize))
      .Field("lineSpacing", &Text::lineSpacing_, Via(&Text::SetLineSpacing))
      .Field("alignment", &Text::alignment, EnumNames(kAnchors))
      .Field("horizontalOverflow", &Text::horizontalOverflow, EnumNames({"Wrap", "Overflow"}))
      .Field("verticalOverflow", &Text::verticalOverflow, EnumNames({"Truncate", "Overflow"}))
      .Field("richText", &Text::richText);
  // Repeats keys of Text such as "text" and "fontSize" but inherits from Graphic, not from Text,
  // so a field added to one of the two does not appear in the other. The style sheet style_ has no
  // JSON key here.
  ComponentFields::Register<RichText>("RichText")
      .Inherit("Graphic")
      .Field("text", &RichText::text_, Via(&RichText::SetText))
      .Field("fontSize", &RichText::fontSize_, Via(&RichText::SetFontSize))
      .Field("fontStyle", &RichText::fontStyle_,
             [](RichText& t, const Json& v) {
               // Read into a local, so that SetFontStyle runs only for a style that was
               // understood.
               FontStyles style{};
               if (!ReadFontStyle(v, style)) return false;
               t.SetFontStyle(style);
               return true;
             })
      .Field("margin", &RichText::margin_, Via(&RichText::SetMargin))
      .Copied(&RichText::style_)
      .Field("enableAutoSizing", &RichText::enableAutoSizing)
      .Field("enableWordWrapping", &RichText::enableWordWrapping)
      .Field("enableVertexGradient", &RichText::enableVertexGradient)
      .Field("colorGradient", &RichText::colorGradient, ReadGradient);
  // particles_ is listed without a key; a prefab can give the scale but not the particles.
  ComponentFields::Register<UIParticle>("UIParticle")
      .Field("scale", &UIParticle::scale)
      .Copied(&UIParticle::particles_);
  AssetType::Register<RichTextStyleSheet>(
      "pf.RichTextStyleSheet", [](std::string_view key, std::string bytes) -> std::unique_ptr<Object> {
        // The last argument turns exceptions off: text that is not JSON yields a discarded value
        // instead of a throw, and it is then up to FromJson to reject it.
        return RichTextStyleSheet::FromJson(nlohmann::json::parse(bytes, nullptr, false), key);
      });

  // Another shared base, described once for the buttons, toggles, sliders, scrollbars, input
  // fields and dropdowns below.
  ComponentFields::Describe<Selectable>("Selectable")
      .Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition, EnumNames({"None", "ColorTint", "SpriteSwap", "Animation"}))
      .Field("targetGraphic", &Selectable::targetGraphic);
  // Adds no keys of its own. onClick is not among the fields, so its listeners have to be added in
  // code.
  ComponentFields::Register<Button>("Button").Inherit("Selectable");
  // Its entries are bound in code; the prefab format has no form for them.
  ComponentFields::Register<EventTrigger>("EventTrigger");
  ComponentFields::Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // isOn uses the setter without notification, so that reading a prefab does not count as a user's
  // change. The group goes through SetGroup instead of being written to group_ directly.
  ComponentFields::Register<Toggle>("Toggle")
      .Inherit("Selectable")
      .Field("isOn", &Toggle::isOn_, Via(&Toggle::SetIsOnWithoutNotify))
      .Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group_, [](Toggle& t, const Json& v, const PrefabContext& ctx) {
        // Reading a reference needs the prefab context, which is why this reader takes a third
        // argument. SetGroup receives a plain pointer, or null when the reference is empty.
        Ref<ToggleGroup> g;
        if (!ComponentFields::Read(v, g, ctx)) return false;
        t.SetGroup(g.Get());
        return true;
      });
  // The range, the whole-number switch and the value each go through their own setter, so the
  // slider's own rules apply to numbers from a prefab too. The value uses the setter that does not
  // notify.
  ComponentFields::Register<Slider>("Slider")
      .Inherit("Selectable")
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction, EnumNames(kDirections))
      .Field("minValue", &Slider::minValue_, Via(&Slider::SetMinValue))
      .Field("maxValue", &Slider::maxValue_, Via(&Slider::SetMaxValue))
      .Field("wholeNumbers", &Slider::wholeNumbers_, Via(&Slider::SetWholeNumbers))
      .Field("value", &Slider::value_, Via(&Slider::SetValueWithoutNotify));
  // Handled like the slider: size, step count and value pass through setters, and the value does
  // not notify.
  ComponentFields::Register<Scrollbar>("Scrollbar")
      .Inherit("Selectable")
      .Field("handleRect", &Scrollbar::handleRect)
      .Field("direction", &Scrollbar::direction, EnumNames(kDirections))
      .Field("value", &Scrollbar::value_, Via(&Scrollbar::SetValueWithoutNotify))
      .Field("size", &Scrollbar::size_, Via(&Scrollbar::SetSize))
      .Field("numberOfSteps", &Scrollbar::numberOfSteps_, Via(&Scrollbar::SetNumberOfSteps));
  // Inherits no base, so the Selectable keys such as "interactable" do not exist for it. Its
  // fields are plain members without setters, so numbers are stored as they are read.
  ComponentFields::Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType, EnumNames({"Unrestricted", "Elastic", "Clamped"}))
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
  // The text is set without notification; the limit, content type and line type are plain members
  // that are written directly.
  ComponentFields::Register<InputField>("InputField")
      .Inherit("Selectable")
      .Field("text", &InputField::text_, Via(&InputField::SetTextWithoutNotify))
      .Field("characterLimit", &InputField::characterLimit)
      .Field("contentType", &InputField::contentType, EnumNames({"Standard", "Password"}))
      .Field("lineType", &InputField::lineType, EnumNames({"SingleLine", "MultiLineNewline"}))
      .Field("readOnly", &InputField::readOnly)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder);
  // Binds the key "textComponent" again, this time to richTextComponent. Without this entry the
  // key would reach just the member inherited from InputField.
  ComponentFields::Register<RichInputField>("RichInputField")
      .Inherit("InputField")
      .Field("textComponent", &RichInputField::richTextComponent);
  ComponentFields::Register<RichDropdown>("RichDropdown")
      .Inherit("Selectable")
      .Field("captionText", &RichDropdown::captionText)
      .Field("options", &RichDropdown::options_,
             [](RichDropdown& d, const Json& v) {
               // The whole list is read before the old options are cleared, so a bad entry leaves
               // the dropdown as it was. Clearing first makes the list replace the options instead
               // of adding to them.
               std::vector<std::string> texts;
               if (!ComponentFields::Read(v, texts)) return false;
               d.ClearOptions();
               d.AddOptions(texts);
               return true;
             })
      .Field("value", &RichDropdown::value_, Via(&RichDropdown::SetValueWithoutNotify));

  // The JSON keys differ from the member names here, for example "layoutPriority" for priority.
  // Prefabs depend on the keys, so a member can be renamed freely but a key cannot.
  ComponentFields::Register<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayoutFlag)
      .Field("minWidth", &LayoutElement::minWidthValue)
      .Field("minHeight", &LayoutElement::minHeightValue)
      .Field("preferredWidth", &LayoutElement::preferredWidthValue)
      .Field("preferredHeight", &LayoutElement::preferredHeightValue)
      .Field("flexibleWidth", &LayoutElement::flexibleWidthValue)
      .Field("flexibleHeight", &LayoutElement::flexibleHeightValue)
      .Field("layoutPriority", &LayoutElement::priority);
  // The small lambda swaps the arguments into the order ReadPadding expects. It receives the
  // group's present padding, which is what a partial object builds on.
  ComponentFields::Describe<LayoutGroup>("LayoutGroup")
      .Field("padding", &LayoutGroup::padding,
             [](RectOffset& padding, const Json& v) { return ReadPadding(v, padding); })
      .Field("childAlignment", &LayoutGroup::childAlignment, EnumNames(kAnchors));
  // The middle step of a chain: the horizontal and vertical groups take these keys from here, and
  // the padding and alignment through LayoutGroup.
  ComponentFields::Describe<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
      .Inherit("LayoutGroup")
      .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
      .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
  ComponentFields::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup").Inherit("HorizontalOrVerticalLayoutGroup");
  ComponentFields::Register<VerticalLayoutGroup>("VerticalLayoutGroup").Inherit("HorizontalOrVerticalLayoutGroup");
  // Inherits straight from LayoutGroup, so "spacing" is a field of its own and the child control
  // and expand keys do not apply to grids.
  ComponentFields::Register<GridLayoutGroup>("GridLayoutGroup")
      .Inherit("LayoutGroup")
      .Field("startCorner", &GridLayoutGroup::startCorner,
             EnumNames({"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"}))
      .Field("startAxis", &GridLayoutGroup::startAxis, EnumNames({"Horizontal", "Vertical"}))
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("constraint", &GridLayoutGroup::constraint, EnumNames({"Flexible", "FixedColumnCount", "FixedRowCount"}))
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
  // Both axes use the same three names, so the two lists have to be changed together.
  ComponentFields::Register<ContentSizeFitter>("ContentSizeFitter")
      .Field("horizontalFit", &ContentSizeFitter::horizontalFit,
             EnumNames({"Unconstrained", "MinSize", "PreferredSize"}))
      .Field("verticalFit", &ContentSizeFitter::verticalFit, EnumNames({"Unconstrained", "MinSize", "PreferredSize"}));
}

// May be called any number of times and from several threads. A caller that arrives during the
// first run waits for it, so the types are in place whenever this returns.
void CanvasTypes::Register() {
  static std::once_flag once;
  std::call_once(once, &CanvasTypes::RegisterAll);
}

}  // namespace pf
