#pragma once
// Base of every game event: the framework's pooled event plus three routing values that
// per-object listeners match on. Each getter is virtual; a class about one cell, entity or troop
// overrides the matching one. The stored values are 0 unless a setter was called.
#include <cstdint>

#include "platform/framework/BaseEventArgs.h"

namespace hm {

class GameEventArgs : public pf::BaseEventArgs {
 public:
  virtual int EntityID() const { return m_EntityID; }
  void SetEntityID(int value) { m_EntityID = value; }
  virtual int64_t Guid() const { return m_Guid; }
  void SetGuid(int64_t value) { m_Guid = value; }
  virtual int TiledID() const { return m_TiledID; }
  void SetTiledID(int value) { m_TiledID = value; }

 protected:
  // Called by every Clear, so a pooled instance never carries routing values into its next use.
  void ClearRouting() {
    m_EntityID = 0;
    m_Guid = 0;
    m_TiledID = 0;
  }

 private:
  int m_EntityID = 0;
  int64_t m_Guid = 0;
  int m_TiledID = 0;
};

}  // namespace hm
