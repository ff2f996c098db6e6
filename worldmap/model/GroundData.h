#pragma once
// A map built into a scene: one view record per cell, in index order.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Node;
}  // namespace pf

namespace hm {

class TiledsData;

class GroundData : public pf::Component {
 public:
  pf::Ref<pf::Node> CameraRoot;
  std::vector<pf::Ref<TiledsData>> TiledDatas;
  int MAX_COL = 100;
  int MAX_ROW = 100;
};

}  // namespace hm
