#pragma once
// A retained-mode element that shows part of its background image: at each content generation
// it copies the background texture (named "<source> (Copy)", shown as the background in its
// place) and clears the alpha outside the filled rectangle, which grows from the side named by
// `FillDirection`. Only RGBA32 and BGRA32 textures are filled; other formats are logged and
// left as copied. The copy goes when the background changes or is removed, and with the bar.
#include <memory>

#include "platform/toolkit/VisualElement.h"

namespace pf {
class Texture2D;
}

namespace hm {

enum class FillDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class FillableBar : public pf::tk::VisualElement {
 public:
  FillableBar() = default;
  ~FillableBar() override;

  std::string_view typeName() const override { return "FillableBar"; }

  float FillAmount() const { return fillAmount; }
  // Clamped to 0..1; not a number gives 1. A change marks the bar for repaint.
  void SetFillAmount(float amount);
  hm::FillDirection FillDirection() const { return fillDirection; }
  void SetFillDirection(hm::FillDirection direction);

  const std::shared_ptr<pf::Texture2D>& originalTexture() const { return m_kOriginalTexture; }
  const std::shared_ptr<pf::Texture2D>& copyTexture() const { return m_kCopyTexture; }

  // The filled rectangle in texture space (x, y, width, height; y up) for an amount and a direction.
  static pf::Rect FillRect(float amount, hm::FillDirection direction);

 protected:
  void GenerateVisualContent(pf::tk::MeshGenerationContext& mgc) override;

 private:
  void DestroyCopy();
  // Alpha of the original inside the filled rectangle, 0 outside; false for a format it cannot fill.
  bool Fill();

  float fillAmount = 1;
  hm::FillDirection fillDirection = hm::FillDirection::LeftToRight;
  std::shared_ptr<pf::Texture2D> m_kOriginalTexture;
  std::shared_ptr<pf::Texture2D> m_kCopyTexture;
};

}  // namespace hm
