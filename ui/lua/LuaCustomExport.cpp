/*
 * Opens the native side to Lua in one call. Register binds a null test, runs the engine, canvas,
 * tween, game-event and game exporters in turn, and then binds the click component, the view base
 * classes and a small enum itself. Beside it stand three constant tables that pair a label with a
 * type name. They are plain data that Register does not read, so a new row alone makes nothing
 * callable from Lua here; the binding has to be added to Register or to one of the exporters it
 * runs.
 */
#include "ui/lua/LuaCustomExport.h"

#include "platform/lua/LuaClass.h"
#include "ui/lua/EngineObjectExtension.h"
#include "ui/lua/LuaCanvasExport.h"
#include "ui/lua/LuaClickComponent.h"
#include "ui/lua/LuaEngineExport.h"
#include "ui/lua/LuaGameEventExport.h"
#include "ui/lua/LuaGameExport.h"
#include "ui/lua/LuaNodeExport.h"
#include "ui/lua/LuaTweenExport.h"

namespace hm {

const std::vector<LuaExportType> LuaCustomExport::m_LuaCallNativeTypeList = {
    // The game's own types.
    {"VerticalProgressBar", "VerticalProgressBar"},
    {"VerticalProgressBarExtension", "VerticalProgressBarExtension"},
    {"VisualElementExtension", "VisualElementExtension"},
    {"FilledSliderExtension", "FilledSliderExtension"},
    {"ProgressBarExtension", "ProgressBarExtension"},
    {"ButtonExtension", "ButtonExtension"},
    {"ImageExtension", "ImageExtension"},
    {"SliderExtension", "SliderExtension"},
    {"ToggleExtension", "ToggleExtension"},
    {"Draggable", "Draggable"},
    {"DraggableExtension", "DraggableExtension"},
    {"UI_Controller", "UI_Controller"},
    {"GridLayoutGroup", "GridLayoutGroup"},
    {"FilledSlider", "FilledSlider"},
    {"Base3DUIScene", "Base3DUIScene"},
    {"Troops3DUIScene", "Troops3DUIScene"},
    {"EntityExtension", "EntityExtension"},
    {"HeroData", "HeroData"},
    {"Common", "Common"},
    // Engine types.
    {"scene node", "pf.Node"},
    {"transform", "pf.Transform"},
    {"rect transform", "pf.RectTransform"},
    {"sprite", "pf.Sprite"},
    {"runtime platform", "pf.RuntimePlatform"},
    {"application", "pf.Application"},
    {"scene manager", "pf.SceneManager"},
    {"scene", "pf.Scene"},
    {"lightmap settings", "pf.LightmapSettings"},
    {"animator", "pf.Animator"},
    {"built-in resource loader", "pf.Resources"},
    {"rect offset", "pf.RectOffset"},
    {"colour utility", "pf.ColorUtility"},
    {"web request", "pf.WebRequest"},
    {"pointer event data", "pf.PointerEventData"},
    {"rect", "pf.Rect"},
    {"line renderer", "pf.Line3D"},
    {"playable director", "pf.TimelineDirector"},
    {"audio mixer", "pf.AudioMixer"},
    {"audio mixer snapshot", "pf.AudioMixerSnapshot"},
    {"audio mixer group", "pf.AudioMixerGroup"},
    // Retained-mode UI toolkit types (48 entries).
    {"toolkit document", "pf.tk.Document"},
    {"toolkit tree asset", "pf.tk.TreeAsset"},
    {"toolkit element", "pf.tk.Element"},
    {"toolkit image", "pf.tk.Image"},
    {"toolkit query extensions", "pf.tk.QueryExtensions"},
    {"toolkit query builder", "pf.tk.QueryBuilder"},
    {"toolkit query state", "pf.tk.QueryState"},
    {"toolkit scroll view", "pf.tk.ScrollView"},
    {"toolkit list view", "pf.tk.ListView"},
    {"toolkit group box", "pf.tk.GroupBox"},
    {"toolkit label", "pf.tk.Label"},
    {"toolkit button", "pf.tk.Button"},
    {"toolkit toggle", "pf.tk.Toggle"},
    {"toolkit scroller", "pf.tk.Scroller"},
    {"toolkit text field", "pf.tk.TextField"},
    {"toolkit foldout", "pf.tk.Foldout"},
    {"toolkit slider", "pf.tk.Slider"},
    {"toolkit integer slider", "pf.tk.SliderInt"},
    {"toolkit min-max slider", "pf.tk.MinMaxSlider"},
    {"toolkit progress bar", "pf.tk.ProgressBar"},
    {"toolkit dropdown field", "pf.tk.DropdownField"},
    {"toolkit dropdown menu", "pf.tk.DropdownMenu"},
    {"toolkit radio button", "pf.tk.RadioButton"},
    {"toolkit radio button group", "pf.tk.RadioButtonGroup"},
    {"toolkit button", "pf.tk.Button"},
    {"toolkit style interface", "pf.tk.IStyle"},
    {"toolkit transform interface", "pf.tk.ITransform"},
    {"toolkit panel interface", "pf.tk.IPanel"},
    {"toolkit transition interface", "pf.tk.ITransitionAnimations"},
    {"toolkit experimental-features interface", "pf.tk.IExperimental"},
    {"toolkit scheduler interface", "pf.tk.IScheduler"},
    {"toolkit resolved-style interface", "pf.tk.IResolvedStyle"},
    {"toolkit display style", "pf.tk.DisplayStyle"},
    {"toolkit display style wrapper", "pf.tk.StyleDisplay"},
    {"toolkit length", "pf.tk.Length"},
    {"toolkit length wrapper", "pf.tk.StyleLength"},
    {"toolkit length unit", "pf.tk.LengthUnit"},
    {"toolkit background", "pf.tk.Background"},
    {"toolkit background wrapper", "pf.tk.StyleBackground"},
    {"toolkit colour wrapper", "pf.tk.StyleColor"},
    {"toolkit float wrapper", "pf.tk.StyleFloat"},
    {"toolkit position offset", "pf.tk.Translate"},
    {"toolkit rotation", "pf.tk.Rotate"},
    {"toolkit angle", "pf.tk.Angle"},
    {"toolkit scale", "pf.tk.Scale"},
    {"toolkit scale wrapper", "pf.tk.StyleScale"},
    {"toolkit runtime panel utilities", "pf.tk.RuntimePanelUtils"},
    {"toolkit element extensions", "pf.tk.ElementExtensions"},
    // Canvas UI types.
    {"animation triggers", "pf.AnimationTriggers"},
    {"button", "pf.Button"},
    {"canvas-update registry", "pf.CanvasUpdateRegistry"},
    {"clipper registry", "pf.ClipperRegistry"},
    {"graphic registry", "pf.GraphicRegistry"},
    {"clipping", "pf.Clipping"},
    {"default controls", "pf.DefaultControls"},
    {"dropdown", "pf.Dropdown"},
    {"font data", "pf.FontData"},
    {"font update tracker", "pf.FontUpdateTracker"},
    {"graphic", "pf.Graphic"},
    {"graphic ray caster", "pf.GraphicRaycaster"},
    {"image", "pf.Image"},
    {"input field", "pf.InputField"},
    {"aspect-ratio fitter", "pf.AspectRatioFitter"},
    {"canvas scaler", "pf.CanvasScaler"},
    {"content-size fitter", "pf.ContentSizeFitter"},
    {"grid layout group", "pf.GridLayoutGroup"},
    {"horizontal layout group", "pf.HorizontalLayoutGroup"},
    {"vertical layout group", "pf.VerticalLayoutGroup"},
    {"common layout group", "pf.HorizontalOrVerticalLayoutGroup"},
    {"layout element", "pf.LayoutElement"},
    {"layout rebuilder", "pf.LayoutRebuilder"},
    {"layout utility", "pf.LayoutUtility"},
    {"mask", "pf.Mask"},
    {"maskable graphic", "pf.MaskableGraphic"},
    {"mask utilities", "pf.MaskUtilities"},
    {"raw image", "pf.RawImage"},
    {"rect mask", "pf.RectMask2D"},
    {"scrollbar", "pf.Scrollbar"},
    {"scroll rect", "pf.ScrollRect"},
    {"selectable", "pf.Selectable"},
    {"slider", "pf.Slider"},
    {"stencil material", "pf.StencilMaterial"},
    {"text", "pf.Text"},
    {"toggle", "pf.Toggle"},
    {"toggle group", "pf.ToggleGroup"},
    {"vertex helper", "pf.VertexHelper"},
    {"base mesh effect", "pf.BaseMeshEffect"},
    {"outline effect", "pf.OutlineEffect"},
    {"position-as-UV1 effect", "pf.PositionAsUV1"},
    {"shadow effect", "pf.Shadow"},
    // Package types.
    {"particle-on-canvas component", "pf.UIParticle"},
    {"radial layout group", "RadialLayoutGroup"},
    {"rich text label", "pf.RichText"},
    {"entity service component", "pf.EntityComponent"},
    {"framework transform extensions", "pf.TransformExtension"},
    {"framework vector extensions", "pf.VectorExtension"},
    {"component get-or-add helpers", "pf.ComponentHolder"},
    {"particle-on-canvas component", "pf.UIParticle"},
};

// Several labels can lead to one type here, because different groups of tween functions share a
// class: the tween engine, the virtual tweens, the shortcut extensions and the UI module all name
// pf.Tweens, and three rows name pf.Tween. Look rows up by label when the distinction matters, as
// the type name alone cannot tell them apart.
const std::vector<LuaExportType> LuaCustomExport::m_TweenLuaCallNativeTypeList = {
    {"auto play", "pf.AutoPlay"},
    {"axis constraint", "pf.AxisConstraint"},
    {"ease", "pf.Ease"},
    {"log behaviour", "pf.LogBehaviour"},
    {"loop type", "pf.LoopType"},
    {"path mode", "pf.PathMode"},
    {"path type", "pf.PathType"},
    {"rotate mode", "pf.RotateMode"},
    {"scramble mode", "pf.ScrambleMode"},
    {"tween type", "pf.TweenType"},
    {"update type", "pf.UpdateType"},
    {"tween engine", "pf.Tweens"},
    {"virtual tweens", "pf.Tweens"},
    {"ease factory", "pf.Easing"},
    {"tween", "pf.Tween"},
    {"tweener", "pf.Tweener"},
    {"sequence", "pf.Sequence"},
    {"tween parameters", "pf.TweenParams"},
    {"sequentiable base", "pf.Sequentiable"},
    {"3D-vector tweener", "pf.Tweener"},
    {"completion callback", "TweenCallback"},
    {"tween extensions", "pf.Tween"},
    {"tween settings extensions", "pf.Tween"},
    {"tween shortcut extensions", "pf.Tweens"},
    {"rich-text tween shortcuts", "pf.RichTextTweens"},
    {"tween path component", "pf.TweenPath"},
    {"tween visual manager", "pf.TweenVisualManager"},
    {"tween UI module", "pf.Tweens"},
    {"tween sprite module", "pf.SpriteTweens"},
    {"float getter", "TweenGetter<float>"},
    {"float setter", "TweenSetter<float>"},
};

// Mostly callback signatures, the shapes in which native code calls back into a script. Arguments
// are part of the name and are written without spaces, as in Action<int,string>, so a text
// comparison has to use exactly that spelling. The three tween callback types are also in the
// tween table but under other labels ("float getter" there, "tween float getter" here), so only
// the type name matches across the two.
const std::vector<LuaExportType> LuaCustomExport::m_NativeCallLuaTypeList = {
    {"action", "Action"},
    {"action of bool", "Action<bool>"},
    {"action of text", "Action<string>"},
    {"action of int", "Action<int>"},
    {"action of int and text", "Action<int,string>"},
    {"action of bool and text", "Action<bool,string>"},
    {"action of three ints", "Action<int,int,int>"},
    {"action of pointer event data", "Action<PointerEventData>"},
    {"UI event action of pointer event data", "UIAction<PointerEventData>"},
    {"action of texture", "Action<Texture>"},
    {"action of toolkit element and int", "Action<ToolkitElement,int>"},
    {"UI event action", "UIAction"},
    {"comparison of toolkit elements", "Comparison<ToolkitElement>"},
    {"routine enumerator", "Enumerator"},
    {"tween float getter", "TweenGetter<float>"},
    {"tween float setter", "TweenSetter<float>"},
    {"tween completion callback", "TweenCallback"},
    {"event-bus handler", "EventHandler<GameEventArgs>"},
    {"asset-load success callback", "LoadAssetSuccessCallback"},
    {"asset-load failure callback", "LoadAssetFailureCallback"},
    {"asset-load update callback", "LoadAssetUpdateCallback"},
    {"asset-load dependency callback", "LoadAssetDependencyAssetCallback"},
    {"asset-load callback set", "LoadAssetCallbacks"},
    {"asset-load status", "LoadResourceStatus"},
};

void LuaCustomExport::Register(pf::LuaState& state) {
  // Bound with void in place of a native class, so the Lua name is only a holder for a function.
  // The parameter is a general pf::LuaValue, not a node or component pointer, which leaves it to
  // EngineObjectExtension to decide what counts as null.
  pf::LuaClass<void>(state, "EngineObjectExtension").Function("IsNull", [](const pf::LuaValue& v) {
    return EngineObjectExtension::IsNull(v);
  });

  LuaEngineExport::Register(state);
  LuaCanvasExport::Register(state);
  LuaTweenExport::Register(state);
  LuaGameEventExport::Register(state);
  LuaGameExport::Register(state);

  using Click = LuaClickComponent;
  // The register functions take the target as an argument and need no existing component. They
  // return the component they used, so a script can go on to set pressDelay on the result. That
  // value serves both gestures: at 0.5 a release after 0.6 s is no longer a click, and a long
  // press starts repeating from 0.5 s. It is read afresh on each update and release, so a change
  // also affects a press in progress.
  pf::LuaClass<Click, pf::Component>(state, "LuaClickComponent")
      .Property("pressDelay", [](Click* c) { return c->pressDelay; }, [](Click* c, float v) { c->pressDelay = v; })
      .Function("RegisterClick", [](pf::Node* t, pf::LuaFunction f, pf::LuaVarArgs a) {
        // The name is overloaded in C++, so the declared type of t picks the version; the lambda
        // for components below differs only in that type.
        return Click::RegisterClick(t, std::move(f), std::move(a));
      })
      .Function("RegisterClick", [](pf::Component* t, pf::LuaFunction f, pf::LuaVarArgs a) {
        return Click::RegisterClick(t, std::move(f), std::move(a));
      })
      .Function("RegisterLongClick", [](pf::Node* t, pf::LuaFunction f, pf::LuaVarArgs a) {
        // Replaces only the long-press function and its arguments; a click function registered
        // earlier on the same node stays in place.
        return Click::RegisterLongClick(t, std::move(f), std::move(a));
      })
      .Function("RegisterLongClick", [](pf::Component* t, pf::LuaFunction f, pf::LuaVarArgs a) {
        return Click::RegisterLongClick(t, std::move(f), std::move(a));
      });

  // The m_b flags and the scene path list are given a getter and no setter, unlike pressDelay
  // above. Their lambdas return by value, so each read hands over a copy of the member. Push and
  // Pop are methods and receive the object first, while Trim is a plain function that needs only a
  // path. The Push and Pop wrappers return nothing, so a script gets no result from them.
  pf::LuaClass<LuaBaseExport, pf::Component>(state, "LuaBaseExport")
      .Property("LuaView", &LuaBaseExport::LuaView)
      .Property("LuaModel", &LuaBaseExport::LuaModel)
      .Property("LuaCtrl", &LuaBaseExport::LuaCtrl)
      .Property("m_bUseMVC", [](LuaBaseExport* e) { return e->m_bUseMVC; })
      .Property("m_b3DUI", [](LuaBaseExport* e) { return e->m_b3DUI; })
      .Property("m_bNestingView", [](LuaBaseExport* e) { return e->m_bNestingView; })
      .Property("m_k3DSceneAssetPathList", [](LuaBaseExport* e) { return e->m_k3DSceneAssetPathList; })
      .Method("Push", [](LuaBaseExport* e, const pf::LuaTable& t) { e->Push(t); })
      .Method("Pop", [](LuaBaseExport* e, const pf::LuaTable& t) { e->Pop(t); })
      .Function("Trim", [](const std::string& path) { return LuaBaseExport::Trim(path); });
  // Adds no members of its own and names LuaBaseExport as its base, which is where the properties
  // and methods bound just above come from. Keep it after that binding, so that the base is set up
  // first.
  pf::LuaClass<LuaNodeExport, LuaBaseExport>(state, "LuaNodeExport");
  // Values are listed one by one, so a script sees just these two names; another LuaTypes value
  // needs its own Value call.
  pf::LuaEnum(state, "LuaTypes").Value("LT_NUMBER", LuaTypes::LT_NUMBER).Value("LT_STRING", LuaTypes::LT_STRING);
}

}  // namespace hm
