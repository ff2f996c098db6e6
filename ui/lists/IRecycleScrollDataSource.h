#pragma once
// Fills a recycling list's item nodes with the data of their index.

namespace pf {
class Node;
}

namespace hm {

class IRecycleScrollDataSource {
 public:
  virtual ~IRecycleScrollDataSource() = default;
  virtual void InitData(pf::Node* kItem, int iIndex) = 0;
  virtual void UnInitData(pf::Node* kItem) = 0;
};

}  // namespace hm
