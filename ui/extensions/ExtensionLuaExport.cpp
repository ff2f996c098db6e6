/*
 * Binds the extension operations into a Lua state, usually twice each: as a function of an
 * extension class and as a method of the widget's class. Register runs Canvas for the canvas
 * widgets and then Toolkit for the retained-mode elements, both writing to the state they are
 * given. The helper Both makes the pair of bindings, and ValueControl applies it to the three
 * registrations that value controls share. Lambdas stand in where a name is overloaded, an
 * optional argument needs a default, or a result has to be turned into a Lua error.
 */
#include "ui/extensions/ExtensionLuaExport.h"

#include <string_view>
#include <utility>

#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RichDropdown.h"
#include "platform/canvas/RichInputField.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/Toggle.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/lua/LuaClass.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/toolkit/BaseField.h"
#include "platform/toolkit/Slider.h"
#include "platform/toolkit/TextElement.h"
#include "platform/tween/Tween.h"
#include "ui/extensions/ButtonExtension.h"
#include "ui/extensions/DraggableExtension.h"
#include "ui/extensions/DropdownExtension.h"
#include "ui/extensions/DropdownFieldExtension.h"
#include "ui/extensions/ExtensionUtility.h"
#include "ui/extensions/FilledSliderExtension.h"
#include "ui/extensions/ImageExtension.h"
#include "ui/extensions/InputExtension.h"
#include "ui/extensions/LabelExtension.h"
#include "ui/extensions/PlayableDirectorExtension.h"
#include "ui/extensions/ProgressBarExtension.h"
#include "ui/extensions/RawImageExtension.h"
#include "ui/extensions/RecycleScrollRectExtension.h"
#include "ui/extensions/RectTransformExtension.h"
#include "ui/extensions/RichInputExtension.h"
#include "ui/extensions/ScrollRectExtension.h"
#include "ui/extensions/SliderExtension.h"
#include "ui/extensions/TextElementExtension.h"
#include "ui/extensions/TextExtension.h"
#include "ui/extensions/TkButtonExtension.h"
#include "ui/extensions/TkSliderExtension.h"
#include "ui/extensions/TkToggleExtension.h"
#include "ui/extensions/ToggleExtension.h"
#include "ui/extensions/VerticalProgressBarExtension.h"
#include "ui/extensions/VideoPlayerExtension.h"
#include "ui/extensions/VisualElementExtension.h"
#include "ui/lists/RecycleScrollRectBase.h"
#include "ui/lua/LuaHost.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/FilledSlider.h"
#include "ui/widgets/QF_Dropdown.h"
#include "ui/widgets/VerticalProgressBar.h"

namespace hm {
namespace {

using pf::LuaFunction;
using pf::LuaVarArgs;
using Ext = pf::LuaClass<void>;
namespace tkp = pf::tk;
using VE = tkp::VisualElement;
using Type = LuaSupportedEventType;

// The operation as a function of the extension class and a method of the widget's class; f is the
// extension's static function, or a lambda picking one of an overloaded name.
template <typename W, typename F>
void Both(Ext& ext, W& widget, std::string_view name, F f) {
  // The first binding takes a copy and the second takes the original. In the opposite order the
  // extension function would be built from a callable that had already been moved from.
  ext.Function(name, f);
  widget.Method(name, std::move(f));
}

// The click, event and value-changed registrations of a retained-mode value control, as
// functions of the extension class `name` (of X) and methods of the control's class.
template <typename X, typename W>
void ValueControl(pf::LuaState& state, std::string_view name, W& widget) {
  // Opens the extension class itself, so a caller passes only its name and the widget class. X
  // must offer static functions with the three names below, none of them overloaded, or their
  // addresses could not be deduced here.
  Ext ext(state, name);
  Both(ext, widget, "RegisterLuaClick", &X::RegisterLuaClick);
  Both(ext, widget, "RegisterLuaEvent", &X::RegisterLuaEvent);
  Both(ext, widget, "RegisterLuaValueChanged", &X::RegisterLuaValueChanged);
}

// value followed by the elements 1..n of args.
pf::LuaReturns Packaged(const pf::LuaValue& value, const pf::LuaTable& args) {
  // Gives Lua the same argument order that listeners receive: the value first, then the extras. A
  // value of 7 with the table {"a", "b"} returns 7, "a", "b".
  pf::LuaReturns r;
  r.values.push_back(value);
  // Without a table the result is the value alone.
  if (args) {
    // The loop trusts the table's length instead of stopping at a nil, so a nil inside that length
    // is passed on and keeps later arguments in position.
    const int64_t n = args.Length();
    for (int64_t k = 1; k <= n; ++k) r.values.push_back(args.Get(k));
  }
  return r;
}

// Each block opens an extension class and the widget class it belongs to, then binds the
// operations to both. The widget is the first parameter of the static functions, which is what
// lets the same function serve as a method.
void Canvas(pf::LuaState& state) {
  // Function only, since there is no widget class to carry it as a method. Toolkit binds the same
  // helper under ExtensionUtility.
  Ext(state, "CanvasExtensionUtility").Function("Package", &Packaged);

  Ext button(state, "ButtonExtension");
  pf::LuaClass<pf::Button, pf::Selectable> canvasButton(state, "pf.Button");
  // Lua can write ButtonExtension.RegisterLuaClick(button, f) or button:RegisterLuaClick(f); both
  // arrive at this one static function with the button first.
  Both(button, canvasButton, "RegisterLuaClick", &ButtonExtension::RegisterLuaClick);
  Both(button, canvasButton, "RemoveAllClick", &ButtonExtension::RemoveAllClick);

  Ext toggle(state, "ToggleExtension");
  pf::LuaClass<pf::Toggle, pf::Selectable> canvasToggle(state, "pf.Toggle");
  Both(toggle, canvasToggle, "RegisterLuaClick", &ToggleExtension::RegisterLuaClick);
  Both(toggle, canvasToggle, "RemoveAllClick", &ToggleExtension::RemoveAllClick);

  Ext slider(state, "SliderExtension");
  pf::LuaClass<pf::Slider, pf::Selectable> canvasSlider(state, "pf.Slider");
  Both(slider, canvasSlider, "RegisterLuaValueChanged", &SliderExtension::RegisterLuaValueChanged);
  Both(slider, canvasSlider, "RemoveAllClick", &SliderExtension::RemoveAllClick);

  Ext drag(state, "DraggableExtension");
  pf::LuaClass<Draggable, pf::Component> draggable(state, "Draggable");
  Both(drag, draggable, "RegisterLuaPointerDown", &DraggableExtension::RegisterLuaPointerDown);
  Both(drag, draggable, "RegisterLuaPointerMove", &DraggableExtension::RegisterLuaPointerMove);
  Both(drag, draggable, "RegisterLuaPointerUp", &DraggableExtension::RegisterLuaPointerUp);
  Both(drag, draggable, "RegisterLuaPointerClick", &DraggableExtension::RegisterLuaPointerClick);
  Both(drag, draggable, "RemoveAllPointEvent", &DraggableExtension::RemoveAllPointEvent);

  Ext scroll(state, "ScrollRectExtension");
  pf::LuaClass<pf::ScrollRect, pf::Component> scrollRect(state, "pf.ScrollRect");
  Both(scroll, scrollRect, "RegisterLuaValueChanged", &ScrollRectExtension::RegisterLuaValueChanged);
  Both(scroll, scrollRect, "ScrollTo", &ScrollRectExtension::ScrollTo);

  Ext input(state, "InputExtension");
  pf::LuaClass<pf::InputField, pf::Selectable> inputField(state, "pf.InputField");
  Both(input, inputField, "RegisterLuaCall", &InputExtension::RegisterLuaCall);

  Ext richInput(state, "RichInputExtension");
  // The base named here is pf::InputField, which was given a RegisterLuaCall just above. The rich
  // field gets its own function under that name, so a change to one does not alter the other.
  pf::LuaClass<pf::RichInputField, pf::InputField> richInputField(state, "pf.RichInputField");
  Both(richInput, richInputField, "RegisterLuaCall", &RichInputExtension::RegisterLuaCall);
  Both(richInput, richInputField, "RegisterEndEditLuaCall", &RichInputExtension::RegisterEndEditLuaCall);

  Ext recycle(state, "RecycleScrollRectExtension");
  pf::LuaClass<RecycleScrollRectBase, pf::Component> list(state, "RecycleScrollRectBase");
  Both(recycle, list, "RegisterLuaCall", &RecycleScrollRectExtension::RegisterLuaCall);

  Ext dropdown(state, "DropdownExtension");
  pf::LuaClass<pf::RichDropdown, pf::Selectable> rich(state, "pf.RichDropdown");
  pf::LuaClass<QF_Dropdown, pf::Component> qf(state, "QF_Dropdown");
  // DropdownExtension overloads this name, and a bare address would leave the template parameter
  // of Both undeducible. The lambda's first parameter settles which overload is meant.
  Both(dropdown, rich, "RegisterLuaValueChanged", [](pf::RichDropdown* d, LuaFunction f, LuaVarArgs a) {
    DropdownExtension::RegisterLuaValueChanged(d, std::move(f), std::move(a));
  });
  // Second binding of the same name on the same extension class. The two differ only in the
  // dropdown type, so calls through the extension class depend on the binder telling them apart by
  // their first argument; the method form has a separate class for each.
  Both(dropdown, qf, "RegisterLuaValueChanged", [](QF_Dropdown* d, LuaFunction f, LuaVarArgs a) {
    DropdownExtension::RegisterLuaValueChanged(d, std::move(f), std::move(a));
  });
  // The same arrangement as for the listener: one shared function name, one lambda for each
  // dropdown type.
  Both(dropdown, rich, "SetLuaTableOptions", [](pf::RichDropdown* d, const pf::LuaTable& t, int index) {
    DropdownExtension::SetLuaTableOptions(d, t, index);
  });
  Both(dropdown, qf, "SetLuaTableOptions", [](QF_Dropdown* d, const pf::LuaTable& t, int index) {
    DropdownExtension::SetLuaTableOptions(d, t, index);
  });

  Ext video(state, "VideoPlayerExtension");
  pf::LuaClass<pf::VideoPlayer, pf::Component> player(state, "pf.VideoPlayer");
  // Playback controls and state belong to the player itself, so they are bound on its class alone.
  // Only the two event registrations below also appear on VideoPlayerExtension.
  player.Method("Prepare", &pf::VideoPlayer::Prepare)
      .Method("Play", &pf::VideoPlayer::Play)
      .Method("Stop", &pf::VideoPlayer::Stop)
      .Property("isPrepared", &pf::VideoPlayer::isPrepared)
      .Property("isPlaying", &pf::VideoPlayer::isPlaying);
  Both(video, player, "RegisterLuaPrepareCompleted", &VideoPlayerExtension::RegisterLuaPrepareCompleted);
  Both(video, player, "RegisterLuaLoopPointReached", &VideoPlayerExtension::RegisterLuaLoopPointReached);

  Ext director(state, "PlayableDirectorExtension");
  pf::LuaClass<pf::TimelineDirector, pf::Component> timeline(state, "pf.TimelineDirector");
  Both(director, timeline, "RegisterLuaStopped", &PlayableDirectorExtension::RegisterLuaStopped);

  using RTE = RectTransformExtension;
  Ext rect(state, "RectTransformExtension");
  pf::LuaClass<pf::RectTransform, pf::Transform> rectTransform(state, "pf.RectTransform");
  // The item template is optional for Lua. When it is left out, UpdateChild receives a null node,
  // so that function has to accept null.
  Both(rect, rectTransform, "UpdateChild",
       [](pf::RectTransform* r, LuaFunction f, int count, std::optional<pf::Node*> itemTemplate) {
         RTE::UpdateChild(r, std::move(f), count, itemTemplate.value_or(nullptr));
       });
  Both(rect, rectTransform, "SetDelay", &RTE::SetDelay);
  Both(rect, rectTransform, "SetHeight", &RTE::SetHeight);
  Both(rect, rectTransform, "SetWidth", &RTE::SetWidth);
  Both(rect, rectTransform, "SetStretch", &RTE::SetStretch);

  using Fmt = std::optional<NumberFormatType>;
  Ext text(state, "TextExtension");
  pf::LuaClass<pf::Text, pf::Graphic> canvasText(state, "pf.Text");
  pf::LuaClass<pf::RichText, pf::Graphic> richText(state, "pf.RichText");
  Both(text, richText, "SetColorGradient", &TextExtension::SetColorGradient);
  // This form is for pf.Text and has neither a number format nor a callback. Its parameter order
  // is end before start: counting from 0 up to 100 passes 100, 0.
  Both(text, canvasText, "SetNumberScroll", [](pf::Text* t, uint32_t end, uint32_t start, float d, float delay) {
    return TextExtension::SetNumberScroll(t, end, start, d, delay);
  });
  // First of two forms for pf.RichText, ending with an optional number format. The extension class
  // now holds several functions of this name, distinguished by the text type and the arguments.
  Both(text, richText, "SetNumberScroll",
       [](pf::RichText* l, uint32_t end, uint32_t start, float d, float delay, Fmt format) {
         return TextExtension::SetNumberScroll(l, end, start, d, delay, format);
       });
  // Adds a callback and its extra arguments after the format. Arguments are positional, so a
  // caller that wants a callback but no format still has to fill the format's place with nil.
  Both(text, richText, "SetNumberScroll",
       [](pf::RichText* l, uint32_t end, uint32_t start, float d, float delay, Fmt format, LuaFunction cb,
          LuaVarArgs a) { return TextExtension::SetNumberScroll(l, end, start, d, delay, format, std::move(cb), std::move(a)); });

  Ext image(state, "ImageExtension");
  pf::LuaClass<pf::Image, pf::Graphic> canvasImage(state, "pf.Image");
  Both(image, canvasImage, "SetFillAmount", &ImageExtension::SetFillAmount);
  Both(image, canvasImage, "TweenFillAmount", &ImageExtension::TweenFillAmount);
  Both(image, canvasImage, "SetGray", &ImageExtension::SetGray);

  Ext raw(state, "RawImageExtension");
  pf::LuaClass<pf::RawImage, pf::Graphic> rawImage(state, "pf.RawImage");
  Both(raw, rawImage, "SetGray", &RawImageExtension::SetGray);
}

// Exports the event enumeration first, then the element classes and their extensions. Class
// handles such as tkToggle are kept in locals because more than one extension adds methods to
// them.
void Toolkit(pf::LuaState& state) {
  pf::LuaEnum types(state, "LuaSupportedEventType");
  // These strings are the names scripts use, and the suffix is not uniform: Click stands alone
  // while TransitionEndEvent carries its ending. The four drag members are listed too, although
  // EventTypeIdOf maps them to 0 and registering them binds nothing. A new enumeration member
  // needs a row here and a case in EventTypeIdOf.
  const std::pair<const char*, Type> members[] = {
      {"Click", Type::Click},
      {"MouseEnter", Type::MouseEnter},
      {"MouseLeave", Type::MouseLeave},
      {"MouseDown", Type::MouseDown},
      {"MouseUp", Type::MouseUp},
      {"DragEnter", Type::DragEnter},
      {"DragUpdated", Type::DragUpdated},
      {"DragExited", Type::DragExited},
      {"DragLeave", Type::DragLeave},
      {"PointerDown", Type::PointerDown},
      {"PointerMove", Type::PointerMove},
      {"PointerUp", Type::PointerUp},
      {"PointerCaptureOut", Type::PointerCaptureOut},
      {"GeometryChanged", Type::GeometryChanged},
      {"TransitionStartEvent", Type::TransitionStartEvent},
      {"TransitionRunEvent", Type::TransitionRunEvent},
      {"TransitionEndEvent", Type::TransitionEndEvent},
      {"TransitionCancelEvent", Type::TransitionCancelEvent},
      {"AttachToPanelEvent", Type::AttachToPanelEvent},
      {"DetachFromPanelEvent", Type::DetachFromPanelEvent},
  };
  for (const auto& [name, value] : members) types.Value(name, value);

  // Both operations exist as functions only. The lambda drops the callback id that
  // RegisterLuaCallback returns, so a script gets no handle to the listener it added.
  Ext(state, "ExtensionUtility")
      .Function("Package", &Packaged)
      .Function("RegisterLuaCallback", [](VE* ve, Type type, LuaFunction f, LuaVarArgs a) {
        ExtensionUtility::RegisterLuaCallback(ve, type, std::move(f), std::move(a));
      });

  using VEX = VisualElementExtension;
  Ext ve(state, "VisualElementExtension");
  // Named without a base, unlike the controls below, which give theirs as a second template
  // argument. Operations bound to this class take a plain element pointer.
  pf::LuaClass<VE> element(state, "pf.tk.Element");
  Both(ve, element, "RegisterLuaEvent", &VEX::RegisterLuaEvent);
  Both(ve, element, "RegisterLuaClick", &VEX::RegisterLuaClick);
  Both(ve, element, "RegisterPointerDown", &VEX::RegisterPointerDown);
  // The three controls are opened here because RegisterChangedCallback is overloaded by control
  // type, so each needs a lambda and a method on its own class.
  pf::LuaClass<tkp::Toggle, tkp::BindableElement> tkToggle(state, "pf.tk.Toggle");
  pf::LuaClass<tkp::TextField, tkp::BindableElement> tkField(state, "pf.tk.TextField");
  pf::LuaClass<tkp::RadioButton, tkp::BindableElement> tkRadio(state, "pf.tk.RadioButton");
  // On the extension class this name is bound three times, for toggle, text field and radio
  // button, and the first argument decides which one a call means.
  Both(ve, tkToggle, "RegisterChangedCallback", [](tkp::Toggle* c, LuaFunction f, LuaVarArgs a) {
    VEX::RegisterChangedCallback(c, std::move(f), std::move(a));
  });
  Both(ve, tkField, "RegisterChangedCallback", [](tkp::TextField* c, LuaFunction f, LuaVarArgs a) {
    VEX::RegisterChangedCallback(c, std::move(f), std::move(a));
  });
  Both(ve, tkRadio, "RegisterChangedCallback", [](tkp::RadioButton* c, LuaFunction f, LuaVarArgs a) {
    VEX::RegisterChangedCallback(c, std::move(f), std::move(a));
  });
  Both(ve, element, "SetDisplay", &VEX::SetDisplay);
  Both(ve, element, "GetDisplay", &VEX::GetDisplay);
  Both(ve, element, "SetVisibility", &VEX::SetVisibility);
  Both(ve, element, "GetVisibility", &VEX::GetVisibility);
  Both(ve, element, "LuaWorldToLocal", &VEX::LuaWorldToLocal);
  Both(ve, element, "HasPointerCapture_New", &VEX::HasPointerCapture_New);
  Both(ve, element, "CapturePointer_New", &VEX::CapturePointer_New);
  Both(ve, element, "ReleasePointer_New", &VEX::ReleasePointer_New);
  Both(ve, element, "DoMovePos", &VEX::DoMovePos);
  Both(ve, element, "GetPosition", &VEX::GetPosition);
  Both(ve, element, "SetPosition", &VEX::SetPosition);
  Both(ve, element, "RegisterGeometryEvent", &VEX::RegisterGeometryEvent);
  Both(ve, element, "SetDelay", &VEX::SetDelay);
  Both(ve, element, "ExecuteLua", &VEX::ExecuteLua);

  Ext label(state, "LabelExtension");
  // The base, pf::tk::TextElement, has its extension methods added only in the next block. That
  // order relies on the widget exporters having registered the classes beforehand.
  pf::LuaClass<tkp::Label, tkp::TextElement> tkLabel(state, "pf.tk.Label");
  Both(label, tkLabel, "SetNumberScroll", &LabelExtension::SetNumberScroll);

  Ext textElement(state, "TextElementExtension");
  pf::LuaClass<tkp::TextElement, tkp::BindableElement> tkText(state, "pf.tk.TextElement");
  Both(textElement, tkText, "BestFit", &TextElementExtension::BestFit);

  // The prefix keeps this class apart from the ButtonExtension that Canvas registers in the same
  // state. The toggle and slider extensions below carry it for the same reason.
  Ext tkButtonExt(state, "tk.ButtonExtension");
  pf::LuaClass<tkp::Button, tkp::TextElement> tkButton(state, "pf.tk.Button");
  Both(tkButtonExt, tkButton, "RegisterLuaClick", &tk::ButtonExtension::RegisterLuaClick);

  Ext tkToggleExt(state, "tk.ToggleExtension");
  // Reuses the handle opened above, so the toggle's Lua class ends up with RegisterChangedCallback
  // from one extension and RegisterLuaClick from another.
  Both(tkToggleExt, tkToggle, "RegisterLuaClick", &tk::ToggleExtension::RegisterLuaClick);

  Ext dropdown(state, "DropdownFieldExtension");
  pf::LuaClass<tkp::DropdownField, tkp::BindableElement> field(state, "pf.tk.DropdownField");
  Both(dropdown, field, "RegisterLuaValueChanged", &DropdownFieldExtension::RegisterLuaValueChanged);
  Both(dropdown, field, "SetLuaTableChoices", &DropdownFieldExtension::SetLuaTableChoices);

  pf::LuaClass<tkp::Slider, tkp::BindableElement> tkSlider(state, "pf.tk.Slider");
  // The name goes to the extension class, while the methods go to the slider class opened on the
  // line before.
  ValueControl<tk::SliderExtension>(state, "tk.SliderExtension", tkSlider);

  using FS = FilledSliderExtension;
  // Turns a false result into a binding error carrying kNoSlider. The boolean itself is not
  // returned to Lua, so a script sees either a completed call or a failed one.
  auto check = [](bool ok) {
    if (!ok) throw pf::detail::LuaBindError(FS::kNoSlider);
  };
  Ext filledExt(state, "FilledSliderExtension");
  pf::LuaClass<FilledSlider, VE> filled(state, "FilledSlider");
  // ValueControl would bind the static functions directly and hand their boolean to Lua. Wrapping
  // each one in check is what makes a missing inner slider an error, so a new operation on this
  // class needs the same wrapper.
  Both(filledExt, filled, "RegisterLuaClick", [check](FilledSlider* s, LuaFunction f, LuaVarArgs a) {
    check(FS::RegisterLuaClick(s, std::move(f), std::move(a)));
  });
  Both(filledExt, filled, "RegisterLuaEvent", [check](FilledSlider* s, Type t, LuaFunction f, LuaVarArgs a) {
    check(FS::RegisterLuaEvent(s, t, std::move(f), std::move(a)));
  });
  Both(filledExt, filled, "RegisterLuaValueChanged", [check](FilledSlider* s, LuaFunction f, LuaVarArgs a) {
    check(FS::RegisterLuaValueChanged(s, std::move(f), std::move(a)));
  });

  // Unlike the filled slider, both progress bars are bound straight through ValueControl, with no
  // check between Lua and the extension.
  pf::LuaClass<tkp::ProgressBar, tkp::BindableElement> bar(state, "pf.tk.ProgressBar");
  ValueControl<ProgressBarExtension>(state, "ProgressBarExtension", bar);

  pf::LuaClass<VerticalProgressBar, tkp::BindableElement> vertical(state, "VerticalProgressBar");
  ValueControl<VerticalProgressBarExtension>(state, "VerticalProgressBarExtension", vertical);
}

}  // namespace

// Both halves must run for every state, since the bindings live in the state and not in this
// class.
void ExtensionLuaExport::Register(pf::LuaState& state) {
  Canvas(state);
  Toolkit(state);
}

// Only the function's address is handed over here; binding happens when Register is called with a
// state.
void ExtensionLuaExport::Install() { LuaHost::AddExporter(&ExtensionLuaExport::Register); }

}  // namespace hm
