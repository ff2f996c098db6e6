/*
 * Checks how an Image uses its sprite, first for hit testing and then for its size and name. The
 * hit test stacks an image over a button of the same size and taps both, so each tap shows whether
 * the image kept the touch or let it through to the button. The other test follows a sprite
 * through assignment, copying, replacement by a bare name and clearing.
 */
#include <memory>
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/EventHandlers.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"

namespace pf {
namespace {

struct ClickCounter : Component, IPointerClickHandler {
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// A 4 x 4 opaque texture whose corner pixels are transparent.
std::shared_ptr<Texture2D> CornerlessTexture() {
  auto t = Texture2D::Create(4, 4, TextureFormat::RGBA32, "Cornerless");
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // A corner needs both coordinates on the border, so 4 of the 16 pixels are transparent; a
      // border pixel such as (1, 0) stays opaque.
      const bool corner = (x == 0 || x == 3) && (y == 0 || y == 3);
      t->SetPixel32(x, y, Color32(255, 255, 255, corner ? 0 : 255));
    }
  return t;
}

class ImageSpriteTest : public CanvasFixture {};

TEST_F(ImageSpriteTest, TransparentPixelsBelowTheThresholdLetTouchesThrough) {
  auto* button = ImageBox("button", canvasNode, {100, 100, 200, 200})->node()->AddComponent<Button>();
  int buttonClicks = 0;
  button->onClick.AddListener([&] { ++buttonClicks; });
  Image* front = ImageBox("front", canvasNode, {100, 100, 200, 200});
  auto* frontClicks = front->node()->AddComponent<ClickCounter>();

  // A texture whose pixels were not loaded (a PNG header only).
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04\x08\x06\0\0\0\0\0\0\0", 33);
  // The string is built with an explicit length of 33, since its zero bytes would otherwise end it
  // early. The texture still loads from the header, but has no pixels to read.
  std::shared_ptr<Texture2D> headerOnly = Texture2D::FromBytes("Corner.png", png);
  ASSERT_NE(headerOnly, nullptr);
  ASSERT_FALSE(headerOnly->isReadable());

  struct Case {
    const char* what;
    std::shared_ptr<Sprite> sprite;
    float threshold;
    Vec2 touch;
    bool buttonGetsIt;
  };
  const std::shared_ptr<Sprite> cornerless = Sprite::Create(CornerlessTexture(), {0, 0, 4, 4});
  // The 4 x 4 sprite covers 200 x 200 units, so one pixel spans 50 x 50. A touch at 110 falls in
  // the first column, 160 in the second and 290 in the last. Hence (110, 110) meets alpha 0, below
  // 0.1, while (160, 110) meets alpha 1. A threshold of 0 turns the test off, and a sprite without
  // readable pixels takes the hit.
  const Case cases[] = {
      {"corner, threshold 0.1", cornerless, 0.1f, {110, 110}, true},
      {"other corner", cornerless, 0.1f, {290, 290}, true},
      {"middle", cornerless, 0.1f, {200, 200}, false},
      {"edge next to a corner", cornerless, 0.1f, {160, 110}, false},
      {"corner, no threshold", cornerless, 0, {110, 110}, false},
      {"corner, sprite without pixels", Sprite::Create(headerOnly, {0, 0, 4, 4}), 0.1f, {110, 110}, false},
      {"a threshold above 1 refuses every hit", cornerless, 1.5f, {200, 200}, true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.sprite, nullptr) << c.what;
    front->SetSprite(c.sprite);
    front->alphaHitTestMinimumThreshold = c.threshold;
    // The counters run on through the cases, so each case compares differences. Exactly one of the
    // two must receive the tap.
    const int before = buttonClicks, frontBefore = frontClicks->clicks;
    Tap(c.touch);
    EXPECT_EQ(buttonClicks - before, c.buttonGetsIt ? 1 : 0) << c.what;
    EXPECT_EQ(frontClicks->clicks - frontBefore, c.buttonGetsIt ? 0 : 1) << c.what;
  }

  // The test is the image's own: a child graphic over a transparent corner still takes hits.
  front->SetSprite(cornerless);
  front->alphaHitTestMinimumThreshold = 0.1f;
  // The child covers the spot at (110, 110) where the front image is transparent, so the hit there
  // can only be its own.
  Image* child = ImageBox("child", front->node(), {0, 0, 20, 20});
  auto* childClicks = child->node()->AddComponent<ClickCounter>();
  Tap({110, 110});
  EXPECT_EQ(childClicks->clicks, 1);
}

TEST_F(ImageSpriteTest, ImagesTakeSpritesAndTheirNativeSize) {
  auto texture = Texture2D::Create(64, 32, TextureFormat::RGBA32, "Atlas");
  // The sprite is a 48 x 24 part of a 64 x 32 texture; preferred and native size follow that part,
  // not the whole texture.
  std::shared_ptr<Sprite> sprite = Sprite::Create(texture, {16, 0, 48, 24}, {0.5f, 0.5f}, "star");
  ASSERT_NE(sprite, nullptr);
  Image* image = ImageBox("icon", canvasNode, {0, 0, 10, 10});
  image->SetSprite(sprite);
  EXPECT_EQ(image->sprite(), sprite);
  EXPECT_EQ(image->spriteName(), "star");
  EXPECT_EQ(image->preferredWidth(), 48);
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->rect().size(), Vec2(48, 24));

  Node* copy = Instantiate(*image->node(), canvasNode);
  EXPECT_EQ(copy->GetComponent<Image>()->sprite(), sprite) << "copies share the sprite";

  image->SetSprite("Login\\btn", {20, 10});
  EXPECT_EQ(image->sprite(), nullptr) << "a name alone drops the held sprite";
  EXPECT_EQ(image->spriteName(), "Login\\btn");
  // The typed empty pointer picks the overload that takes a sprite, and leaves the image with
  // none.
  image->SetSprite(std::shared_ptr<Sprite>());
  EXPECT_FALSE(image->hasSprite());
}

}  // namespace
}  // namespace pf
