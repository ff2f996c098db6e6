#pragma once
// The recycling list with a data source: items are filled by it, and the nodes leaving the list
// in one step wait as temp items in the content, to be reused before new ones are asked for.
#include "ui/lists/IRecycleScrollDataSource.h"
#include "ui/lists/RecycleScrollRectBase.h"

namespace hm {

class RecycleScrollRect : public RecycleScrollRectBase {
 public:
  RecycleSourceRef<IRecycleScrollDataSource> m_kDataSource;

  void InitData(pf::Node* item, int index) override;
  // Cleared by the data source, then given back to the item source.
  void UnInitData(pf::Node* item) override;
  // A temp item, else a node of the item source shown under the content; null (logged) when the
  // item source has none.
  pf::Node* GetFromTempPool(int itemIdx) override;
  void ReturnToTempPool(bool fromStart, int count = 1) override;
  void ClearTempPool() override;
};

}  // namespace hm
