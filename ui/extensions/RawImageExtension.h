#pragma once
// The grey look of a raw image (see GrayMaterialState).
namespace pf {
class RawImage;
}

namespace hm {

class RawImageExtension {
 public:
  static void SetGray(pf::RawImage* image, bool value);
};

}  // namespace hm
