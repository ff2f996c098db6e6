/*
 * Makes the toolkit scriptable from Lua: Register fills a LuaState with the enumerations, style
 * value types, element classes, queries and helpers under pf.tk. Lua reaches an element's style,
 * transform and scheduler through small handles that refer to the element. A style name used in
 * Lua is turned into a StyleProperty, then PushStyle (on read) or StyleFromLua (on write) converts
 * the value. Events travel the other way: RegisterCallback wraps a Lua function with
 * EventCallback, which hands it each event as a table built by PushEvent.
 */
#include "platform/toolkit/ToolkitLua.h"

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Texture2D.h"
#include "platform/lua/LuaClass.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/toolkit/BaseField.h"
#include "platform/toolkit/Panel.h"
#include "platform/toolkit/Query.h"
#include "platform/toolkit/RuntimePanelUtils.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/Slider.h"
#include "platform/toolkit/TextElement.h"
#include "platform/toolkit/TreeAsset.h"
#include "platform/toolkit/UIDocument.h"

namespace pf::tk {
namespace {

using VE = VisualElement;

// Handles of an element's interfaces (shared values in Lua).
struct StyleHandle {
  // The accessors test e before using it; when it is empty, reads give no value or a default, and
  // writes do nothing. The handles below follow the same rule.
  Ref<VE> e;
};
struct ResolvedHandle {
  Ref<VE> e;
};
struct TransformHandle {
  Ref<VE> e;
};
struct SchedulerHandle {
  Ref<VE> e;
};
struct ExperimentalHandle {
  Ref<VE> e;
};
struct AnimationsHandle {
  Ref<VE> e;
};
// Holds the conditions of a query, not its result: First, ToList and ForEach each search again
// through Run, so a query kept in Lua sees elements added since it was made.
struct LuaQuery {
  Ref<VE> root;
  std::string name;
  std::vector<std::string> classes;
  // An empty name adds no name filter. With an empty root the builder is set up but its ToList is
  // not called, and the result is an empty list.
  std::vector<VE*> Run() const {
    QueryBuilder<> b(root.Get());
    if (!name.empty()) b.Name(name);
    for (const auto& c : classes) b.Class(c);
    return root ? b.ToList() : std::vector<VE*>{};
  }
};
// Adds no members; being a separate type lets it be registered as its own Lua class, with AtIndex
// but without Name and Class, so a built query cannot be narrowed further.
struct LuaQueryState : LuaQuery {};

// "marginLeft" -> "margin-left".
std::optional<StyleProperty> PropertyOf(std::string_view luaName) {
  // Each capital becomes a dash and its small letter, and other characters pass unchanged, so
  // "margin-left" comes through as it is. A leading capital gives a leading dash: "Color" becomes
  // "-color".
  std::string s;
  for (char c : luaName) {
    // The cast is needed because isupper and tolower are undefined for negative values, which a
    // plain char can hold for bytes above 127.
    if (std::isupper(static_cast<unsigned char>(c))) {
      s += '-';
      s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      s += c;
    }
  }
  return StylePropertyByName(s);
}

// The property named by the text at index i, or -1.
int PropertyAt(lua_State* L, int i) {
  // lua_isstring would not do here: it is also true for numbers, and lua_tostring would then turn
  // the number on the stack into a string.
  if (lua_type(L, i) != LUA_TSTRING) return -1;
  const auto p = PropertyOf(lua_tostring(L, i));
  return p ? static_cast<int>(*p) : -1;
}

// Asks the style parser instead of keeping a list: p counts as a length when "1px" parses for it.
// The parsed value and the error text are thrown away.
bool IsLength(StyleProperty p) {
  StyleData d;
  std::string err;
  return ParseStyleValue(p, nlohmann::json("1px"), d, err);
}

// Casts the type-erased pointer that ToShared finds for T. The typeid and the cast target must
// name the same type, since static_pointer_cast checks nothing. Callers take an empty result as
// "not a T", which lets StyleFromLua try one type after another.
template <typename T>
std::shared_ptr<T> SharedAt(lua_State* L, int i) {
  return std::static_pointer_cast<T>(pf::detail::ToShared(L, i, typeid(T)));
}

// A Lua value as a style value of p: nil (unset), a number (px, or the number), a text in the
// style-sheet form, or one of the value types. False when it is none of these.
bool StyleFromLua(lua_State* L, int i, StyleProperty p, StyleData& out) {
  // err goes no further than this function; the caller raises its own message. Ignore out when the
  // result is false, as a refused number may already have been written to it.
  std::string err;
  if (lua_isnoneornil(L, i)) {
    out = {};
    return true;
  }
  if (lua_type(L, i) == LUA_TNUMBER) {
    const double n = lua_tonumber(L, i);
    if (IsLength(p)) return ParseStyleValue(p, nlohmann::json(n), out, err);
    out = {};
    // Null here goes with an actual value, as in ValueType's setter. The number is stored first,
    // and NaN or infinity is then refused through the return value.
    out.keyword = StyleKeyword::Null;
    out.number = static_cast<float>(n);
    return std::isfinite(n);
  }
  if (lua_type(L, i) == LUA_TSTRING) return ParseStyleValue(p, nlohmann::json(lua_tostring(L, i)), out, err);
  // Here and below, the comma operator stores the converted value and then returns true. Bare
  // values such as Length or Scale are wrapped in their style type first, so Lua may pass either
  // form.
  if (auto v = SharedAt<StyleLength>(L, i)) return out = ToData(*v), true;
  if (auto v = SharedAt<Length>(L, i)) return out = ToData(StyleLength(*v)), true;
  if (auto v = SharedAt<StyleFloat>(L, i)) return out = ToData(*v), true;
  if (auto v = SharedAt<StyleColor>(L, i)) return out = ToData(*v), true;
  if (auto v = SharedAt<StyleBackground>(L, i)) return out = ToData(*v), true;
  if (auto v = SharedAt<Background>(L, i)) return out = ToData(StyleBackground(*v)), true;
  if (auto v = SharedAt<StyleScale>(L, i)) return out = ToData(*v), true;
  if (auto v = SharedAt<Scale>(L, i)) return out = ToData(StyleScale(*v)), true;
  if (auto v = SharedAt<pf::tk::Translate>(L, i)) return out = ToData(StyleTranslate(*v)), true;
  if (auto v = SharedAt<Rotate>(L, i)) return out = ToData(StyleRotate(*v)), true;
  if (auto v = SharedAt<StyleDisplay>(L, i)) return out = ToData(*v), true;
  // Plain tables are taken only for the two colour properties, because a table does not say what
  // type it stands for. StyleColor objects have been handled above.
  if (lua_istable(L, i) && (p == StyleProperty::Color || p == StyleProperty::BackgroundColor)) {  // a colour
    out = {};
    out.keyword = StyleKeyword::Null;
    out.color = LuaStack<Color>::Get(L, i);
    return true;
  }
  return false;
}

// The reverse of StyleFromLua. The property decides which StyleData field is read and which Lua
// form it takes. Outside the transition group, which reads as nil, StyleFromLua has a branch for
// each form pushed here, so a value read from one element can be assigned to another.
void PushStyle(lua_State* L, StyleProperty p, const StyleData& d) {
  switch (p) {
    case StyleProperty::Display:
      return LuaStack<std::shared_ptr<StyleDisplay>>::Push(L, std::make_shared<StyleDisplay>(FromDataEnum<StyleDisplay>(d)));
    case StyleProperty::Color: case StyleProperty::BackgroundColor:
      return LuaStack<std::shared_ptr<StyleColor>>::Push(L, std::make_shared<StyleColor>(FromData<StyleColor>(d)));
    case StyleProperty::BackgroundImage:
      return LuaStack<std::shared_ptr<StyleBackground>>::Push(L, std::make_shared<StyleBackground>(FromData<StyleBackground>(d)));
    case StyleProperty::Scale:
      return LuaStack<std::shared_ptr<StyleScale>>::Push(L, std::make_shared<StyleScale>(FromData<StyleScale>(d)));
    case StyleProperty::Translate:
      return LuaStack<std::shared_ptr<pf::tk::Translate>>::Push(L, std::make_shared<pf::tk::Translate>(d.translate));
    case StyleProperty::Rotate:
      return LuaStack<std::shared_ptr<Rotate>>::Push(L, std::make_shared<Rotate>(Rotate{d.angle}));
    case StyleProperty::FlexGrow: case StyleProperty::Opacity:
      return LuaStack<std::shared_ptr<StyleFloat>>::Push(L, std::make_shared<StyleFloat>(FromData<StyleFloat>(d)));
    case StyleProperty::Visibility: case StyleProperty::Position: case StyleProperty::FlexDirection:
    case StyleProperty::FlexWrap: case StyleProperty::AlignItems: case StyleProperty::JustifyContent:
      // These enumerations reach Lua as plain integers, unlike display, which comes as a
      // StyleDisplay object.
      return lua_pushinteger(L, static_cast<lua_Integer>(d.number));
    case StyleProperty::TransitionProperty: case StyleProperty::TransitionDuration: case StyleProperty::TransitionDelay:
    case StyleProperty::TransitionTimingFunction:
      return lua_pushnil(L);
    default:
      // A property without a case of its own is treated as a length, so a new property of another
      // kind needs a case above.
      return LuaStack<std::shared_ptr<StyleLength>>::Push(L, std::make_shared<StyleLength>(FromData<StyleLength>(d)));
  }
}

// Needs the table on top of the stack: pushing the number moves the table to -2, and lua_setfield
// pops the number again.
void SetField(lua_State* L, const char* k, double v) {
  lua_pushnumber(L, v);
  lua_setfield(L, -2, k);
}

// An event as a Lua table.
void PushEvent(lua_State* L, EventBase& e) {
  // Leaves one new value, the table, on the stack; each field is pushed and then popped by
  // lua_setfield. The branches below are exclusive, and an event that matches none carries only
  // type, target, currentTarget and timestamp.
  lua_newtable(L);
  lua_pushstring(L, e.typeName());
  lua_setfield(L, -2, "type");
  LuaStack<VE*>::Push(L, e.target());
  lua_setfield(L, -2, "target");
  LuaStack<VE*>::Push(L, e.currentTarget());
  lua_setfield(L, -2, "currentTarget");
  SetField(L, "timestamp", e.timestamp());
  if (auto* p = dynamic_cast<IPointerEvent*>(&e)) {
    SetField(L, "pointerId", p->pointerId);
    SetField(L, "clickCount", p->clickCount);
    SetField(L, "button", p->button);
    LuaStack<Vec2>::Push(L, p->position);
    lua_setfield(L, -2, "position");
    LuaStack<Vec2>::Push(L, p->localPosition);
    lua_setfield(L, -2, "localPosition");
    LuaStack<Vec2>::Push(L, p->deltaPosition);
    lua_setfield(L, -2, "deltaPosition");
  } else if (auto* c = dynamic_cast<PointerCaptureOutEvent*>(&e)) {
    SetField(L, "pointerId", c->pointerId);
  } else if (auto* g = dynamic_cast<GeometryChangedEvent*>(&e)) {
    LuaStack<Rect>::Push(L, g->oldRect);
    lua_setfield(L, -2, "oldRect");
    LuaStack<Rect>::Push(L, g->newRect);
    lua_setfield(L, -2, "newRect");
  } else if (auto* b = dynamic_cast<ChangeEvent<bool>*>(&e)) {
    // Each ChangeEvent instance is a separate class, so bool, string, float and int need a branch
    // each; the Lua field names are the same for all four.
    lua_pushboolean(L, b->previousValue);
    lua_setfield(L, -2, "previousValue");
    lua_pushboolean(L, b->newValue);
    lua_setfield(L, -2, "newValue");
  } else if (auto* s = dynamic_cast<ChangeEvent<std::string>*>(&e)) {
    lua_pushlstring(L, s->previousValue.data(), s->previousValue.size());
    lua_setfield(L, -2, "previousValue");
    lua_pushlstring(L, s->newValue.data(), s->newValue.size());
    lua_setfield(L, -2, "newValue");
  } else if (auto* f = dynamic_cast<ChangeEvent<float>*>(&e)) {
    SetField(L, "previousValue", f->previousValue);
    SetField(L, "newValue", f->newValue);
  } else if (auto* n = dynamic_cast<ChangeEvent<int>*>(&e)) {
    lua_pushinteger(L, n->previousValue);
    lua_setfield(L, -2, "previousValue");
    lua_pushinteger(L, n->newValue);
    lua_setfield(L, -2, "newValue");
  } else if (auto* t = dynamic_cast<TransitionRunEvent*>(&e); t || dynamic_cast<TransitionStartEvent*>(&e) ||
                                                               dynamic_cast<TransitionEndEvent*>(&e) ||
                                                               dynamic_cast<TransitionCancelEvent*>(&e)) {
    // Each of the four transition events is cast to its own type to reach its names. t is known
    // from the condition above; the others are tried in turn.
    std::vector<std::string> names;
    if (t) names = t->stylePropertyNames;
    else if (auto* s1 = dynamic_cast<TransitionStartEvent*>(&e)) names = s1->stylePropertyNames;
    else if (auto* s2 = dynamic_cast<TransitionEndEvent*>(&e)) names = s2->stylePropertyNames;
    else if (auto* s3 = dynamic_cast<TransitionCancelEvent*>(&e)) names = s3->stylePropertyNames;
    LuaStack<std::vector<std::string>>::Push(L, names);
    lua_setfield(L, -2, "stylePropertyNames");
  }
}

const std::map<std::string, int, std::less<>>& EventIds() {
  // Built on the first call and kept for the rest of the program. The keys are the exact texts Lua
  // must pass, angle brackets included, as in "ChangeEvent<int>".
  static const std::map<std::string, int, std::less<>> ids = {
      {"PointerDownEvent", EventTypeId<PointerDownEvent>()},
      {"PointerMoveEvent", EventTypeId<PointerMoveEvent>()},
      {"PointerUpEvent", EventTypeId<PointerUpEvent>()},
      {"PointerCaptureOutEvent", EventTypeId<PointerCaptureOutEvent>()},
      {"ClickEvent", EventTypeId<ClickEvent>()},
      {"MouseEnterEvent", EventTypeId<MouseEnterEvent>()},
      {"MouseLeaveEvent", EventTypeId<MouseLeaveEvent>()},
      {"MouseDownEvent", EventTypeId<MouseDownEvent>()},
      {"MouseUpEvent", EventTypeId<MouseUpEvent>()},
      {"GeometryChangedEvent", EventTypeId<GeometryChangedEvent>()},
      {"AttachToPanelEvent", EventTypeId<AttachToPanelEvent>()},
      {"DetachFromPanelEvent", EventTypeId<DetachFromPanelEvent>()},
      {"TransitionRunEvent", EventTypeId<TransitionRunEvent>()},
      {"TransitionStartEvent", EventTypeId<TransitionStartEvent>()},
      {"TransitionEndEvent", EventTypeId<TransitionEndEvent>()},
      {"TransitionCancelEvent", EventTypeId<TransitionCancelEvent>()},
      {"FocusEvent", EventTypeId<FocusEvent>()},
      {"BlurEvent", EventTypeId<BlurEvent>()},
      {"ChangeEvent<bool>", EventTypeId<ChangeEvent<bool>>()},
      {"ChangeEvent<string>", EventTypeId<ChangeEvent<std::string>>()},
      {"ChangeEvent<float>", EventTypeId<ChangeEvent<float>>()},
      {"ChangeEvent<int>", EventTypeId<ChangeEvent<int>>()},
  };
  return ids;
}

// A Lua function as an event callback (errors logged).
std::function<void(EventBase&)> EventCallback(LuaFunction fn) {
  // The lambda owns the Lua function, which therefore lives as long as the callback does. Without
  // a state or a function the event is skipped.
  return [fn = std::move(fn)](EventBase& e) {
    lua_State* L = fn.ref().state();
    if (!L || !fn) return;
    // The order matters: the function goes first, then the event table above it as the single
    // argument that the count of 1 announces.
    fn.Push(L);
    PushEvent(L, e);
    LuaResult r = LuaFunction::CallOnStack(L, 1);
    if (r.failed()) Log::Error(Cat("[Lua] toolkit callback failed: ", r.error, "\n", r.stackTrace));
  };
}

template <typename T>
using LC = LuaClass<T, VE>;

// Members every element class shares come from pf.tk.Element; these add the controls' own.
template <typename T>
void ValueMembers(LuaClass<T, BindableElement>& c) {
  // The value type is taken from T's own value(), so one template serves controls with different
  // kinds of value, and a changed return type there changes what Lua may pass. T must also have
  // label and SetLabel.
  c.Property("value", [](T* t) { return t->value(); }, [](T* t, decltype(t->value()) v) { t->SetValue(v); })
      .Method("SetValueWithoutNotify", [](T* t, decltype(t->value()) v) { t->SetValueWithoutNotify(v); })
      .Property("label", [](T* t) { return t->label(); }, [](T* t, const std::string& s) { t->SetLabel(s); });
}

template <typename V>
void ValueType(LuaState& state, const char* name) {
  // Assigning value resets keyword to Null, so an earlier keyword such as Auto does not stay
  // beside the new value. Assigning keyword leaves value alone: a StyleFloat of 0.5 set to Auto
  // still reads 0.5 as its value.
  LuaClass<V>(state, name)
      .Function("New", [](decltype(V::value) v) { return std::make_shared<V>(v); })
      .Property("value", [](V* s) { return s->value; }, [](V* s, decltype(V::value) v) {
        s->value = v;
        s->keyword = StyleKeyword::Null;
      })
      .Property("keyword", [](V* s) { return s->keyword; }, [](V* s, StyleKeyword k) { s->keyword = k; });
}

}  // namespace

// The tk:: is needed: a bare PushEvent would find this member itself and recurse without end.
void ToolkitLua::PushEvent(lua_State* L, EventBase& e) { tk::PushEvent(L, e); }

// Element classes name their base as the second template argument, and the base is registered
// first: Element, BindableElement, TextElement, then Label and Button. Keep to that order when
// adding a class.
void ToolkitLua::Register(LuaState& state) {
  // Enumerations.
  LuaEnum(state, "pf.tk.DisplayStyle").Value("Flex", DisplayStyle::Flex).Value("None", DisplayStyle::None);
  LuaEnum(state, "pf.tk.LengthUnit").Value("Pixel", LengthUnit::Pixel).Value("Percent", LengthUnit::Percent);
  LuaEnum(state, "pf.tk.StyleKeyword")
      .Value("Undefined", StyleKeyword::Undefined)
      .Value("Null", StyleKeyword::Null)
      .Value("Auto", StyleKeyword::Auto)
      .Value("None", StyleKeyword::None)
      .Value("Initial", StyleKeyword::Initial);
  LuaEnum(state, "pf.tk.PickingMode").Value("Position", PickingMode::Position).Value("Ignore", PickingMode::Ignore);
  LuaEnum(state, "pf.tk.SliderDirection")
      .Value("Horizontal", SliderDirection::Horizontal)
      .Value("Vertical", SliderDirection::Vertical);
  LuaEnum(state, "pf.tk.TrickleDown").Value("NoTrickleDown", TrickleDown::NoTrickleDown).Value("TrickleDown", TrickleDown::TrickleDown);

  // Value types and wrappers.
  LuaClass<Length>(state, "pf.tk.Length")
      .Function("New", [](float v, LengthUnit u) { return std::make_shared<Length>(v, u); })
      .Function("Percent", [](float v) { return std::make_shared<Length>(Length::Percent(v)); })
      .Property("value", [](Length* l) { return l->value; }, [](Length* l, float v) { l->value = v; })
      .Property("unit", [](Length* l) { return l->unit; }, [](Length* l, LengthUnit u) { l->unit = u; });
  // New exists for a number and for a Length; a null Length gives a default one. The value
  // property returns a new copy and has no setter, so s.value.value = 5 changes only the copy. To
  // change the amount, create a new StyleLength.
  LuaClass<StyleLength>(state, "pf.tk.StyleLength")
      .Function("New", [](float px) { return std::make_shared<StyleLength>(px); })
      .Function("New", [](std::shared_ptr<Length> l) { return std::make_shared<StyleLength>(l ? *l : Length()); })
      .Function("Keyword", [](StyleKeyword k) { return std::make_shared<StyleLength>(k); })
      .Property("value", [](StyleLength* s) { return std::make_shared<Length>(s->value); })
      .Property("keyword", [](StyleLength* s) { return s->keyword; }, [](StyleLength* s, StyleKeyword k) { s->keyword = k; });
  ValueType<StyleFloat>(state, "pf.tk.StyleFloat");
  ValueType<StyleColor>(state, "pf.tk.StyleColor");
  ValueType<StyleDisplay>(state, "pf.tk.StyleDisplay");
  LuaClass<Background>(state, "pf.tk.Background")
      .Function("FromTexture2D", [](std::shared_ptr<Texture2D> t) { return std::make_shared<Background>(Background{std::move(t)}); })
      .Property("texture", [](Background* b) { return b->texture; });
  // value is a copy and neither property has a setter, so Lua replaces a StyleBackground instead
  // of changing it.
  LuaClass<StyleBackground>(state, "pf.tk.StyleBackground")
      .Function("New", [](std::shared_ptr<Background> b) { return std::make_shared<StyleBackground>(b ? *b : Background{}); })
      .Property("value", [](StyleBackground* s) { return std::make_shared<Background>(s->value); })
      .Property("keyword", [](StyleBackground* s) { return s->keyword; });
  LuaClass<Angle>(state, "pf.tk.Angle")
      .Function("Degrees", [](float v) { return std::make_shared<Angle>(v); })
      .Function("Radians", [](float v) { return std::make_shared<Angle>(v, AngleUnit::Radian); })
      .Method("ToDegrees", [](Angle* a) { return a->ToDegrees(); })
      .Property("value", [](Angle* a) { return a->value; });
  // New takes a number of degrees, not an Angle; radians can be passed as
  // Angle.Radians(r):ToDegrees().
  LuaClass<Rotate>(state, "pf.tk.Rotate")
      .Function("New", [](float degrees) { return std::make_shared<Rotate>(Rotate{Angle(degrees)}); })
      .Property("angle", [](Rotate* r) { return std::make_shared<Angle>(r->angle); });
  // x and y are given as plain numbers and z is fixed at 0. Reading x or y gives a new Length, and
  // changing that does not alter the Translate.
  LuaClass<pf::tk::Translate>(state, "pf.tk.Translate")
      .Function("New", [](float x, float y) { return std::make_shared<pf::tk::Translate>(pf::tk::Translate{Length(x), Length(y), 0}); })
      .Property("x", [](pf::tk::Translate* t) { return std::make_shared<Length>(t->x); })
      .Property("y", [](pf::tk::Translate* t) { return std::make_shared<Length>(t->y); });
  LuaClass<Scale>(state, "pf.tk.Scale")
      .Function("New", [](Vec3 v) { return std::make_shared<Scale>(Scale{v}); })
      .Property("value", [](Scale* s) { return s->value; });
  LuaClass<StyleScale>(state, "pf.tk.StyleScale")
      .Function("New", [](std::shared_ptr<Scale> s) { return std::make_shared<StyleScale>(s ? *s : Scale{}); })
      .Property("value", [](StyleScale* s) { return std::make_shared<Scale>(s->value); })
      .Property("keyword", [](StyleScale* s) { return s->keyword; });

  // Interfaces.
  LuaClass<StyleHandle>(state, "pf.tk.IStyle")
      .Fallback(
          [](lua_State* L) -> int {
            // Reads a style: the handle is at index 1, the name at index 2. An unknown name or an
            // empty element gives no result. For e.style.marginLeft the name becomes margin-left,
            // and PushStyle's default case pushes a StyleLength.
            auto h = SharedAt<StyleHandle>(L, 1);
            const int p = PropertyAt(L, 2);
            if (!h || !h->e || p < 0) return 0;
            PushStyle(L, static_cast<StyleProperty>(p), h->e->style().Get(static_cast<StyleProperty>(p)));
            return 1;
          },
          [](lua_State* L) -> int {
            // Writes a style, with the new value at index 3. It returns 0 when nothing was set and
            // 1 when the value was stored; no result is pushed.
            auto h = SharedAt<StyleHandle>(L, 1);
            const int p = PropertyAt(L, 2);
            if (!h || !h->e || p < 0) return 0;
            StyleData d;
            // A value of the wrong kind raises an error, whereas an unknown property name only
            // returns 0. Set comes after the conversion, so a bad value leaves the style as it
            // was.
            if (!StyleFromLua(L, 3, static_cast<StyleProperty>(p), d))
              return luaL_error(L, "bad value for style.%s", lua_tostring(L, 2));
            h->e->style().Set(static_cast<StyleProperty>(p), d);
            return 1;
          });
  // With an empty reference geometry reads as NaN, which cannot be mistaken for a real size of 0;
  // the rest read as plain defaults, such as opacity 1.
  LuaClass<ResolvedHandle>(state, "pf.tk.IResolvedStyle")
      .Property("width", [](ResolvedHandle* h) { return h->e ? h->e->resolvedStyle().width() : kNaN; })
      .Property("height", [](ResolvedHandle* h) { return h->e ? h->e->resolvedStyle().height() : kNaN; })
      .Property("left", [](ResolvedHandle* h) { return h->e ? h->e->resolvedStyle().left() : kNaN; })
      .Property("top", [](ResolvedHandle* h) { return h->e ? h->e->resolvedStyle().top() : kNaN; })
      .Property("fontSize", [](ResolvedHandle* h) { return h->e ? h->e->resolvedStyle().fontSize() : 0.0f; })
      .Property("opacity", [](ResolvedHandle* h) { return h->e ? h->e->resolvedStyle().opacity() : 1.0f; })
      .Property("color", [](ResolvedHandle* h) { return h->e ? h->e->resolvedStyle().color() : Color(); })
      .Property("backgroundColor", [](ResolvedHandle* h) { return h->e ? h->e->resolvedStyle().backgroundColor() : Color(); })
      .Property("display", [](ResolvedHandle* h) { return h->e ? h->e->resolvedStyle().display() : DisplayStyle::Flex; })
      .Property("backgroundImage",
                [](ResolvedHandle* h) { return std::make_shared<Background>(h->e ? h->e->resolvedStyle().backgroundImage() : Background{}); });
  LuaClass<TransformHandle>(state, "pf.tk.ITransform")
      .Property("position", [](TransformHandle* h) { return h->e ? h->e->transform().position() : Vec3(); },
                [](TransformHandle* h, Vec3 p) {
                  if (h->e) h->e->transform().SetPosition(p);
                })
      .Property("scale", [](TransformHandle* h) { return h->e ? h->e->transform().scale() : Vec3(1, 1, 1); },
                [](TransformHandle* h, Vec3 s) {
                  if (h->e) h->e->transform().SetScale(s);
                });
  // The methods return nothing to Lua, so calls cannot be chained: keep the item that Execute
  // returned and call Every, StartingIn and the rest on it one by one.
  LuaClass<IVisualElementScheduledItem>(state, "pf.tk.ScheduledItem")
      .Method("StartingIn", [](IVisualElementScheduledItem* i, int64_t ms) { i->StartingIn(ms); })
      .Method("Every", [](IVisualElementScheduledItem* i, int64_t ms) { i->Every(ms); })
      .Method("ExecuteLater", [](IVisualElementScheduledItem* i, int64_t ms) { i->ExecuteLater(ms); })
      .Method("Pause", [](IVisualElementScheduledItem* i) { i->Pause(); })
      .Method("Resume", [](IVisualElementScheduledItem* i) { i->Resume(); })
      .Property("isActive", [](IVisualElementScheduledItem* i) { return i->isActive(); });
  LuaClass<SchedulerHandle>(state, "pf.tk.IScheduler")
      .Method("Execute", [](SchedulerHandle* h, std::function<void()> fn) -> std::shared_ptr<IVisualElementScheduledItem> {
        if (!h->e || !fn) return nullptr;
        // Relies on Execute appending to the end of items(), since the next line takes the last
        // item as the new one. Lua gets a shared pointer, so it can still pause or resume the item
        // later.
        h->e->schedule().Execute(std::move(fn));
        return h->e->schedule().items().back();
      });
  LuaClass<AnimationsHandle>(state, "pf.tk.ITransitionAnimations")
      .Method("Position", [](AnimationsHandle* h, Vec3 to, int ms, std::function<void()> done) {
        if (!h->e) return;
        // The reference serves only to attach the optional callback; Lua gets no handle to the
        // animation.
        ValueAnimation& a = h->e->experimental().animation.Position(to, ms);
        if (done) a.OnCompleted(std::move(done));
      })
      .Property("runningCount", [](AnimationsHandle* h) { return h->e ? h->e->experimental().animation.runningCount() : 0; });
  LuaClass<ExperimentalHandle>(state, "pf.tk.IExperimental")
      .Property("animation", [](ExperimentalHandle* h) { return std::make_shared<AnimationsHandle>(AnimationsHandle{h->e}); });
  LuaClass<Panel>(state, "pf.tk.IPanel")
      .Property("visualTree", [](Panel* p) { return p->visualTree(); })
      .Property("focusedElement", [](Panel* p) { return p->focusedElement(); })
      .Property("sortingOrder", [](Panel* p) { return p->sortingOrder(); })
      .Method("Pick", [](Panel* p, Vec2 at) { return p->Pick(at); });

  // Elements.
  LuaClass<VE>(state, "pf.tk.Element")
      .Function("New", [] { return VE::Create(); })
      .Property("name", [](VE* e) { return e->name(); }, [](VE* e, const std::string& n) { e->SetName(n); })
      .Property("typeName", [](VE* e) { return std::string(e->typeName()); })
      .Property("parent", [](VE* e) { return e->parent(); })
      .Property("childCount", [](VE* e) { return e->childCount(); })
      .Property("panel", [](VE* e) { return e->panel(); })
      .Property("layout", [](VE* e) { return e->layout(); })
      .Property("contentRect", [](VE* e) { return e->contentRect(); })
      .Property("worldBound", [](VE* e) { return e->worldBound(); })
      .Property("localBound", [](VE* e) { return e->localBound(); })
      .Property("enabledSelf", [](VE* e) { return e->enabledSelf(); })
      .Property("enabledInHierarchy", [](VE* e) { return e->enabledInHierarchy(); })
      .Property("visible", [](VE* e) { return e->visible(); }, [](VE* e, bool v) { e->SetVisible(v); })
      .Property("pickingMode", [](VE* e) { return e->pickingMode; }, [](VE* e, PickingMode m) { e->pickingMode = m; })
      .Property("focusable", [](VE* e) { return e->focusable; }, [](VE* e, bool f) { e->focusable = f; })
      .Property("style", [](VE* e) { return std::make_shared<StyleHandle>(StyleHandle{e}); })
      .Property("resolvedStyle", [](VE* e) { return std::make_shared<ResolvedHandle>(ResolvedHandle{e}); })
      .Property("transform", [](VE* e) { return std::make_shared<TransformHandle>(TransformHandle{e}); })
      .Property("schedule", [](VE* e) { return std::make_shared<SchedulerHandle>(SchedulerHandle{e}); })
      .Property("experimental", [](VE* e) { return std::make_shared<ExperimentalHandle>(ExperimentalHandle{e}); })
      .Method("Add", [](VE* e, VE* c) { e->Add(c); })
      .Method("Insert", [](VE* e, int i, VE* c) { e->Insert(i, c); })
      .Method("Remove", [](VE* e, VE* c) { e->Remove(c); })
      .Method("RemoveAt", [](VE* e, int i) { e->RemoveAt(i); })
      .Method("Clear", [](VE* e) { e->Clear(); })
      .Method("RemoveFromHierarchy", [](VE* e) { e->RemoveFromHierarchy(); })
      .Method("ElementAt", [](VE* e, int i) { return e->ElementAt(i); })
      .Method("IndexOf", [](VE* e, VE* c) { return e->IndexOf(c); })
      .Method("Contains", [](VE* e, VE* c) { return e->Contains(c); })
      .Method("BringToFront", [](VE* e) { e->BringToFront(); })
      .Method("SendToBack", [](VE* e) { e->SendToBack(); })
      .Method("Sort", [](VE* e, std::function<int(VE*, VE*)> cmp) { e->Sort(cmp); })
      .Method("AddToClassList", [](VE* e, const std::string& c) { e->AddToClassList(c); })
      .Method("RemoveFromClassList", [](VE* e, const std::string& c) { e->RemoveFromClassList(c); })
      .Method("ClassListContains", [](VE* e, const std::string& c) { return e->ClassListContains(c); })
      .Method("EnableInClassList", [](VE* e, const std::string& c, bool on) { e->EnableInClassList(c, on); })
      .Method("ToggleInClassList", [](VE* e, const std::string& c) { e->ToggleInClassList(c); })
      .Method("GetClasses", [](VE* e) { return e->GetClasses(); })
      .Method("SetEnabled", [](VE* e, bool on) { e->SetEnabled(on); })
      .Method("Focus", [](VE* e) { e->Focus(); })
      .Method("Blur", [](VE* e) { e->Blur(); })
      .Method("MarkDirtyRepaint", [](VE* e) { e->MarkDirtyRepaint(); })
      .Method("HasPointerCapture", [](VE* e, int id) { return e->HasPointerCapture(id); })
      .Method("CapturePointer", [](VE* e, int id) { e->CapturePointer(id); })
      .Method("ReleasePointer", [](VE* e, int id) { e->ReleasePointer(id); })
      .Method("Q", [](VE* e, const std::string& name, const std::string& cls) { return Q(e, name, cls); })
      .Method("Q", [](VE* e, const std::string& name) { return Q(e, name); })
      .Method("Query", [](VE* e, const std::string& name) { return std::make_shared<LuaQuery>(LuaQuery{e, name, {}}); })
      .Method("RegisterCallback",
              [](lua_State* L, VE* e, const std::string& type, LuaFunction fn, TrickleDown trickle) {
                // The type name is turned into the id that AddCallback expects. The number
                // AddCallback returns goes to Lua, and UnregisterCallback needs it together with
                // the same type name.
                auto it = EventIds().find(type);
                // A misspelled type and a missing function raise the same error. luaL_error does
                // not return; the 0 after the comma only gives the expression a value.
                if (it == EventIds().end() || !fn) return luaL_error(L, "unknown event type %s", type.c_str()), 0;
                return e->AddCallback(it->second, EventCallback(std::move(fn)), trickle);
              })
      .Method("RegisterCallback",
              [](lua_State* L, VE* e, const std::string& type, LuaFunction fn) {
                auto it = EventIds().find(type);
                if (it == EventIds().end() || !fn) return luaL_error(L, "unknown event type %s", type.c_str()), 0;
                return e->AddCallback(it->second, EventCallback(std::move(fn)), TrickleDown::NoTrickleDown);
              })
      .Method("UnregisterCallback", [](VE* e, const std::string& type, int id) {
        // An unknown type is ignored here, while registering with one raises an error; Lua cannot
        // have added a callback under it.
        auto it = EventIds().find(type);
        if (it != EventIds().end()) e->RemoveCallback(it->second, id);
      });
  LuaClass<BindableElement, VE>(state, "pf.tk.BindableElement")
      .Property("bindingPath", [](BindableElement* b) { return b->bindingPath; },
                [](BindableElement* b, const std::string& p) { b->bindingPath = p; });
  LuaClass<TextElement, BindableElement>(state, "pf.tk.TextElement")
      .Function("New", [] { return VE::Create<TextElement>(); })
      .Property("text", [](TextElement* t) { return t->text(); }, [](TextElement* t, const std::string& s) { t->SetText(s); })
      .Property("enableRichText", [](TextElement* t) { return t->enableRichText(); },
                [](TextElement* t, bool on) { t->SetEnableRichText(on); })
      .Method("MeasureTextSize", [](TextElement* t, const std::string& s, float w, int wm, float h, int hm) {
        // MeasureMode has no Lua enumeration, so modes come as integers: 0 undefined, 1 exactly, 2
        // at most. With w = 120 and wm = 1 the text wraps at 120 and the result has x = 120.
        return t->MeasureTextSize(s, w, static_cast<MeasureMode>(wm), h, static_cast<MeasureMode>(hm));
      });
  LuaClass<Label, TextElement>(state, "pf.tk.Label").Function("New", [] { return VE::Create<Label>(); });
  // AddClicked returns the id that RemoveClicked needs. Delegate ids start at 1, so the 0 returned
  // for a missing function matches no callback. Invoke runs on a copy of the list, so a callback
  // removed during a click can still run in that click.
  LuaClass<Button, TextElement>(state, "pf.tk.Button")
      .Function("New", [] { return VE::Create<Button>(); })
      .Method("AddClicked", [](Button* b, std::function<void()> fn) { return fn ? b->clicked.Add(std::move(fn)) : 0; })
      .Method("RemoveClicked", [](Button* b, int id) { b->clicked.Remove(id); });
  LuaClass<Image, VE>(state, "pf.tk.Image")
      .Function("New", [] { return VE::Create<Image>(); })
      .Property("image", [](Image* i) { return i->image(); }, [](Image* i, std::shared_ptr<Texture2D> t) { i->SetImage(std::move(t)); });

  // A named variable is needed for each class that goes to ValueMembers, which takes a non-const
  // reference that a temporary cannot bind to.
  LuaClass<Toggle, BindableElement> toggle(state, "pf.tk.Toggle");
  toggle.Function("New", [] { return VE::Create<Toggle>(); })
      .Property("text", [](Toggle* t) { return t->text(); }, [](Toggle* t, const std::string& s) { t->SetText(s); });
  ValueMembers(toggle);
  LuaClass<RadioButton, BindableElement> radio(state, "pf.tk.RadioButton");
  radio.Function("New", [] { return VE::Create<RadioButton>(); });
  ValueMembers(radio);
  LuaClass<RadioButtonGroup, BindableElement> group(state, "pf.tk.RadioButtonGroup");
  group.Function("New", [] { return VE::Create<RadioButtonGroup>(); })
      .Property("choices", [](RadioButtonGroup* g) { return g->choices(); },
                [](RadioButtonGroup* g, std::vector<std::string> c) { g->SetChoices(std::move(c)); });
  ValueMembers(group);
  // text goes through SetText, but maxLength and isPasswordField are written straight to their
  // fields, without a setter.
  LuaClass<TextField, BindableElement> field(state, "pf.tk.TextField");
  field.Function("New", [] { return VE::Create<TextField>(); })
      .Property("text", [](TextField* f) { return f->text(); }, [](TextField* f, const std::string& s) { f->SetText(s); })
      .Property("maxLength", [](TextField* f) { return f->maxLength; }, [](TextField* f, int n) { f->maxLength = n; })
      .Property("isPasswordField", [](TextField* f) { return f->isPasswordField; },
                [](TextField* f, bool b) { f->isPasswordField = b; });
  ValueMembers(field);
  LuaClass<DropdownMenu>(state, "pf.tk.DropdownMenu")
      .Method("AppendAction", [](DropdownMenu* m, const std::string& name, std::function<void()> fn) { m->AppendAction(name, std::move(fn)); })
      .Method("AppendSeparator", [](DropdownMenu* m) { m->AppendSeparator(); })
      .Method("Select", [](DropdownMenu* m, const std::string& name) { return m->Select(name); })
      .Property("isOpen", [](DropdownMenu* m) { return m->isOpen(); });
  // menu hands out a pointer and not a copy, so actions appended from Lua land in the field's own
  // menu.
  LuaClass<DropdownField, BindableElement> dropdown(state, "pf.tk.DropdownField");
  dropdown.Function("New", [] { return VE::Create<DropdownField>(); })
      .Property("choices", [](DropdownField* d) { return d->choices(); },
                [](DropdownField* d, std::vector<std::string> c) { d->SetChoices(std::move(c)); })
      .Property("index", [](DropdownField* d) { return d->index(); }, [](DropdownField* d, int i) { d->SetIndex(i); })
      .Property("menu", [](DropdownField* d) { return &d->menu(); })
      .Method("ShowMenu", [](DropdownField* d) { d->ShowMenu(); });
  ValueMembers(dropdown);
  // Registers Slider and SliderInt alike. V is what value() returns, without const and reference,
  // so the limits of each slider use its own number type; pageSize takes a float in both.
  auto slider = [&](auto* tag, const char* name) {
    using S = std::remove_pointer_t<decltype(tag)>;
    using V = std::remove_cvref_t<decltype(std::declval<S&>().value())>;
    LuaClass<S, BindableElement> c(state, name);
    c.Function("New", [] { return VE::Create<S>(); })
        .Property("lowValue", [](S* s) { return s->lowValue(); }, [](S* s, V v) { s->SetLowValue(v); })
        .Property("highValue", [](S* s) { return s->highValue(); }, [](S* s, V v) { s->SetHighValue(v); })
        .Property("pageSize", [](S* s) { return s->pageSize(); }, [](S* s, float v) { s->SetPageSize(v); })
        .Property("direction", [](S* s) { return s->direction(); }, [](S* s, SliderDirection d) { s->SetDirection(d); })
        .Property("dragger", [](S* s) { return s->dragger(); })
        .Property("tracker", [](S* s) { return s->tracker(); });
    ValueMembers(c);
  };
  // The null pointer only carries the type: the lambda uses decltype(tag) and does not read
  // through it.
  slider(static_cast<Slider*>(nullptr), "pf.tk.Slider");
  slider(static_cast<SliderInt*>(nullptr), "pf.tk.SliderInt");
  // value is a Vec2 here. It is registered without ValueMembers, so Lua gets neither label nor
  // SetValueWithoutNotify from this class.
  LuaClass<MinMaxSlider, BindableElement>(state, "pf.tk.MinMaxSlider")
      .Function("New", [] { return VE::Create<MinMaxSlider>(); })
      .Property("value", [](MinMaxSlider* s) { return s->value(); }, [](MinMaxSlider* s, Vec2 v) { s->SetValue(v); })
      .Property("minValue", [](MinMaxSlider* s) { return s->minValue(); }, [](MinMaxSlider* s, float v) { s->SetMinValue(v); })
      .Property("maxValue", [](MinMaxSlider* s) { return s->maxValue(); }, [](MinMaxSlider* s, float v) { s->SetMaxValue(v); })
      .Property("lowLimit", [](MinMaxSlider* s) { return s->lowLimit(); }, [](MinMaxSlider* s, float v) { s->SetLowLimit(v); })
      .Property("highLimit", [](MinMaxSlider* s) { return s->highLimit(); }, [](MinMaxSlider* s, float v) { s->SetHighLimit(v); });
  LuaClass<ProgressBar, BindableElement> bar(state, "pf.tk.ProgressBar");
  bar.Function("New", [] { return VE::Create<ProgressBar>(); })
      .Property("lowValue", [](ProgressBar* p) { return p->lowValue(); }, [](ProgressBar* p, float v) { p->SetLowValue(v); })
      .Property("highValue", [](ProgressBar* p) { return p->highValue(); }, [](ProgressBar* p, float v) { p->SetHighValue(v); })
      .Property("title", [](ProgressBar* p) { return p->title(); }, [](ProgressBar* p, const std::string& t) { p->SetTitle(t); });
  ValueMembers(bar);
  // The base here is Element, while ValueMembers asks for a BindableElement base, so value is
  // registered by hand and there is no label or bindingPath.
  LuaClass<Scroller, VE>(state, "pf.tk.Scroller")
      .Function("New", [] { return VE::Create<Scroller>(); })
      .Property("value", [](Scroller* s) { return s->value(); }, [](Scroller* s, float v) { s->SetValue(v); })
      .Property("lowValue", [](Scroller* s) { return s->lowValue(); }, [](Scroller* s, float v) { s->SetLowValue(v); })
      .Property("highValue", [](Scroller* s) { return s->highValue(); }, [](Scroller* s, float v) { s->SetHighValue(v); })
      .Property("slider", [](Scroller* s) { return s->slider(); });
  LuaClass<ScrollView, VE>(state, "pf.tk.ScrollView")
      .Function("New", [] { return VE::Create<ScrollView>(); })
      .Property("contentContainer", [](ScrollView* s) { return s->contentContainer(); })
      .Property("contentViewport", [](ScrollView* s) { return s->contentViewport(); })
      .Property("verticalScroller", [](ScrollView* s) { return s->verticalScroller(); })
      .Property("horizontalScroller", [](ScrollView* s) { return s->horizontalScroller(); })
      .Property("scrollOffset", [](ScrollView* s) { return s->scrollOffset(); }, [](ScrollView* s, Vec2 o) { s->SetScrollOffset(o); })
      .Method("ScrollTo", [](ScrollView* s, VE* child) { s->ScrollTo(child); });
  // The three callbacks are assigned straight to their members, while itemsCount, fixedItemHeight
  // and selectedIndex go through setters. makeItem can be written but not read back: its getter
  // returns an empty function.
  LuaClass<ListView, BindableElement>(state, "pf.tk.ListView")
      .Function("New", [] { return VE::Create<ListView>(); })
      .Property("makeItem", [](ListView*) { return std::function<VE*()>{}; },
                [](ListView* l, std::function<VE*()> fn) { l->makeItem = std::move(fn); })
      .Property("bindItem", [](ListView* l) { return l->bindItem; },
                [](ListView* l, std::function<void(VE*, int)> fn) { l->bindItem = std::move(fn); })
      .Property("unbindItem", [](ListView* l) { return l->unbindItem; },
                [](ListView* l, std::function<void(VE*, int)> fn) { l->unbindItem = std::move(fn); })
      .Property("itemsCount", [](ListView* l) { return l->itemsCount(); }, [](ListView* l, int n) { l->SetItemsCount(n); })
      .Property("fixedItemHeight", [](ListView* l) { return l->fixedItemHeight(); },
                [](ListView* l, float h) { l->SetFixedItemHeight(h); })
      .Property("selectedIndex", [](ListView* l) { return l->selectedIndex(); }, [](ListView* l, int i) { l->SetSelectedIndex(i); })
      .Property("scrollView", [](ListView* l) { return l->scrollView(); })
      .Method("RefreshItems", [](ListView* l) { l->RefreshItems(); })
      .Method("ScrollToItem", [](ListView* l, int i) { l->ScrollToItem(i); })
      .Method("GetRootElementForIndex", [](ListView* l, int i) { return l->GetRootElementForIndex(i); });
  LuaClass<GroupBox, BindableElement>(state, "pf.tk.GroupBox")
      .Function("New", [] { return VE::Create<GroupBox>(); })
      .Property("text", [](GroupBox* g) { return g->text(); }, [](GroupBox* g, const std::string& t) { g->SetText(t); });
  LuaClass<Foldout, BindableElement>(state, "pf.tk.Foldout")
      .Function("New", [] { return VE::Create<Foldout>(); })
      .Property("text", [](Foldout* f) { return f->text(); }, [](Foldout* f, const std::string& t) { f->SetText(t); })
      .Property("value", [](Foldout* f) { return f->value(); }, [](Foldout* f, bool v) { f->SetValue(v); })
      .Method("SetValueWithoutNotify", [](Foldout* f, bool v) { f->SetValueWithoutNotify(v); });

  // Documents and layout files.
  LuaClass<UIDocument>(state, "pf.tk.Document")
      .Property("rootVisualElement", [](UIDocument* d) { return d->rootVisualElement(); })
      .Property("panel", [](UIDocument* d) { return d->panel(); })
      .Property("sortingOrder", [](UIDocument* d) { return d->sortingOrder; });
  LuaClass<TreeAsset>(state, "pf.tk.TreeAsset")
      .Function("Load", [](const std::string& key) { return std::shared_ptr<TreeAsset>(TreeAsset::Load(key)); })
      .Method("Instantiate", [](TreeAsset* t) { return t->Instantiate(); })
      .Method("CloneTree", [](TreeAsset* t, VE* parent) { t->CloneTree(parent); });

  // Queries.
  LuaClass<LuaQuery>(state, "pf.tk.QueryBuilder")
      .Method("Name", [](LuaQuery* q, const std::string& n) {
        // Works on a copy, so the query it is called on stays unchanged and can be the start of
        // several narrower ones. A second Name replaces the first.
        auto c = std::make_shared<LuaQuery>(*q);
        c->name = n;
        return c;
      })
      .Method("Class", [](LuaQuery* q, const std::string& cls) {
        // Classes add up, unlike the name: q:Class("a"):Class("b") passes both to the builder,
        // while q itself gains neither.
        auto c = std::make_shared<LuaQuery>(*q);
        c->classes.push_back(cls);
        return c;
      })
      .Method("Build", [](LuaQuery* q) { return std::make_shared<LuaQueryState>(LuaQueryState{*q}); })
      .Method("First", [](LuaQuery* q) {
        // The whole query runs even though only the first match is wanted; no match gives null.
        auto all = q->Run();
        return all.empty() ? nullptr : all.front();
      })
      .Method("ToList", [](LuaQuery* q) { return q->Run(); })
      .Method("ForEach", [](LuaQuery* q, std::function<void(VE*)> fn) {
        // The list is complete before the first call to fn, so elements that fn adds are not
        // visited in this pass.
        if (!fn) return;
        for (auto& e : q->Run()) fn(e);
      });
  LuaClass<LuaQueryState>(state, "pf.tk.QueryState")
      .Method("First", [](LuaQueryState* q) {
        auto all = q->Run();
        return all.empty() ? nullptr : all.front();
      })
      .Method("AtIndex", [](LuaQueryState* q, int i) {
        // Indexes count from 0, not from 1 as is usual in Lua: with three matches 0 to 2 are
        // valid, and 3 or -1 gives null. Each call runs the query again, so a loop over all
        // matches is cheaper with ToList.
        auto all = q->Run();
        return i >= 0 && i < static_cast<int>(all.size()) ? all[static_cast<size_t>(i)] : nullptr;
      })
      .Method("ToList", [](LuaQueryState* q) { return q->Run(); })
      .Method("ForEach", [](LuaQueryState* q, std::function<void(VE*)> fn) {
        if (!fn) return;
        for (auto& e : q->Run()) fn(e);
      });
  // Function forms of Element's Q and Query that accept a null element: Q then gives null, and
  // Query gives a query with an empty root, which finds nothing.
  LuaClass<void>(state, "pf.tk.QueryExtensions")
      .Function("Q", [](VE* e, const std::string& name) { return e ? Q(e, name) : nullptr; })
      .Function("Q", [](VE* e, const std::string& name, const std::string& cls) { return e ? Q(e, name, cls) : nullptr; })
      .Function("Query", [](VE* e, const std::string& name) { return std::make_shared<LuaQuery>(LuaQuery{e, name, {}}); });

  // Coordinate helpers.
  LuaClass<void>(state, "pf.tk.RuntimePanelUtils")
      .Function("ScreenToPanel", [](Panel* p, Vec2 s) { return RuntimePanelUtils::ScreenToPanel(p, s); })
      .Function("CameraTransformWorldToPanel", [](Panel* p, Vec3 w, Camera* c) {
        // The helper needs a camera reference, so a null camera is caught here and gives a default
        // Vec2.
        return c ? RuntimePanelUtils::CameraTransformWorldToPanel(p, w, *c) : Vec2();
      });
  // The helpers are given references, so null elements are caught first; a point then comes back
  // unchanged.
  LuaClass<void>(state, "pf.tk.ElementExtensions")
      .Function("WorldToLocal", [](VE* e, Vec2 p) { return e ? ElementExtensions::WorldToLocal(*e, p) : p; })
      .Function("LocalToWorld", [](VE* e, Vec2 p) { return e ? ElementExtensions::LocalToWorld(*e, p) : p; })
      .Function("ChangeCoordinatesTo", [](VE* src, VE* dest, Vec2 p) {
        return src && dest ? ElementExtensions::ChangeCoordinatesTo(*src, *dest, p) : p;
      })
      .Function("StretchToParentSize", [](VE* e) {
        if (e) ElementExtensions::StretchToParentSize(*e);
      });
}

}  // namespace pf::tk
