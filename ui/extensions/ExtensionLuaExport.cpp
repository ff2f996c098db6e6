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

// The operation as a function of the extension class and a method of the widget's class.
template <typename W, typename F>
void Both(Ext& ext, W& widget, std::string_view name, F f) {
  ext.Function(name, f);
  widget.Method(name, std::move(f));
}

// value followed by the elements 1..n of args.
pf::LuaReturns Packaged(const pf::LuaValue& value, const pf::LuaTable& args) {
  pf::LuaReturns r;
  r.values.push_back(value);
  if (args) {
    const int64_t n = args.Length();
    for (int64_t k = 1; k <= n; ++k) r.values.push_back(args.Get(k));
  }
  return r;
}

void Canvas(pf::LuaState& state) {
  Ext(state, "CanvasExtensionUtility").Function("Package", &Packaged);

  Ext button(state, "ButtonExtension");
  pf::LuaClass<pf::Button, pf::Selectable> canvasButton(state, "pf.Button");
  Both(button, canvasButton, "RegisterLuaClick", [](pf::Button* b, LuaFunction f, LuaVarArgs a) {
    ButtonExtension::RegisterLuaClick(b, std::move(f), std::move(a));
  });
  Both(button, canvasButton, "RemoveAllClick", [](pf::Button* b) { ButtonExtension::RemoveAllClick(b); });

  Ext toggle(state, "ToggleExtension");
  pf::LuaClass<pf::Toggle, pf::Selectable> canvasToggle(state, "pf.Toggle");
  Both(toggle, canvasToggle, "RegisterLuaClick", [](pf::Toggle* t, LuaFunction f, LuaVarArgs a) {
    ToggleExtension::RegisterLuaClick(t, std::move(f), std::move(a));
  });
  Both(toggle, canvasToggle, "RemoveAllClick", [](pf::Toggle* t) { ToggleExtension::RemoveAllClick(t); });

  Ext slider(state, "SliderExtension");
  pf::LuaClass<pf::Slider, pf::Selectable> canvasSlider(state, "pf.Slider");
  Both(slider, canvasSlider, "RegisterLuaValueChanged", [](pf::Slider* s, LuaFunction f, LuaVarArgs a) {
    SliderExtension::RegisterLuaValueChanged(s, std::move(f), std::move(a));
  });
  Both(slider, canvasSlider, "RemoveAllClick", [](pf::Slider* s) { SliderExtension::RemoveAllClick(s); });

  Ext drag(state, "DraggableExtension");
  pf::LuaClass<Draggable, pf::Component> draggable(state, "Draggable");
  Both(drag, draggable, "RegisterLuaPointerDown",
       [](Draggable* d, LuaFunction f) { DraggableExtension::RegisterLuaPointerDown(d, std::move(f)); });
  Both(drag, draggable, "RegisterLuaPointerMove",
       [](Draggable* d, LuaFunction f) { DraggableExtension::RegisterLuaPointerMove(d, std::move(f)); });
  Both(drag, draggable, "RegisterLuaPointerUp",
       [](Draggable* d, LuaFunction f) { DraggableExtension::RegisterLuaPointerUp(d, std::move(f)); });
  Both(drag, draggable, "RegisterLuaPointerClick",
       [](Draggable* d, LuaFunction f) { DraggableExtension::RegisterLuaPointerClick(d, std::move(f)); });
  Both(drag, draggable, "RemoveAllPointEvent", [](Draggable* d) { DraggableExtension::RemoveAllPointEvent(d); });

  Ext scroll(state, "ScrollRectExtension");
  pf::LuaClass<pf::ScrollRect, pf::Component> scrollRect(state, "pf.ScrollRect");
  Both(scroll, scrollRect, "RegisterLuaValueChanged", [](pf::ScrollRect* s, LuaFunction f, LuaVarArgs a) {
    ScrollRectExtension::RegisterLuaValueChanged(s, std::move(f), std::move(a));
  });
  Both(scroll, scrollRect, "ScrollTo", [](pf::ScrollRect* s, int i) { ScrollRectExtension::ScrollTo(s, i); });

  Ext input(state, "InputExtension");
  pf::LuaClass<pf::InputField, pf::Selectable> inputField(state, "pf.InputField");
  Both(input, inputField, "RegisterLuaCall", [](pf::InputField* i, LuaFunction f, LuaVarArgs a) {
    InputExtension::RegisterLuaCall(i, std::move(f), std::move(a));
  });

  Ext richInput(state, "RichInputExtension");
  pf::LuaClass<pf::RichInputField, pf::InputField> richInputField(state, "pf.RichInputField");
  Both(richInput, richInputField, "RegisterLuaCall", [](pf::RichInputField* i, LuaFunction f, LuaVarArgs a) {
    RichInputExtension::RegisterLuaCall(i, std::move(f), std::move(a));
  });
  Both(richInput, richInputField, "RegisterEndEditLuaCall", [](pf::RichInputField* i, LuaFunction f, LuaVarArgs a) {
    RichInputExtension::RegisterEndEditLuaCall(i, std::move(f), std::move(a));
  });

  Ext recycle(state, "RecycleScrollRectExtension");
  pf::LuaClass<RecycleScrollRectBase, pf::Component> list(state, "RecycleScrollRectBase");
  Both(recycle, list, "RegisterLuaCall", [](RecycleScrollRectBase* l, LuaFunction f, LuaVarArgs a) {
    RecycleScrollRectExtension::RegisterLuaCall(l, std::move(f), std::move(a));
  });

  Ext dropdown(state, "DropdownExtension");
  pf::LuaClass<pf::RichDropdown, pf::Selectable> rich(state, "pf.RichDropdown");
  pf::LuaClass<QF_Dropdown, pf::Component> qf(state, "QF_Dropdown");
  Both(dropdown, rich, "RegisterLuaValueChanged", [](pf::RichDropdown* d, LuaFunction f, LuaVarArgs a) {
    DropdownExtension::RegisterLuaValueChanged(d, std::move(f), std::move(a));
  });
  Both(dropdown, qf, "RegisterLuaValueChanged", [](QF_Dropdown* d, LuaFunction f, LuaVarArgs a) {
    DropdownExtension::RegisterLuaValueChanged(d, std::move(f), std::move(a));
  });
  Both(dropdown, rich, "SetLuaTableOptions", [](pf::RichDropdown* d, const pf::LuaTable& t, int index) {
    DropdownExtension::SetLuaTableOptions(d, t, index);
  });
  Both(dropdown, qf, "SetLuaTableOptions", [](QF_Dropdown* d, const pf::LuaTable& t, int index) {
    DropdownExtension::SetLuaTableOptions(d, t, index);
  });

  Ext video(state, "VideoPlayerExtension");
  pf::LuaClass<pf::VideoPlayer, pf::Component> player(state, "pf.VideoPlayer");
  player.Method("Prepare", &pf::VideoPlayer::Prepare)
      .Method("Play", &pf::VideoPlayer::Play)
      .Method("Stop", &pf::VideoPlayer::Stop)
      .Property("isPrepared", &pf::VideoPlayer::isPrepared)
      .Property("isPlaying", &pf::VideoPlayer::isPlaying);
  Both(video, player, "RegisterLuaPrepareCompleted", [](pf::VideoPlayer* p, LuaFunction f, LuaVarArgs a) {
    VideoPlayerExtension::RegisterLuaPrepareCompleted(p, std::move(f), std::move(a));
  });
  Both(video, player, "RegisterLuaLoopPointReached", [](pf::VideoPlayer* p, LuaFunction f, LuaVarArgs a) {
    VideoPlayerExtension::RegisterLuaLoopPointReached(p, std::move(f), std::move(a));
  });

  Ext director(state, "PlayableDirectorExtension");
  pf::LuaClass<pf::TimelineDirector, pf::Component> timeline(state, "pf.TimelineDirector");
  Both(director, timeline, "RegisterLuaStopped", [](pf::TimelineDirector* d, LuaFunction f, LuaVarArgs a) {
    PlayableDirectorExtension::RegisterLuaStopped(d, std::move(f), std::move(a));
  });

  using RTE = RectTransformExtension;
  Ext rect(state, "RectTransformExtension");
  pf::LuaClass<pf::RectTransform, pf::Transform> rectTransform(state, "pf.RectTransform");
  Both(rect, rectTransform, "UpdateChild",
       [](pf::RectTransform* r, LuaFunction f, int count, std::optional<pf::Node*> itemTemplate) {
         RTE::UpdateChild(r, std::move(f), count, itemTemplate.value_or(nullptr));
       });
  Both(rect, rectTransform, "SetDelay",
       [](pf::RectTransform* r, float delay, LuaFunction f) { return RTE::SetDelay(r, delay, std::move(f)); });
  Both(rect, rectTransform, "SetHeight", [](pf::RectTransform* r, float h) { RTE::SetHeight(r, h); });
  Both(rect, rectTransform, "SetWidth", [](pf::RectTransform* r, float w) { RTE::SetWidth(r, w); });
  Both(rect, rectTransform, "SetStretch", [](pf::RectTransform* r, float left, float bottom, float right, float top) {
    RTE::SetStretch(r, left, bottom, right, top);
  });

  using Fmt = std::optional<NumberFormatType>;
  Ext text(state, "TextExtension");
  pf::LuaClass<pf::Text, pf::Graphic> canvasText(state, "pf.Text");
  pf::LuaClass<pf::RichText, pf::Graphic> richText(state, "pf.RichText");
  Both(text, richText, "SetColorGradient",
       [](pf::RichText* l, pf::Color tl, pf::Color tr, pf::Color dl, pf::Color dr) {
         TextExtension::SetColorGradient(l, tl, tr, dl, dr);
       });
  Both(text, canvasText, "SetNumberScroll", [](pf::Text* t, uint32_t end, uint32_t start, float d, float delay) {
    return TextExtension::SetNumberScroll(t, end, start, d, delay);
  });
  Both(text, richText, "SetNumberScroll",
       [](pf::RichText* l, uint32_t end, uint32_t start, float d, float delay, Fmt format) {
         return TextExtension::SetNumberScroll(l, end, start, d, delay, format);
       });
  Both(text, richText, "SetNumberScroll",
       [](pf::RichText* l, uint32_t end, uint32_t start, float d, float delay, Fmt format, LuaFunction cb,
          LuaVarArgs a) { return TextExtension::SetNumberScroll(l, end, start, d, delay, format, std::move(cb), std::move(a)); });

  Ext image(state, "ImageExtension");
  pf::LuaClass<pf::Image, pf::Graphic> canvasImage(state, "pf.Image");
  Both(image, canvasImage, "SetFillAmount",
       [](pf::Image* i, float current, float max) { return ImageExtension::SetFillAmount(i, current, max); });
  Both(image, canvasImage, "TweenFillAmount", [](pf::Image* i, float current, float max, float d, float delay) {
    return ImageExtension::TweenFillAmount(i, current, max, d, delay);
  });
  Both(image, canvasImage, "SetGray", [](pf::Image* i, bool value) { ImageExtension::SetGray(i, value); });

  Ext raw(state, "RawImageExtension");
  pf::LuaClass<pf::RawImage, pf::Graphic> rawImage(state, "pf.RawImage");
  Both(raw, rawImage, "SetGray", [](pf::RawImage* i, bool value) { RawImageExtension::SetGray(i, value); });
}

void Toolkit(pf::LuaState& state) {
  pf::LuaEnum types(state, "LuaSupportedEventType");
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

  Ext(state, "ExtensionUtility")
      .Function("Package", &Packaged)
      .Function("RegisterLuaCallback", [](VE* ve, Type type, LuaFunction f, LuaVarArgs a) {
        ExtensionUtility::RegisterLuaCallback(ve, type, std::move(f), std::move(a));
      });

  using VEX = VisualElementExtension;
  Ext ve(state, "VisualElementExtension");
  pf::LuaClass<VE> element(state, "pf.tk.Element");
  Both(ve, element, "RegisterLuaEvent",
       [](VE* e, Type t, LuaFunction f, LuaVarArgs a) { VEX::RegisterLuaEvent(e, t, std::move(f), std::move(a)); });
  Both(ve, element, "RegisterLuaClick",
       [](VE* e, LuaFunction f, LuaVarArgs a) { VEX::RegisterLuaClick(e, std::move(f), std::move(a)); });
  Both(ve, element, "RegisterPointerDown",
       [](VE* e, LuaFunction f, LuaVarArgs a) { VEX::RegisterPointerDown(e, std::move(f), std::move(a)); });
  pf::LuaClass<tkp::Toggle, tkp::BindableElement> tkToggle(state, "pf.tk.Toggle");
  pf::LuaClass<tkp::TextField, tkp::BindableElement> tkField(state, "pf.tk.TextField");
  pf::LuaClass<tkp::RadioButton, tkp::BindableElement> tkRadio(state, "pf.tk.RadioButton");
  Both(ve, tkToggle, "RegisterChangedCallback", [](tkp::Toggle* c, LuaFunction f, LuaVarArgs a) {
    VEX::RegisterChangedCallback(c, std::move(f), std::move(a));
  });
  Both(ve, tkField, "RegisterChangedCallback", [](tkp::TextField* c, LuaFunction f, LuaVarArgs a) {
    VEX::RegisterChangedCallback(c, std::move(f), std::move(a));
  });
  Both(ve, tkRadio, "RegisterChangedCallback", [](tkp::RadioButton* c, LuaFunction f, LuaVarArgs a) {
    VEX::RegisterChangedCallback(c, std::move(f), std::move(a));
  });
  Both(ve, element, "SetDisplay", [](VE* e, bool on) { VEX::SetDisplay(e, on); });
  Both(ve, element, "GetDisplay", [](VE* e) { return VEX::GetDisplay(e); });
  Both(ve, element, "SetVisibility", [](VE* e, bool on) { VEX::SetVisibility(e, on); });
  Both(ve, element, "GetVisibility", [](VE* e) { return VEX::GetVisibility(e); });
  Both(ve, element, "LuaWorldToLocal", [](VE* e, pf::Vec2 p) { return VEX::LuaWorldToLocal(e, p); });
  Both(ve, element, "HasPointerCapture_New", [](VE* e, int id) { return VEX::HasPointerCapture_New(e, id); });
  Both(ve, element, "CapturePointer_New", [](VE* e, int id) { VEX::CapturePointer_New(e, id); });
  Both(ve, element, "ReleasePointer_New", [](VE* e, int id) { VEX::ReleasePointer_New(e, id); });
  Both(ve, element, "DoMovePos",
       [](VE* e, pf::Vec3 to, float d, LuaFunction f) { VEX::DoMovePos(e, to, d, std::move(f)); });
  Both(ve, element, "GetPosition", [](VE* e) { return VEX::GetPosition(e); });
  Both(ve, element, "SetPosition", [](VE* e, pf::Vec3 p) { VEX::SetPosition(e, p); });
  Both(ve, element, "RegisterGeometryEvent", [](VE* e, LuaFunction f) { VEX::RegisterGeometryEvent(e, std::move(f)); });
  Both(ve, element, "SetDelay", [](VE* e, float delay, LuaFunction f) { VEX::SetDelay(e, delay, std::move(f)); });
  Both(ve, element, "ExecuteLua", [](VE* e, LuaFunction f) { VEX::ExecuteLua(e, std::move(f)); });

  Ext label(state, "LabelExtension");
  pf::LuaClass<tkp::Label, tkp::TextElement> tkLabel(state, "pf.tk.Label");
  Both(label, tkLabel, "SetNumberScroll", [](tkp::Label* l, uint32_t end, uint32_t start, float d) {
    return LabelExtension::SetNumberScroll(l, end, start, d);
  });

  Ext textElement(state, "TextElementExtension");
  pf::LuaClass<tkp::TextElement, tkp::BindableElement> tkText(state, "pf.tk.TextElement");
  Both(textElement, tkText, "BestFit",
       [](tkp::TextElement* t, float size, float min) { TextElementExtension::BestFit(t, size, min); });

  Ext tkButtonExt(state, "tk.ButtonExtension");
  pf::LuaClass<tkp::Button, tkp::TextElement> tkButton(state, "pf.tk.Button");
  Both(tkButtonExt, tkButton, "RegisterLuaClick", [](tkp::Button* b, LuaFunction f, LuaVarArgs a) {
    tk::ButtonExtension::RegisterLuaClick(b, std::move(f), std::move(a));
  });

  Ext tkToggleExt(state, "tk.ToggleExtension");
  Both(tkToggleExt, tkToggle, "RegisterLuaClick", [](tkp::Toggle* t, LuaFunction f, LuaVarArgs a) {
    tk::ToggleExtension::RegisterLuaClick(t, std::move(f), std::move(a));
  });

  Ext dropdown(state, "DropdownFieldExtension");
  pf::LuaClass<tkp::DropdownField, tkp::BindableElement> field(state, "pf.tk.DropdownField");
  Both(dropdown, field, "RegisterLuaValueChanged", [](tkp::DropdownField* d, LuaFunction f, LuaVarArgs a) {
    DropdownFieldExtension::RegisterLuaValueChanged(d, std::move(f), std::move(a));
  });
  Both(dropdown, field, "SetLuaTableChoices", [](tkp::DropdownField* d, const pf::LuaTable& t, int index) {
    DropdownFieldExtension::SetLuaTableChoices(d, t, index);
  });

  using TS = tk::SliderExtension;
  Ext tkSliderExt(state, "tk.SliderExtension");
  pf::LuaClass<tkp::Slider, tkp::BindableElement> tkSlider(state, "pf.tk.Slider");
  Both(tkSliderExt, tkSlider, "RegisterLuaClick",
       [](tkp::Slider* s, LuaFunction f, LuaVarArgs a) { TS::RegisterLuaClick(s, std::move(f), std::move(a)); });
  Both(tkSliderExt, tkSlider, "RegisterLuaEvent", [](tkp::Slider* s, Type t, LuaFunction f, LuaVarArgs a) {
    TS::RegisterLuaEvent(s, t, std::move(f), std::move(a));
  });
  Both(tkSliderExt, tkSlider, "RegisterLuaValueChanged",
       [](tkp::Slider* s, LuaFunction f, LuaVarArgs a) { TS::RegisterLuaValueChanged(s, std::move(f), std::move(a)); });

  using FS = FilledSliderExtension;
  auto check = [](bool ok) {
    if (!ok) throw pf::detail::LuaBindError(FS::kNoSlider);
  };
  Ext filledExt(state, "FilledSliderExtension");
  pf::LuaClass<FilledSlider, VE> filled(state, "FilledSlider");
  Both(filledExt, filled, "RegisterLuaClick", [check](FilledSlider* s, LuaFunction f, LuaVarArgs a) {
    check(FS::RegisterLuaClick(s, std::move(f), std::move(a)));
  });
  Both(filledExt, filled, "RegisterLuaEvent", [check](FilledSlider* s, Type t, LuaFunction f, LuaVarArgs a) {
    check(FS::RegisterLuaEvent(s, t, std::move(f), std::move(a)));
  });
  Both(filledExt, filled, "RegisterLuaValueChanged", [check](FilledSlider* s, LuaFunction f, LuaVarArgs a) {
    check(FS::RegisterLuaValueChanged(s, std::move(f), std::move(a)));
  });

  using PB = ProgressBarExtension;
  Ext barExt(state, "ProgressBarExtension");
  pf::LuaClass<tkp::ProgressBar, tkp::BindableElement> bar(state, "pf.tk.ProgressBar");
  Both(barExt, bar, "RegisterLuaClick",
       [](tkp::ProgressBar* b, LuaFunction f, LuaVarArgs a) { PB::RegisterLuaClick(b, std::move(f), std::move(a)); });
  Both(barExt, bar, "RegisterLuaEvent", [](tkp::ProgressBar* b, Type t, LuaFunction f, LuaVarArgs a) {
    PB::RegisterLuaEvent(b, t, std::move(f), std::move(a));
  });
  Both(barExt, bar, "RegisterLuaValueChanged", [](tkp::ProgressBar* b, LuaFunction f, LuaVarArgs a) {
    PB::RegisterLuaValueChanged(b, std::move(f), std::move(a));
  });

  using VB = VerticalProgressBarExtension;
  Ext verticalExt(state, "VerticalProgressBarExtension");
  pf::LuaClass<VerticalProgressBar, tkp::BindableElement> vertical(state, "VerticalProgressBar");
  Both(verticalExt, vertical, "RegisterLuaClick", [](VerticalProgressBar* b, LuaFunction f, LuaVarArgs a) {
    VB::RegisterLuaClick(b, std::move(f), std::move(a));
  });
  Both(verticalExt, vertical, "RegisterLuaEvent", [](VerticalProgressBar* b, Type t, LuaFunction f, LuaVarArgs a) {
    VB::RegisterLuaEvent(b, t, std::move(f), std::move(a));
  });
  Both(verticalExt, vertical, "RegisterLuaValueChanged", [](VerticalProgressBar* b, LuaFunction f, LuaVarArgs a) {
    VB::RegisterLuaValueChanged(b, std::move(f), std::move(a));
  });
}

}  // namespace

void ExtensionLuaExport::Register(pf::LuaState& state) {
  Canvas(state);
  Toolkit(state);
}

void ExtensionLuaExport::Install() { LuaHost::AddExporter(&ExtensionLuaExport::Register); }

}  // namespace hm
