#pragma once
// The view record on the node of a cell's view entity; tap picking reads pos from it.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {
class Node;
}  // namespace pf

namespace hm {

class TiledsData : public pf::Component {
 public:
  int32_t id = 0;
  std::array<int32_t, 2> pos{};
  pf::Ref<pf::Node> statePanel;
  pf::Ref<pf::Node> viewObj;
  std::vector<pf::Ref<pf::Component>> buildModels;
  std::vector<pf::Ref<pf::Node>> PreLoadObj;
  int32_t Indexid = 0;  // configuration id
  int32_t Tid = 0;
  int32_t TilesID = -1;
};

}  // namespace hm
