/*
 * Plays scripted input against a login form built from prefab JSON. The fixture parses the form,
 * instantiates a live copy beside its own canvas and gives the script a way to find a node's
 * screen centre and a condition to wait on. Each test then parses a list of steps, starts the
 * script on the world and advances the world, since the steps play out over simulated time.
 * Results are read from the script's state and from listeners on the live button and field.
 */
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/engine/InputScript.h"

namespace pf {
namespace {

// The input field refers to its text component by a path from the root. That text is no raycast
// target, so it does not take the press meant for the field. The button is anchored to the bottom
// right corner with its pivot there too, so its offset of (-40, 40) is the gap to the screen
// edges.
const char* kForm = R"({"name": "UIRoot", "layer": "UI", "rect": {},
  "components": [{"type": "Canvas", "sortingOrder": 1}, {"type": "GraphicRaycaster"},
                 {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                  "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}],
  "children": [{"name": "Login", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    "children": [
      {"name": "InputName", "rect": {"anchoredPosition": [0, 100], "sizeDelta": [400, 60]},
       "components": [{"type": "Image"}, {"type": "InputField", "text": "last", "textComponent": "Login/InputName/Text"}],
       "children": [{"name": "Text", "rect": {}, "components": [{"type": "Text", "raycastTarget": false}]}]},
      {"name": "Btn_Enter", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                     "anchoredPosition": [-40, 40], "sizeDelta": [300, 80]},
       "components": [{"type": "Image", "sprite": "Login\\btn_enter", "spriteSize": [300, 80]},
                      {"type": "Button", "targetGraphic": "Login/Btn_Enter"}]}]}]})";

class ScriptedInputTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    Screen::SetResolution(2400, 1080);  // wider than the reference: height matched, scale 1
    form = PrefabLoader::Parse(kForm, "Login.prefab");
    ASSERT_TRUE(form);
    Node* live = Instantiate(*form);
    // The script's paths begin with this name, while the lookups below start from the root and
    // leave it out.
    live->SetName("UIRoot");
    button = live->Find("Login/Btn_Enter")->GetComponent<Button>();
    field = live->Find("Login/InputName")->GetComponent<InputField>();
    ASSERT_TRUE(button && field);
    script.SetLocator(RectTransformUtility::ScreenCenterOf);
    // The condition reads openForm each time it is evaluated, so a test can change which form
    // counts as open after setup.
    script.RegisterCondition(InputScript::kFormOpen, [this](const std::string& name) { return name == openForm; });
  }
  std::unique_ptr<Node> form;
  // Both point into the live instance, not into the parsed form, and the fixture does not own
  // them.
  Button* button = nullptr;
  InputField* field = nullptr;
  InputScript script;
  std::string openForm = "Login";
};

TEST_F(ScriptedInputTest, ScriptTypesIntoAFieldAndClicksAButton) {
  std::vector<std::string> order;
  // Both listeners write to one list, which makes the order visible: pressing the button must end
  // the edit before the click is delivered, so the click handler already reads the new text.
  // "hero" also replaces the initial "last" instead of being added to it.
  field->onEndEdit.AddListener([&](const std::string& s) { order.push_back("end:" + s); });
  button->onClick.AddListener([&] { order.push_back("click:" + field->text()); });
  ASSERT_TRUE(script.Parse(R"({"steps": [
      {"wait_until": "form_open", "arg": "Login"},
      {"type": "UIRoot/Login/InputName", "text": "hero"},
      {"click": "UIRoot/Login/Btn_Enter"}]})",
                           "login.json"));
  script.Start(world);
  // The step limit, 4 simulated seconds, keeps a script that never finishes from hanging the test.
  for (int i = 0; i < 40 && script.state() == InputScript::State::Running; ++i) world.Step(0.1f);
  EXPECT_EQ(script.state(), InputScript::State::Done) << script.error();
  EXPECT_EQ(order, (std::vector<std::string>{"end:hero", "click:hero"}));
  // The button's centre, 40 px in from the bottom right corner of a 2400 x 1080 screen.
  auto p = RectTransformUtility::ScreenCenterOf(*button->node());
  // With a scale of 1, the 300 x 80 button has its centre 150 left of its right edge and 40 above
  // its lower edge, which gives (2210, 80).
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 2400 - 40 - 150, 1e-2f);
  EXPECT_NEAR(p->y, 40 + 40, 1e-2f);
}

TEST_F(ScriptedInputTest, ClickOnAHiddenButtonFailsTheScript) {
  button->node()->SetActive(false);
  // Parsing succeeds although the target is inactive; the failure appears only when the step runs.
  ASSERT_TRUE(script.Parse(R"({"steps": [{"click": "UIRoot/Login/Btn_Enter"}]})", "t"));
  script.Start(world);
  world.Run(3, 0.1f);
  EXPECT_EQ(script.state(), InputScript::State::Failed);
}

TEST_F(ScriptedInputTest, ACoveringCanvasTakesTheScriptedClick) {
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The fixture's canvas draws under the form (sorting order 0 < 1) until it sorts above.
  Image* blocker = ImageBox("blocker", canvasNode, {0, 0, 2400, 1080});
  ASSERT_TRUE(script.Parse(R"({"steps": [{"click": "UIRoot/Login/Btn_Enter"}]})", "t"));
  script.Start(world);
  world.Run(5, 0.1f);
  EXPECT_EQ(clicks, 1);
  canvas->sortingOrder = 2;
  // Starts the script a second time without parsing it again. The image now lies on top and takes
  // the click, so the count stays at 1.
  script.Start(world);
  world.Run(5, 0.1f);
  EXPECT_EQ(clicks, 1);
  (void)blocker;
}

}  // namespace
}  // namespace pf
