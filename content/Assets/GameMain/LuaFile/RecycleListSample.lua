-- A long list on a recycling scroll list fed by an item pool: the pool makes and keeps the item
-- nodes, the list asks for the ones in view and this screen fills them.
RecycleListSample = {}

-- list: the RecycleVerticalScrollRect; pool: its RecycleScrollRectItemPool.
function RecycleListSample.Fill(list, pool, count)
  local self = { list = list, pool = pool, seen = {}, cleared = 0 }
  pool:RegisterLuaCallback(function(item, index)
    self.seen[#self.seen + 1] = { item = item, name = item.name, index = index }
  end, function(item)
    self.cleared = self.cleared + 1
  end)
  list.m_kItemSource = pool
  list.m_kDataSource = pool
  list.totalCount = count
  list:RefillCells(0)
  return self
end

return RecycleListSample
