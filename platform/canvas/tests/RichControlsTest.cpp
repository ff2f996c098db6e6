/*
 * Checks the rich text controls: an input field and a dropdown that write into a RichText, and a
 * prefab that holds them along with a UIParticle. The control tests follow one pattern: they
 * collect what the listeners hear, change the value by touch, typing or setter, and compare the
 * value, the shown text and the heard list. Setters differ in whether listeners hear of a change,
 * but the label or caption is updated either way. The prefab test parses JSON, copies the result
 * and checks that references in the copy lead to its own nodes.
 */
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/RichDropdown.h"
#include "platform/canvas/RichInputField.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/UIParticle.h"
#include "platform/engine/ParticleSystem.h"

namespace pf {
namespace {

class RichControlsTest : public CanvasFixture {
 protected:
  RichText* Caption(Node* parent) {
    return Node::Create("text", parent)->AddComponent<RectTransform>()->node()->AddComponent<RichText>();
  }
};

TEST_F(RichControlsTest, RichInputFieldEditsIntoItsRichLabel) {
  Image* bg = ImageBox("input", canvasNode, {0, 0, 300, 50});
  auto* field = bg->node()->AddComponent<RichInputField>();
  RichText* label = Caption(bg->node());
  // The label must not take touches, so that the tap reaches the background image, whose node
  // carries the field.
  label->raycastTarget = false;
  field->richTextComponent = label;
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

  // The label follows, but the listener isn't called; otherwise "old" would come first in changes.
  field->SetTextWithoutNotify("old");
  EXPECT_EQ(label->text(), "old");
  Tap({10, 10});
  ASSERT_TRUE(field->isFocused());
  // Typing after the tap replaces the whole of "old". The newline ends the edit without becoming
  // part of the text, and both letters arrive in one step as a single change.
  Input::TypeText("ab\n");
  world.Step(0.1f);
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(label->text(), "ab");
  EXPECT_EQ(changes, (std::vector<std::string>{"ab"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"ab"}));

  // Only the label is masked, with one star for each character. The field's text and the change
  // event carry the real value.
  field->contentType = InputField::ContentType::Password;
  field->SetText("xyz");
  EXPECT_EQ(label->text(), "***");
  EXPECT_EQ(changes.back(), "xyz");
}

TEST_F(RichControlsTest, RichDropdownKeepsItsValueWithinItsOptions) {
  auto* dropdown = Box("dropdown", canvasNode, {0, 0, 200, 40})->node()->AddComponent<RichDropdown>();
  RichText* caption = Caption(dropdown->node());
  dropdown->captionText = caption;
  std::vector<int> heard;
  dropdown->onValueChanged.AddListener([&](int v) { heard.push_back(v); });

  dropdown->AddOptions({"low", "mid", "high"});
  EXPECT_EQ(caption->text(), "low");
  struct Step {
    int set;
    bool notify;
    int value;
  };
  // Values are held to 0..2 before they are compared with the current one. Setting 2 is heard, 2
  // again and 7, held to 2, change nothing, and -3 goes silently to 0. Then 1 is heard and 5 goes
  // silently to 2.
  const Step steps[] = {{2, true, 2}, {2, true, 2}, {7, true, 2}, {-3, false, 0}, {1, true, 1}, {5, false, 2}};
  for (const Step& s : steps) {
    if (s.notify) dropdown->SetValue(s.set);
    else dropdown->SetValueWithoutNotify(s.set);
    EXPECT_EQ(dropdown->value(), s.value) << s.set;
  }
  EXPECT_EQ(heard, (std::vector<int>{2, 1})) << "only changes made with notification are heard";
  EXPECT_EQ(caption->text(), "high");

  // The value was 2, which two options can't hold, so it drops to 1. Without options it goes to 0
  // and the caption is emptied; neither step is heard, so the count stays at two.
  dropdown->SetOptions({{"a"}, {"b"}});
  EXPECT_EQ(dropdown->value(), 1) << "kept within the new options";
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption->text(), "");
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(RichControlsTest, RichDropdownCanSelectNothingUntilTheNextSet) {
  auto* dropdown = Box("dropdown", canvasNode, {0, 0, 200, 40})->node()->AddComponent<RichDropdown>();
  RichText* caption = Caption(dropdown->node());
  dropdown->captionText = caption;
  std::vector<int> heard;
  dropdown->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
  dropdown->AddOptions({"low", "mid"});
  // Gives -1, a value that SetValueWithoutNotify can't be used for, as it holds negative numbers
  // to 0.
  dropdown->ClearSelection();
  EXPECT_EQ(dropdown->value(), -1);
  EXPECT_EQ(caption->text(), "");
  EXPECT_TRUE(heard.empty()) << "clearing is not heard";
  // Going from -1 to 1 is a change like any other, so it is heard once.
  dropdown->SetValue(1);
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(caption->text(), "mid");
  EXPECT_EQ(heard, (std::vector<int>{1}));
}

TEST_F(RichControlsTest, PrefabsCarryTheRichControlsAndCopiesKeepThem) {
  auto prefab = PrefabLoader::Parse(R"({"name": "Panel", "rect": {}, "components": [
        {"type": "UIParticle", "scale": [2, 3, 4]}],
      "children": [
        {"name": "Label", "rect": {}, "components": [
          {"type": "RichText", "text": "<b>hi</b>", "fontSize": 28, "fontStyle": "Italic", "margin": [1, 2, 3, 4],
           "enableAutoSizing": true, "enableVertexGradient": true,
           "colorGradient": ["#FF0000", "#00FF00", "#0000FF", "#FFFFFF"], "raycastTarget": false}]},
        {"name": "Choice", "rect": {}, "components": [
          {"type": "RichDropdown", "options": ["one", "two"], "value": 1, "captionText": "Choice/Caption"}],
         "children": [{"name": "Caption", "rect": {}, "components": [{"type": "RichText"}]}]},
        {"name": "Input", "rect": {}, "components": [
          {"type": "RichInputField", "text": "typed", "characterLimit": 8, "textComponent": "Input/Text"}],
         "children": [{"name": "Text", "rect": {}, "components": [{"type": "RichText"}]}]},
        {"name": "Icon", "rect": {}, "components": [{"type": "Image", "alphaHitTestMinimumThreshold": 0.1}]},
        {"name": "Sparks", "components": [{"type": "ParticleSystem"}]}]})",
                                    "panel.prefab");
  ASSERT_NE(prefab, nullptr);
  // A log line with the loader's tag would mean that it complained about something in this prefab,
  // and fails the test here.
  for (const std::string& l : world.Logs()) EXPECT_EQ(l.find("[PrefabLoader]"), std::string::npos) << l;
  // Fills the list on the prefab before it is copied, so that the copy has an entry to carry over.
  prefab->GetComponent<UIParticle>()->RefreshParticles();
  Node* n = Instantiate(*prefab, canvasNode);

  auto* label = n->Find("Label")->GetComponent<RichText>();
  ASSERT_NE(label, nullptr);
  // The parsed text leaves out the tags that text in the prefab contains.
  EXPECT_EQ(label->GetParsedText(), "hi");
  EXPECT_EQ(label->fontSize(), 28);
  EXPECT_EQ(label->fontStyle(), FontStyles::Italic);
  EXPECT_EQ(label->margin(), Vec4(1, 2, 3, 4));
  EXPECT_TRUE(label->enableAutoSizing);
  EXPECT_TRUE(label->enableVertexGradient);
  // The second of the four colours in the prefab is the top right one.
  EXPECT_EQ(label->colorGradient.topRight, Color(0, 1, 0));
  EXPECT_FALSE(label->raycastTarget);

  auto* choice = n->Find("Choice")->GetComponent<RichDropdown>();
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->options().size(), 2u);
  EXPECT_EQ(choice->value(), 1);
  // The prefab gives this reference as a path that starts below the root, "Choice/Caption". In the
  // copy it must lead to the copy's caption and not to the prefab's.
  EXPECT_EQ(choice->captionText.Get(), n->Find("Choice/Caption")->GetComponent<RichText>());
  EXPECT_EQ(choice->captionText->text(), "two");

  auto* input = n->Find("Input")->GetComponent<RichInputField>();
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->text(), "typed");
  EXPECT_EQ(input->characterLimit, 8);
  EXPECT_EQ(input->richTextComponent.Get(), n->Find("Input/Text")->GetComponent<RichText>());
  // The label has no text of its own in the prefab; the field filled it in.
  EXPECT_EQ(input->richTextComponent->text(), "typed");

  EXPECT_FLOAT_EQ(n->Find("Icon")->GetComponent<Image>()->alphaHitTestMinimumThreshold, 0.1f);
  auto* particle = n->GetComponent<UIParticle>();
  EXPECT_EQ(particle->scale, Vec3(2, 3, 4));
  ASSERT_EQ(particle->particles().size(), 1u);
  EXPECT_EQ(particle->particles()[0], n->Find("Sparks")->GetComponent<ParticleSystem>())
      << "the copy's list names the copy's systems";
}

}  // namespace
}  // namespace pf
