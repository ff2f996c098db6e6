#pragma once
// Fits a retained-mode text element's font size to its width. On each geometry change: w = the
// width its text needs unwrapped, size = its resolved font size (at least 1), candidate =
// floor(size * |content width / w|), new = min(candidate, defaultSize), raised to minSize when
// the candidate is below it; within 1 of size the listener goes, else the inline font size
// becomes new. An empty text (w = 0) changes nothing and removes the listener, and a listener
// is removed after 8 passes at most.
namespace pf::tk {
class TextElement;
}

namespace hm {

class TextElementExtension {
 public:
  static constexpr int kMaxPasses = 8;
  static void BestFit(pf::tk::TextElement* te, float defaultSize, float minSize);
};

}  // namespace hm
