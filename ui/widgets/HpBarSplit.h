#pragma once
// Tick marks over a health bar: one tick per intervalSmall of hp, every (interval /
// intervalSmall)-th of them big, hanging from the top edge; the last partial segment keeps its
// share of the width at the right end, and ticks past maskValue of the width are not drawn.
// At most one tick per whole unit of width; nothing for hp <= 0 or intervalSmall <= 0.
#include "platform/canvas/Graphic.h"
#include "platform/core/Math.h"

namespace hm {

class HpBarSplit : public pf::Graphic {
 public:
  int hp = 0;
  int interval = 0;
  int intervalSmall = 0;
  float intervalLineRatio = 1.0f;
  float intervalSmallLineRatio = 0.6f;
  float intervalLineWidth = 0;
  float intervalSmallLineWidth = 0;
  float offsetX = 0;
  float offsetY = 0;
  float maskValue = 1.0f;
  pf::Color32 color32{0, 0, 0, 255};

  // Sets hp; no redraw.
  void Init(int heroPh) { hp = heroPh; }
  // Store the value; once populated, draw again into the kept buffer.
  void SetColor(pf::Color32 c);
  void SetMask(float value);
  // A quad 5 units wide and as high as the rectangle at its left edge, in c.
  void Test(pf::VertexHelper& vh, pf::Vec3 pos, pf::Color32 c) const;

  // The last vertex buffer.
  const pf::VertexHelper& vh() const { return mesh(); }
  // Of the last drawing: the width kept for the partial segment and the tick spacing.
  float leftover() const { return leftover_; }
  float step() const { return step_; }

 protected:
  void OnPopulateMesh(pf::VertexHelper& vh) override;

 private:
  void Draw(pf::VertexHelper& vh);
  bool populated_ = false;
  float leftover_ = 0;
  float step_ = 0;
};

}  // namespace hm
