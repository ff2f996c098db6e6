/*
 * Shows a partial background by rewriting alpha bytes in a private copy of the texture, while the
 * original stays unchanged as the source for later fills. The setters only mark the bar for
 * repaint; content generation then either refills the copy it has or makes a new one and schedules
 * it as the background. Fill needs both textures, which is why the original is kept after the
 * style has switched to the copy.
 */
#include "ui/widgets/FillableBar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/Texture2D.h"

namespace hm {
namespace {

// Not a number is caught first because clamping would not bring it into range. Stored, it would
// also never equal itself, so the unchanged test in SetFillAmount would fail on each call.
float ClampAmount(float a) { return std::isnan(a) ? 1.0f : std::clamp(a, 0.0f, 1.0f); }

// Nearest integer, halves to even.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

FillableBar::~FillableBar() { DestroyCopy(); }

void FillableBar::SetFillAmount(float amount) {
  const float a = ClampAmount(amount);
  // Compared after clamping: setting 1.5 on a full bar is no change and causes no repaint.
  if (a == fillAmount) return;
  fillAmount = a;
  MarkDirtyRepaint();
}

void FillableBar::SetFillDirection(hm::FillDirection direction) {
  if (direction == fillDirection) return;
  fillDirection = direction;
  MarkDirtyRepaint();
}

pf::Rect FillableBar::FillRect(float amount, hm::FillDirection direction) {
  const float a = ClampAmount(amount);
  switch (direction) {
    case hm::FillDirection::LeftToRight: return {0, 0, a, 1};
    // The start moves as the amount changes, so that the far edge stays at 1: an amount of 0.25
    // covers x from 0.75 to 1.
    case hm::FillDirection::RightToLeft: return {1 - a, 0, a, 1};
    case hm::FillDirection::BottomToTop: return {0, 0, 1, a};
    case hm::FillDirection::TopToBottom: return {0, 1 - a, 1, a};
  }
  // Reached only by a value outside the four enumerators, which then counts as completely filled.
  return {0, 0, 1, 1};
}

void FillableBar::DestroyCopy() { m_kCopyTexture.reset(); }

void FillableBar::GenerateVisualContent(pf::tk::MeshGenerationContext& mgc) {
  VisualElement::GenerateVisualContent(mgc);
  std::shared_ptr<pf::Texture2D> texture = resolvedStyle().backgroundImage().texture;
  if (!texture) {
    DestroyCopy();
    m_kOriginalTexture.reset();
    return;
  }
  // The copy is shown, or about to be (its background is set on the scheduler): fill it again.
  if (m_kCopyTexture && (texture == m_kCopyTexture || texture == m_kOriginalTexture)) {
    Fill();
    return;
  }
  DestroyCopy();
  m_kOriginalTexture = texture;
  m_kCopyTexture = std::make_shared<pf::Texture2D>(*texture);
  m_kCopyTexture->SetName(texture->name() + " (Copy)");
  Fill();
  std::weak_ptr<pf::Texture2D> copy = m_kCopyTexture;
  // The task runs later, when the bar may have dropped or replaced this copy. The weak pointer
  // does not keep it alive, and the comparison stops an outdated copy from becoming the
  // background.
  schedule().Execute([this, copy] {
    std::shared_ptr<pf::Texture2D> c = copy.lock();
    if (c && c == m_kCopyTexture) style().backgroundImage = pf::tk::Background::FromTexture2D(c);
  });
}

bool FillableBar::Fill() {
  pf::Texture2D* copy = m_kCopyTexture.get();
  const pf::Texture2D* original = m_kOriginalTexture.get();
  if (!copy || !original) return false;
  const pf::TextureFormat format = copy->format();
  if (format != pf::TextureFormat::RGBA32 && format != pf::TextureFormat::BGRA32) {
    pf::Log::Error(pf::Cat("Unsupported texture format: ", pf::TextureFormatName(format),
                           "!\nIf you'd like to add support for other texture formats, edit this!"));
    return false;
  }
  std::span<uint8_t> dst = copy->GetRawTextureData();
  std::span<const uint8_t> src = original->GetRawTextureData();
  const int w = copy->width(), h = copy->height();
  const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  // One offset indexes both buffers below, so size and format must agree and each must hold 4
  // bytes per pixel.
  if (dst.size() < size || src.size() < size || original->format() != format || original->width() != w ||
      original->height() != h) {
    pf::Log::Warning(pf::Cat("[FillableBar] The background texture ", original->name(), " is not readable"));
    return false;
  }
  const pf::Rect r = FillRect(fillAmount, fillDirection);
  // Fractions are scaled to the last pixel index and both ends are inclusive. With a width of 101,
  // LeftToRight at 0.5 gives columns 0 to 50.
  const int xMin = RoundHalfEven(r.xMin() * static_cast<float>(w - 1));
  const int yMin = RoundHalfEven(r.yMin() * static_cast<float>(h - 1));
  const int xMax = RoundHalfEven(r.xMax() * static_cast<float>(w - 1));
  const int yMax = RoundHalfEven(r.yMax() * static_cast<float>(h - 1));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Alpha is byte 3 of a pixel in both accepted formats, so one loop serves both. Pixel (2, 1)
      // at width 10 has its alpha at (10 + 2) * 4 + 3 = 51.
      const size_t alpha = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3;
      const bool inside = x >= xMin && x <= xMax && y >= yMin && y <= yMax;
      // Read from the original, not from the copy, so a growing fill gets back the alpha that a
      // smaller one cleared.
      dst[alpha] = inside ? src[alpha] : 0;
    }
  }
  copy->Apply();
  return true;
}

}  // namespace hm
