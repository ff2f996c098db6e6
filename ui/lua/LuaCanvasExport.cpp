/*
 * Makes the canvas widgets, layout components and layout helpers usable from Lua. Register runs
 * through them one after another, giving each C++ type a Lua name, its base class and its
 * properties and methods. The small templates at the top build accessors from member pointers:
 * plain members are copied in and out, enums travel as integers, and events are wrapped by
 * LuaUIEvent. Where a change must do more than store a value, a setter of the widget or a lambda
 * is bound instead. Event types come first, and a class follows any base that is registered here.
 */
#include "ui/lua/LuaCanvasExport.h"

#include <string>

#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/ContentSizeFitter.h"
#include "platform/canvas/Graphic.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/HorizontalLayoutGroup.h"
#include "platform/canvas/HorizontalOrVerticalLayoutGroup.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/LayoutUtility.h"
#include "platform/canvas/Mask.h"
#include "platform/canvas/RichDropdown.h"
#include "platform/canvas/RichInputField.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/UIParticle.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Sprite.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectMask2D.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Scrollbar.h"
#include "platform/canvas/Selectable.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/Toggle.h"
#include "platform/canvas/ToggleGroup.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaUIEvent.h"

namespace hm {

namespace {

// A public member as a read-write property.
template <class T, class V>
auto Get(V T::*m) {
  // Returns a copy of the member. For a struct such as a padding, changing a field of the copy
  // leaves the widget as it was until the whole value is assigned back.
  return [m](T* o) { return o->*m; };
}
// Stores the value and does nothing else: no setter runs and no layout is marked dirty. Use it
// only for members that the widget reads by itself later; otherwise bind the setter method.
template <class T, class V>
auto Set(V T::*m) {
  return [m](T* o, V v) { o->*m = std::move(v); };
}
// An enum member as an integer property.
template <class T, class E>
auto GetEnum(E T::*m) {
  // Lua sees the enumerator's underlying number, so renumbering a C++ enum changes what existing
  // scripts mean.
  return [m](T* o) { return static_cast<int>(o->*m); };
}
// The cast does not check the number, so the script must pass one that the enum defines.
template <class T, class E>
auto SetEnum(E T::*m) {
  return [m](T* o, int v) { o->*m = static_cast<E>(v); };
}

// Builds a getter that gives Lua a wrapper made from the owner and the member pointer. The
// argument types are deduced from the event member, which also selects the matching LuaUIEvent.
// Events are bound without a setter, so a script can use an event but cannot replace it.
template <class T, class... Args>
auto EventOf(pf::UIEvent<Args...> T::*m) {
  return [m](T* o) { return LuaUIEvent<Args...>::Of(o, m); };
}

}  // namespace

void LuaCanvasExport::Register(pf::LuaState& state) {
  // One Lua type for each argument list. EventOf chooses by the exact types of the member, so a
  // widget event with a new list, or with std::string by value instead of by const reference,
  // needs its own line here.
  LuaUIEvent<>::Register(state, "pf.UIEvent");
  LuaUIEvent<bool>::Register(state, "pf.UIEventBool");
  LuaUIEvent<float>::Register(state, "pf.UIEventFloat");
  LuaUIEvent<const std::string&>::Register(state, "pf.UIEventString");
  LuaUIEvent<pf::Vec2>::Register(state, "pf.UIEventVector2");
  LuaUIEvent<int>::Register(state, "pf.UIEventInt");

  using G = pf::Graphic;
  // The members and methods bound here are inherited by the image and text classes below, which
  // name this class as their base. rectTransform and canvas have no setter and are read-only in
  // Lua.
  pf::LuaClass<G, pf::Component>(state, "pf.Graphic")
      .Property("color", Get(&G::color), Set(&G::color))
      .Property("raycastTarget", Get(&G::raycastTarget), Set(&G::raycastTarget))
      .Property("rectTransform", &G::rectTransform)
      .Property("canvas", &G::canvas)
      .Method("SetLayoutDirty", &G::SetLayoutDirty);

  using I = pf::Image;
  // fillAmount goes through its setter while the other fill settings are stored directly. The
  // lambdas fix the argument list of each way to set a sprite: an object for the property, and a
  // name, or a name with a size, for the two SetSprite entries.
  pf::LuaClass<I, G>(state, "pf.Image")
      .Property("spriteName", &I::spriteName)
      .Property("hasSprite", &I::hasSprite)
      .Property("fillAmount", &I::fillAmount, &I::SetFillAmount)
      .Property("type", GetEnum(&I::type), SetEnum(&I::type))
      .Property("fillMethod", GetEnum(&I::fillMethod), SetEnum(&I::fillMethod))
      .Property("fillOrigin", Get(&I::fillOrigin), Set(&I::fillOrigin))
      .Property("fillClockwise", Get(&I::fillClockwise), Set(&I::fillClockwise))
      .Property("preserveAspect", Get(&I::preserveAspect), Set(&I::preserveAspect))
      .Property("sprite", &I::sprite, [](I* i, std::shared_ptr<pf::Sprite> s) { i->SetSprite(std::move(s)); })
      .Property("alphaHitTestMinimumThreshold", Get(&I::alphaHitTestMinimumThreshold),
                Set(&I::alphaHitTestMinimumThreshold))
      .Method("SetSprite", [](I* i, const std::string& name) { i->SetSprite(name); })
      .Method("SetSprite", [](I* i, const std::string& name, pf::Vec2 size) { i->SetSprite(name, size); })
      .Method("SetNativeSize", &I::SetNativeSize);

  using Raw = pf::RawImage;
  // The texture is changed by name through SetTexture; textureName and textureSize can only be
  // read.
  pf::LuaClass<Raw, G>(state, "pf.RawImage")
      .Property("uvRect", Get(&Raw::uvRect), Set(&Raw::uvRect))
      .Property("textureName", &Raw::textureName)
      .Property("textureSize", &Raw::textureSize)
      .Method("SetTexture", [](Raw* r, const std::string& name) { r->SetTexture(name); })
      .Method("SetNativeSize", &Raw::SetNativeSize);

  using Tx = pf::Text;
  // text, fontSize and lineSpacing use the setters, but richText is stored directly. The preferred
  // sizes are asked from the widget at each read and cannot be assigned.
  pf::LuaClass<Tx, G>(state, "pf.Text")
      .Property("text", &Tx::text, [](Tx* t, const std::string& s) { t->SetText(s); })
      .Property("fontSize", &Tx::fontSize, &Tx::SetFontSize)
      .Property("lineSpacing", &Tx::lineSpacing, &Tx::SetLineSpacing)
      .Property("richText", Get(&Tx::richText), Set(&Tx::richText))
      .Property("preferredWidth", [](Tx* t) { return t->preferredWidth(); })
      .Property("preferredHeight", [](Tx* t) { return t->preferredHeight(); });

  using Sel = pf::Selectable;
  // targetGraphic is held in a handle, so the getter unwraps it to a plain pointer for Lua and the
  // setter assigns a pointer back to the handle.
  pf::LuaClass<Sel, pf::Component>(state, "pf.Selectable")
      .Property("interactable", Get(&Sel::interactable), Set(&Sel::interactable))
      .Property("targetGraphic", [](Sel* s) { return s->targetGraphic.Get(); },
                [](Sel* s, G* g) { s->targetGraphic = g; })
      .Method("IsInteractable", &Sel::IsInteractable)
      .Method("Select", &Sel::Select);

  using B = pf::Button;
  // Derives from Selectable, so interactable and targetGraphic are available on a button without
  // being listed again.
  pf::LuaClass<B, Sel>(state, "pf.Button").Property("onClick", EventOf(&B::onClick)).Method("Press", &B::Press);

  using Tg = pf::Toggle;
  // Assigning isOn or group runs the toggle's own setter. SetIsOnWithoutNotify is the separate way
  // in for scripts that only bring the display up to date.
  pf::LuaClass<Tg, Sel>(state, "pf.Toggle")
      .Property("isOn", &Tg::isOn, &Tg::SetIsOn)
      .Property("group", &Tg::group, &Tg::SetGroup)
      .Property("onValueChanged", EventOf(&Tg::onValueChanged))
      .Method("SetIsOnWithoutNotify", &Tg::SetIsOnWithoutNotify);

  using TG = pf::ToggleGroup;
  // SetAllTogglesOff is bound twice, with and without the flag. The short form calls the method
  // without an argument so that C++ supplies its own choice for notify; a member pointer does not
  // carry default arguments.
  pf::LuaClass<TG, pf::Component>(state, "pf.ToggleGroup")
      .Property("allowSwitchOff", Get(&TG::allowSwitchOff), Set(&TG::allowSwitchOff))
      .Method("AnyTogglesOn", &TG::AnyTogglesOn)
      .Method("GetFirstActiveToggle", &TG::GetFirstActiveToggle)
      .Method("ActiveToggles", &TG::ActiveToggles)
      .Method("SetAllTogglesOff", [](TG* g) { g->SetAllTogglesOff(); })
      .Method("SetAllTogglesOff", [](TG* g, bool notify) { g->SetAllTogglesOff(notify); })
      .Method("NotifyToggleOn", [](TG* g, Tg* t) { g->NotifyToggleOn(t); });

  using Sl = pf::Slider;
  // The value, its limits and wholeNumbers depend on one another, so they all go through setters;
  // only direction is a plain member. A script that fills a slider from data should set the limits
  // before the value.
  pf::LuaClass<Sl, Sel>(state, "pf.Slider")
      .Property("value", &Sl::value, &Sl::SetValue)
      .Property("minValue", &Sl::minValue, &Sl::SetMinValue)
      .Property("maxValue", &Sl::maxValue, &Sl::SetMaxValue)
      .Property("wholeNumbers", &Sl::wholeNumbers, &Sl::SetWholeNumbers)
      .Property("normalizedValue", &Sl::normalizedValue, &Sl::SetNormalizedValue)
      .Property("direction", GetEnum(&Sl::direction), SetEnum(&Sl::direction))
      .Property("onValueChanged", EventOf(&Sl::onValueChanged))
      .Method("SetValueWithoutNotify", &Sl::SetValueWithoutNotify);

  using Sb = pf::Scrollbar;
  // Same pattern as the slider: setters for value, size and numberOfSteps, direct storage for
  // direction.
  pf::LuaClass<Sb, Sel>(state, "pf.Scrollbar")
      .Property("value", &Sb::value, &Sb::SetValue)
      .Property("size", &Sb::size, &Sb::SetSize)
      .Property("numberOfSteps", &Sb::numberOfSteps, &Sb::SetNumberOfSteps)
      .Property("direction", GetEnum(&Sb::direction), SetEnum(&Sb::direction))
      .Property("onValueChanged", EventOf(&Sb::onValueChanged))
      .Method("SetValueWithoutNotify", &Sb::SetValueWithoutNotify);

  using SR = pf::ScrollRect;
  // The movement settings are stored directly, while velocity and the normalized positions go
  // through setters. content and viewport are handles and get the same unwrapping as targetGraphic
  // above. The lambda for normalizedPosition fixes the form that takes a single vector.
  pf::LuaClass<SR, pf::Component>(state, "pf.ScrollRect")
      .Property("horizontal", Get(&SR::horizontal), Set(&SR::horizontal))
      .Property("vertical", Get(&SR::vertical), Set(&SR::vertical))
      .Property("inertia", Get(&SR::inertia), Set(&SR::inertia))
      .Property("elasticity", Get(&SR::elasticity), Set(&SR::elasticity))
      .Property("decelerationRate", Get(&SR::decelerationRate), Set(&SR::decelerationRate))
      .Property("scrollSensitivity", Get(&SR::scrollSensitivity), Set(&SR::scrollSensitivity))
      .Property("movementType", GetEnum(&SR::movementType), SetEnum(&SR::movementType))
      .Property("content", [](SR* s) { return s->content.Get(); },
                [](SR* s, pf::RectTransform* r) { s->content = r; })
      .Property("viewport", [](SR* s) { return s->viewport.Get(); },
                [](SR* s, pf::RectTransform* r) { s->viewport = r; })
      .Property("velocity", &SR::velocity, &SR::SetVelocity)
      .Property("normalizedPosition", &SR::normalizedPosition,
                [](SR* s, pf::Vec2 v) { s->SetNormalizedPosition(v); })
      .Property("horizontalNormalizedPosition", &SR::horizontalNormalizedPosition,
                &SR::SetHorizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &SR::verticalNormalizedPosition, &SR::SetVerticalNormalizedPosition)
      .Property("onValueChanged", EventOf(&SR::onValueChanged))
      .Method("StopMovement", &SR::StopMovement);

  using In = pf::InputField;
  // isFocused is read-only; a script changes the focus through ActivateInputField and
  // DeactivateInputField. Both events use the same Lua event type if their argument lists are
  // equal, and are told apart by the member pointer given to EventOf.
  pf::LuaClass<In, Sel>(state, "pf.InputField")
      .Property("text", &In::text, [](In* f, const std::string& s) { f->SetText(s); })
      .Property("characterLimit", Get(&In::characterLimit), Set(&In::characterLimit))
      .Property("readOnly", Get(&In::readOnly), Set(&In::readOnly))
      .Property("contentType", GetEnum(&In::contentType), SetEnum(&In::contentType))
      .Property("lineType", GetEnum(&In::lineType), SetEnum(&In::lineType))
      .Property("isFocused", &In::isFocused)
      .Property("onValueChanged", EventOf(&In::onValueChanged))
      .Property("onEndEdit", EventOf(&In::onEndEdit))
      .Method("SetTextWithoutNotify", [](In* f, const std::string& s) { f->SetTextWithoutNotify(s); })
      .Method("ActivateInputField", &In::ActivateInputField)
      .Method("DeactivateInputField", &In::DeactivateInputField);

  using RTx = pf::RichText;
  // Derives from Graphic and not from the plain text class, so text, fontSize and the preferred
  // sizes are bound again here. fontStyle is a pair of methods rather than a public member, so
  // GetEnum and SetEnum do not fit and the casts are written out.
  pf::LuaClass<RTx, G>(state, "pf.RichText")
      .Property("text", &RTx::text, [](RTx* t, const std::string& s) { t->SetText(s); })
      .Property("fontSize", &RTx::fontSize, &RTx::SetFontSize)
      .Property("fontStyle", [](RTx* t) { return static_cast<int>(t->fontStyle()); },
                [](RTx* t, int v) { t->SetFontStyle(static_cast<pf::FontStyles>(v)); })
      .Property("margin", &RTx::margin, &RTx::SetMargin)
      .Property("enableAutoSizing", Get(&RTx::enableAutoSizing), Set(&RTx::enableAutoSizing))
      .Property("enableWordWrapping", Get(&RTx::enableWordWrapping), Set(&RTx::enableWordWrapping))
      .Property("enableVertexGradient", Get(&RTx::enableVertexGradient), Set(&RTx::enableVertexGradient))
      .Property("linkCount", &RTx::linkCount)
      .Property("preferredWidth", [](RTx* t) { return t->preferredWidth(); })
      .Property("preferredHeight", [](RTx* t) { return t->preferredHeight(); })
      .Method("GetParsedText", &RTx::GetParsedText)
      .Method("SetTextStyle", [](RTx* t, const std::string& name) { return t->SetTextStyle(name); })
      .Method("GetLinkID", &RTx::GetLinkID)
      .Method("GetLinkText", &RTx::GetLinkText)
      .Method("FindIntersectingLink", [](RTx* t, pf::Vec2 p, pf::Camera* c) { return t->FindIntersectingLink(p, c); });
  // Names for the numbers that the fontStyle property above reads and writes. The other enum
  // properties in this function have no such table here, so scripts give them plain integers.
  pf::LuaEnum(state, "pf.FontStyles")
      .Value("Normal", pf::FontStyles::Normal)
      .Value("Bold", pf::FontStyles::Bold)
      .Value("Italic", pf::FontStyles::Italic)
      .Value("Underline", pf::FontStyles::Underline)
      .Value("Strikethrough", pf::FontStyles::Strikethrough);

  // Adds nothing of its own: the entry gives the type a Lua name, and its members come from
  // InputField.
  pf::LuaClass<pf::RichInputField, In>(state, "pf.RichInputField");
  using RD = pf::RichDropdown;
  // The chosen entry goes through SetValue, or through SetValueWithoutNotify when a script only
  // syncs the display. The entries themselves change through AddOptions and ClearOptions, as the
  // options property has no setter.
  pf::LuaClass<RD, Sel>(state, "pf.RichDropdown")
      .Property("value", &RD::value, &RD::SetValue)
      .Property("onValueChanged", EventOf(&RD::onValueChanged))
      .Property("options",
                [](RD* d) {
                  // Collects the texts alone, in option order, into a new list at each read.
                  // Changing that list in Lua does not change the dropdown, and a script that
                  // reads it in a loop should keep the result.
                  std::vector<std::string> texts;
                  for (const auto& o : d->options()) texts.push_back(o.text);
                  return texts;
                })
      .Method("AddOptions", &RD::AddOptions)
      .Method("ClearOptions", &RD::ClearOptions)
      .Method("SetValueWithoutNotify", &RD::SetValueWithoutNotify)
      .Method("RefreshShownValue", &RD::RefreshShownValue);

  using UP = pf::UIParticle;
  // particleCount converts the container's size to int, and only the count is given to Lua, not
  // the particles.
  pf::LuaClass<UP, pf::Component>(state, "pf.UIParticle")
      .Property("scale", Get(&UP::scale), Set(&UP::scale))
      .Property("particleCount", [](UP* p) { return static_cast<int>(p->particles().size()); })
      .Method("RefreshParticles", &UP::RefreshParticles);

  using LE = pf::LayoutElement;
  // The Lua names drop the suffixes of the C++ members, so minWidth stands for minWidthValue and
  // ignoreLayout for ignoreLayoutFlag. Writes are stored without calling SetDirty; a script can
  // change several values and then call it once.
  pf::LuaClass<LE, pf::Component>(state, "pf.LayoutElement")
      .Property("ignoreLayout", Get(&LE::ignoreLayoutFlag), Set(&LE::ignoreLayoutFlag))
      .Property("minWidth", Get(&LE::minWidthValue), Set(&LE::minWidthValue))
      .Property("minHeight", Get(&LE::minHeightValue), Set(&LE::minHeightValue))
      .Property("preferredWidth", Get(&LE::preferredWidthValue), Set(&LE::preferredWidthValue))
      .Property("preferredHeight", Get(&LE::preferredHeightValue), Set(&LE::preferredHeightValue))
      .Property("flexibleWidth", Get(&LE::flexibleWidthValue), Set(&LE::flexibleWidthValue))
      .Property("flexibleHeight", Get(&LE::flexibleHeightValue), Set(&LE::flexibleHeightValue))
      .Property("layoutPriority", Get(&LE::priority), Set(&LE::priority))
      .Method("SetDirty", &LE::SetDirty);

  using LG = pf::LayoutGroup;
  // Unlike the plain members elsewhere, padding and childAlignment call SetDirty after each write,
  // so a script need not do it. padding is read as a copy: change the copy, then assign it back to
  // run this setter.
  pf::LuaClass<LG, pf::Component>(state, "pf.LayoutGroup")
      .Property("padding", Get(&LG::padding), [](LG* g, pf::RectOffset p) {
        g->padding = p;
        g->SetDirty();
      })
      .Property("childAlignment", GetEnum(&LG::childAlignment), [](LG* g, int v) {
        // Same unchecked cast as SetEnum, written out because SetDirty has to follow it.
        g->childAlignment = static_cast<pf::TextAnchor>(v);
        g->SetDirty();
      })
      .Method("SetDirty", &LG::SetDirty);

  using HV = pf::HorizontalOrVerticalLayoutGroup;
  // These settings are stored directly, in contrast to the inherited padding and childAlignment.
  // After changing spacing or a flag, the script calls the SetDirty inherited from LayoutGroup.
  pf::LuaClass<HV, LG>(state, "pf.HorizontalOrVerticalLayoutGroup")
      .Property("spacing", Get(&HV::spacing), Set(&HV::spacing))
      .Property("childForceExpandWidth", Get(&HV::childForceExpandWidth), Set(&HV::childForceExpandWidth))
      .Property("childForceExpandHeight", Get(&HV::childForceExpandHeight), Set(&HV::childForceExpandHeight))
      .Property("childControlWidth", Get(&HV::childControlWidth), Set(&HV::childControlWidth))
      .Property("childControlHeight", Get(&HV::childControlHeight), Set(&HV::childControlHeight));
  // The two concrete groups have no members of their own here; registering them gives each a Lua
  // type with everything from the shared base.
  pf::LuaClass<pf::HorizontalLayoutGroup, HV>(state, "pf.HorizontalLayoutGroup");
  pf::LuaClass<pf::VerticalLayoutGroup, HV>(state, "pf.VerticalLayoutGroup");

  using GL = pf::GridLayoutGroup;
  // Derives from LayoutGroup directly, so its spacing is a separate member from the one above.
  // None of these writes calls SetDirty either. constraint and constraintCount are stored
  // separately, and neither write adjusts the other.
  pf::LuaClass<GL, LG>(state, "pf.GridLayoutGroup")
      .Property("cellSize", Get(&GL::cellSize), Set(&GL::cellSize))
      .Property("spacing", Get(&GL::spacing), Set(&GL::spacing))
      .Property("constraintCount", Get(&GL::constraintCount), Set(&GL::constraintCount))
      .Property("constraint", GetEnum(&GL::constraint), SetEnum(&GL::constraint))
      .Property("startCorner", GetEnum(&GL::startCorner), SetEnum(&GL::startCorner));

  using CSF = pf::ContentSizeFitter;
  // The fit modes are integers stored directly, so SetDirty is bound beside them for use after a
  // change.
  pf::LuaClass<CSF, pf::Component>(state, "pf.ContentSizeFitter")
      .Property("horizontalFit", GetEnum(&CSF::horizontalFit), SetEnum(&CSF::horizontalFit))
      .Property("verticalFit", GetEnum(&CSF::verticalFit), SetEnum(&CSF::verticalFit))
      .Method("SetDirty", &CSF::SetDirty);

  using CS = pf::CanvasScaler;
  // All four are plain members: a write takes effect when the scaler next reads them, not during
  // the assignment.
  pf::LuaClass<CS, pf::Component>(state, "pf.CanvasScaler")
      .Property("scaleFactor", Get(&CS::scaleFactor), Set(&CS::scaleFactor))
      .Property("referenceResolution", Get(&CS::referenceResolution), Set(&CS::referenceResolution))
      .Property("matchWidthOrHeight", Get(&CS::matchWidthOrHeight), Set(&CS::matchWidthOrHeight))
      .Property("referencePixelsPerUnit", Get(&CS::referencePixelsPerUnit), Set(&CS::referencePixelsPerUnit));

  using GR = pf::GraphicRaycaster;
  pf::LuaClass<GR, pf::Component>(state, "pf.GraphicRaycaster")
      .Property("ignoreReversedGraphics", Get(&GR::ignoreReversedGraphics), Set(&GR::ignoreReversedGraphics));

  pf::LuaClass<pf::Mask, pf::Component>(state, "pf.Mask")
      .Property("showMaskGraphic", Get(&pf::Mask::showMaskGraphic), Set(&pf::Mask::showMaskGraphic));
  // No properties are bound; a script can still hold the component by its own type and use what it
  // inherits from Component.
  pf::LuaClass<pf::RectMask2D, pf::Component>(state, "pf.RectMask2D");

  // A void class has no instances: it is a named table of free functions. The lambdas give each
  // function exactly one parameter and no result.
  pf::LuaClass<void>(state, "pf.LayoutRebuilder")
      .Function("ForceRebuildLayoutImmediate", [](pf::RectTransform* r) { pf::LayoutRebuilder::ForceRebuildLayoutImmediate(r); })
      .Function("MarkLayoutForRebuild", [](pf::RectTransform* r) { pf::LayoutRebuilder::MarkLayoutForRebuild(r); });

  using LU = pf::LayoutUtility;
  // Adapts a measuring function that takes a reference to one that takes the pointer Lua passes. A
  // null transform gives 0 instead of being dereferenced, so a script can measure an optional
  // element without a check.
  auto measure = [](float (*f)(const pf::RectTransform&)) {
    // Captures f by value because the returned lambda outlives this call.
    return [f](pf::RectTransform* r) { return r ? f(*r) : 0.0f; };
  };
  pf::LuaClass<void>(state, "pf.LayoutUtility")
      .Function("GetMinWidth", measure(&LU::GetMinWidth))
      .Function("GetPreferredWidth", measure(&LU::GetPreferredWidth))
      .Function("GetFlexibleWidth", measure(&LU::GetFlexibleWidth))
      .Function("GetMinHeight", measure(&LU::GetMinHeight))
      .Function("GetPreferredHeight", measure(&LU::GetPreferredHeight))
      .Function("GetFlexibleHeight", measure(&LU::GetFlexibleHeight));

  // Lets scripts create the value that LayoutGroup's padding takes. The arguments are left, right,
  // top, bottom: New(5, 6, 10, 0) gives 5 on the left, 6 on the right, 10 on top and 0 below.
  pf::LuaClass<void>(state, "pf.RectOffset").Function("New", [](int left, int right, int top, int bottom) {
    pf::RectOffset r;
    // Assigned by field name, so the Lua argument order does not depend on the order in which the
    // struct declares its fields.
    r.left = left;
    r.right = right;
    r.top = top;
    r.bottom = bottom;
    return r;
  });
}

}  // namespace hm
