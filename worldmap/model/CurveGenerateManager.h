#pragma once
// Settings of the road ribbon generator, set by each map load.
namespace hm {

class CurveGenerateManager {
 public:
  static inline int mSmooth = 1;         // curve samples per segment
  static inline float mWidth = 1.0f;     // full ribbon width
  static inline float mUVTiling = 20.0f;

  static void SetCurveData(int nSmooth, float fWidth, float fUVTiling) {
    mSmooth = nSmooth;
    mWidth = fWidth;
    mUVTiling = fUVTiling;
  }
};

}  // namespace hm
