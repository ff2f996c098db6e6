/*
 * Adjusts a text element's font size step by step from a geometry listener. Each new size can
 * change the geometry and so bring the next pass, until the size settles or the passes run out.
 * The listener's id and pass count live in a shared record, as the passes happen after BestFit has
 * returned.
 */
#include "ui/extensions/TextElementExtension.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/toolkit/TextElement.h"

namespace hm {

void TextElementExtension::BestFit(pf::tk::TextElement* te, float defaultSize, float minSize) {
  using namespace pf::tk;
  if (te == nullptr) return;
  struct Fit {
    int id = 0;
    int passes = 0;
  };
  auto fit = std::make_shared<Fit>();
  pf::Ref<TextElement> self(te);
  fit->id = te->AddCallback(
      EventTypeId<GeometryChangedEvent>(),
      [fit, self, defaultSize, minSize](EventBase&) {
        TextElement* e = self.Get();
        // An id of 0 means that the listener is already removed or its id is not stored yet.
        if (e == nullptr || fit->id == 0) return;
        auto stop = [&] {
          e->RemoveCallback(EventTypeId<GeometryChangedEvent>(), fit->id);
          fit->id = 0;
        };
        ++fit->passes;
        const float w = e->MeasureTextSize(e->text(), 0, MeasureMode::Undefined, 0, MeasureMode::Undefined).x;
        if (!(w > 0)) return stop();
        const float size = std::max(e->resolvedStyle().fontSize(), 1.0f);
        // At size 40, a text 250 wide in a content width of 200 gives floor(40 * 0.8) = 32.
        const float candidate = std::floor(size * std::abs(e->contentRect().width / w));
        float next = std::min(candidate, defaultSize);
        if (candidate < minSize) next = minSize;
        // The tolerance of 1 keeps rounding from resizing the text back and forth.
        if (!std::isfinite(next) || std::abs(next - size) <= 1) return stop();
        e->style().fontSize = next;
        if (fit->passes >= kMaxPasses) stop();
      },
      TrickleDown::NoTrickleDown);
}

}  // namespace hm
