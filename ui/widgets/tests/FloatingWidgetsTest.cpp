// Tips, action icons, hit numbers and the slider colour texture.
#include <gtest/gtest.h>

#include "platform/canvas/Slider.h"
#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/tween/TweenAnimation.h"
#include "ui/link/GUILink.h"
#include "ui/widgets/ActionIcon.h"
#include "ui/widgets/HitHUD.h"
#include "ui/widgets/SliderColor.h"
#include "ui/widgets/TipsNode.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

// Widgets are wired by hand on canvas nodes and driven by counted frames, so a check on a moving
// or fading value depends on how many frames ran before it.
class FloatingWidgetsTest : public pf::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    // Registration precedes the AddComponent calls of the test bodies, so the widget types are
    // known by the time a node is built.
    WidgetTypes::Register();
  }
  // An inactive node with a GUILink over the named children.
  static GUILink* Linked(pf::Node* n, std::initializer_list<pf::Node*> children) {
    // Each entry takes its name from the child node, so the names passed to Box and ImageBox must
    // be the ones the widget looks up, such as "tipstext" or "actionIcon". A null child would
    // crash here.
    auto* link = n->AddComponent<GUILink>();
    for (pf::Node* c : children) {
      UILink e;
      e.Name = c->name();
      e.LinkObj = c;
      link->Links.push_back(e);
    }
    return link;
  }
  // The sprite covers the whole 4 x 4 texture with its pivot in the middle. Two calls give
  // distinct objects, which lets a test tell which one reached which image by comparing pointers.
  static std::shared_ptr<pf::Sprite> Art(const char* name) {
    return pf::Sprite::Create(pf::Texture2D::Create(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f}, name);
  }
};

TEST_F(FloatingWidgetsTest, TipRisesFromWhereItStartedAndFades) {
  pf::RectTransform* tip = Box("Tip", canvasNode, {500, 400, 200, 60});
  // The node stays inactive until children, links and component are all in place, so code that
  // runs on activation finds them complete.
  tip->node()->SetActive(false);
  pf::Image* image = ImageBox("Image", tip->node(), {0, 0, 200, 60});
  auto* label = Box("tipstext", tip->node(), {0, 0, 200, 60})->node()->AddComponent<pf::RichText>();
  Linked(tip->node(), {image->node(), label->node()});
  auto* tips = tip->node()->AddComponent<TipsNode>();
  tip->node()->SetActive(true);
  tips->OnInit();
  const pf::Vec3 start = tip->position();
  EXPECT_EQ(tips->oldpos, start);
  EXPECT_EQ(tips->m_tipstext.Get(), label);
  EXPECT_EQ(tips->m_Image.Get(), image);
  ASSERT_EQ(tips->graphics.size(), 2u);

  // Moving and hiding the tip first makes the replay prove something: it must return to the stored
  // oldpos, not start from (10, 10), and must activate the node itself.
  tip->SetPosition({10, 10, 0});
  tip->node()->SetActive(false);
  tips->RePlay("x");
  EXPECT_EQ(label->text(), "x");
  EXPECT_TRUE(tip->node()->activeSelf());
  EXPECT_EQ(tip->position(), start);
  EXPECT_EQ(image->color, pf::Color::white());
  EXPECT_TRUE(tips->is_dirty);
  // After 21 frames the rise of 300 is complete and is_dirty has dropped, yet the image still has
  // some alpha: the fade outlasts the movement.
  world.Frames(21);
  EXPECT_EQ(tip->position(), (start + pf::Vec3{0, 300, 0}));
  EXPECT_FALSE(tips->is_dirty);
  EXPECT_GT(image->color.a, 0);
  world.Frames(60);
  // The end colour is zero in all four channels, so the fade takes the white tint to black as well
  // as to transparent.
  EXPECT_EQ(image->color, (pf::Color{0, 0, 0, 0}));
  EXPECT_EQ(label->color, (pf::Color{0, 0, 0, 0}));
}

TEST_F(FloatingWidgetsTest, ActionIconHidesAtStartAndShowsItsArt) {
  pf::RectTransform* root = Box("Action", canvasNode, {0, 0, 80, 80});
  root->node()->SetActive(false);
  pf::Image* icon = ImageBox("actionIcon", root->node(), {0, 0, 60, 60});
  pf::Image* box = ImageBox("actionBox", root->node(), {0, 0, 80, 80});
  Linked(root->node(), {icon->node(), box->node()});
  auto* action = root->node()->AddComponent<ActionIcon>();
  root->node()->SetActive(true);
  // One frame lets the icon's start code run. It hides its own node, but the links are resolved by
  // then, so icon and box can be read while it is hidden.
  world.Frames(1);
  EXPECT_FALSE(root->node()->activeSelf());
  EXPECT_EQ(action->icon.Get(), icon);
  EXPECT_EQ(action->box.Get(), box);
  auto a = Art("a"), b = Art("b");
  // Called on the hidden node, this both assigns the sprites and shows the node, with no separate
  // Show.
  action->SetIconAndBox(a, b);
  EXPECT_EQ(icon->sprite(), a);
  EXPECT_EQ(box->sprite(), b);
  EXPECT_TRUE(root->node()->activeSelf());
  action->Hide();
  EXPECT_FALSE(root->node()->activeSelf());
  action->Show();
  EXPECT_TRUE(root->node()->activeSelf());
}

TEST_F(FloatingWidgetsTest, HitNumberMovesRelativelyAndGoesAfterItsTime) {
  pf::RectTransform* hit = Box("Hit", canvasNode, {0, 0, 50, 20});
  hit->SetLocalPosition({10, 0, 0});
  hit->node()->SetActive(false);
  auto* move = hit->node()->AddComponent<pf::TweenAnimation>();
  move->animationType = pf::TweenAnimation::AnimationType::LocalMove;
  // The end value is an offset when authored. Show adds the local start position to it: (10, 0, 0)
  // + (0, 50, 0) gives the absolute target (10, 50, 0) checked below.
  move->endValueV3 = {0, 50, 0};
  move->duration = 0.5f;
  move->delay = 0.2f;
  auto* hud = hit->node()->AddComponent<HitHUD>();
  // The hit number destroys its own node, so the test watches it through a Ref, which reads null
  // afterwards. The raw pointers hit, move and hud must not be used past that point.
  pf::Ref<pf::Node> node = hit->node();
  hud->Show(2);
  EXPECT_EQ(move->endValueV3, (pf::Vec3{10, 50, 0}));
  EXPECT_FLOAT_EQ(hud->duration, 1.7f);
  EXPECT_TRUE(node->activeSelf());
  world.Frames(10);
  EXPECT_EQ(hit->localPosition(), (pf::Vec3{10, 50, 0}));
  // The two checks bracket the lifetime: the node still exists after 29 frames in total and is
  // gone after 31.
  world.Frames(19);
  EXPECT_NE(node.Get(), nullptr);
  world.Frames(2);
  EXPECT_EQ(node.Get(), nullptr);
}

TEST_F(FloatingWidgetsTest, SliderColourPaintsOnlyInsideItsTexture) {
  struct Case {
    float w, h;
    int texW, texH;
  };
  // The last case has fractional sides, which are cut down and not rounded: 160.7 x 20.9 gives a
  // 160 x 20 texture.
  for (const Case& c : {Case{100, 10, 100, 10}, Case{300, 40, 300, 40}, Case{160.7f, 20.9f, 160, 20}}) {
    pf::RectTransform* rt = Box("Slider", canvasNode, {0, 0, c.w, c.h});
    rt->node()->SetActive(false);
    auto* slider = rt->node()->AddComponent<pf::Slider>();
    pf::Image* fill = ImageBox("Fill", rt->node(), {0, 0, 10, 10});
    auto* colour = rt->node()->AddComponent<SliderColor>();
    colour->slider = slider;
    colour->fill = fill;
    rt->node()->SetActive(true);
    world.Frames(1);
    const auto& tex = colour->texture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), c.texW);
    EXPECT_EQ(tex->height(), c.texH);
    const pf::Color32 orange(pf::Color{1, 0.6f, 0, 1});
    for (int y = 0; y < c.texH; ++y) {
      for (int x = 0; x < c.texW; ++x) {
        // The painted block starts at pixel (0, 0) and is W x H at most. Where the texture is
        // smaller than the block, the loop bounds end the check at the texture's edge; each pixel
        // outside the block must be fully transparent.
        const bool inBlock = x < SliderColor::W && y < SliderColor::H;
        ASSERT_EQ(tex->GetPixel32(x, y), inBlock ? orange : pf::Color32(0, 0, 0, 0)) << x << "," << y;
      }
    }
    ASSERT_NE(fill->sprite(), nullptr);
    EXPECT_EQ(fill->sprite()->texture(), tex);
    EXPECT_EQ(fill->sprite()->rect(), (pf::Rect{0, 0, static_cast<float>(c.texW), static_cast<float>(c.texH)}));
    EXPECT_EQ(fill->sprite()->pivot(), (pf::Vec2{0.5f, 0.5f}));
    pf::DestroyImmediate(rt->node());
  }
}

TEST_F(FloatingWidgetsTest, ASliderUnderOnePixelMakesNoTexture) {
  // A width of 0.5 truncates to 0 pixels while the height of 20 would be usable, so one empty side
  // is enough to skip the texture, and the fill is left without a sprite.
  pf::RectTransform* rt = Box("Slider", canvasNode, {0, 0, 0.5f, 20});
  rt->node()->SetActive(false);
  auto* colour = rt->node()->AddComponent<SliderColor>();
  colour->slider = rt->node()->AddComponent<pf::Slider>();
  pf::Image* fill = ImageBox("Fill", rt->node(), {0, 0, 10, 10});
  colour->fill = fill;
  rt->node()->SetActive(true);
  world.Frames(1);
  EXPECT_EQ(colour->texture(), nullptr);
  EXPECT_FALSE(fill->hasSprite());
}

}  // namespace
}  // namespace hm
