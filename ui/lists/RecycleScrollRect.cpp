/*
 * Supplies the base list with nodes and data. Nodes that leave the list are only counted at first
 * and stay at the two ends of the content; GetFromTempPool reuses them before it asks the item
 * source, and ClearTempPool gives the rest back at the end of a step. The children therefore keep
 * the order start temps, live items, end temps.
 */
#include "ui/lists/RecycleScrollRect.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "ui/helper/UIHelper.h"

namespace hm {

void RecycleScrollRect::InitData(pf::Node* item, int index) {
  if (IRecycleScrollDataSource* data = m_kDataSource.Get()) data->InitData(item, index);
}

void RecycleScrollRect::UnInitData(pf::Node* item) {
  // The data source goes first, while the node still belongs to the list; Dealloc may take it
  // away.
  if (IRecycleScrollDataSource* data = m_kDataSource.Get()) data->UnInitData(item);
  if (IRecycleScrollItemSource* items = m_kItemSource.Get()) items->Dealloc(item);
}

pf::Node* RecycleScrollRect::GetFromTempPool(int itemIdx) {
  pf::RectTransform* c = m_Content.Get();
  if (!c) return nullptr;
  pf::Node* content = c->node();
  pf::Node* item = nullptr;
  if (deletedItemTypeStart > 0) {
    deletedItemTypeStart--;
    item = content->GetChild(0);
    // The count is already lowered, so this is the slot behind the remaining start temps. With 3
    // temps and live items 5 to 7, item 8 goes to 2 + 8 - 5 = 5, the last of six children.
    item->SetSiblingIndex(deletedItemTypeStart + itemIdx - itemTypeStart);
  } else if (deletedItemTypeEnd > 0) {
    deletedItemTypeEnd--;
    item = content->GetChild(content->childCount() - 1);
    item->SetSiblingIndex(deletedItemTypeStart + itemIdx - itemTypeStart);
  } else {
    IRecycleScrollItemSource* items = m_kItemSource.Get();
    item = items ? items->Alloc(itemIdx) : nullptr;
    if (!item) {
      pf::Log::Error("[RecycleScrollRect.GetFromTempPool] Alloc game object is null.");
      // Tells the base to stop adding lines in this step.
      m_bAllocFailed = true;
      return nullptr;
    }
    UIHelper::SetActive(item, true);
    item->SetParent(content, false);
  }
  InitData(item, itemIdx);
  return item;
}

// Moves no node: the caller must also move itemTypeStart or itemTypeEnd to match.
void RecycleScrollRect::ReturnToTempPool(bool fromStart, int count) {
  if (fromStart)
    deletedItemTypeStart += count;
  else
    deletedItemTypeEnd += count;
}

void RecycleScrollRect::ClearTempPool() {
  pf::RectTransform* c = m_Content.Get();
  if (!c) {
    deletedItemTypeStart = deletedItemTypeEnd = 0;
    return;
  }
  // The nodes are taken first: the item source takes each out of the content.
  pf::Node* content = c->node();
  std::vector<pf::Node*> start, end;
  for (int i = deletedItemTypeStart - 1; i >= 0; --i) start.push_back(content->GetChild(i));
  const int children = content->childCount();
  for (int k = 0; k < deletedItemTypeEnd; ++k) end.push_back(content->GetChild(children - 1 - k));
  for (pf::Node* item : start)
    if (item) UnInitData(item);
  deletedItemTypeStart = 0;
  for (pf::Node* item : end)
    if (item) UnInitData(item);
  deletedItemTypeEnd = 0;
}

}  // namespace hm
