#pragma once
// An "evt" or "info" item whose name is an EventTag; the id is that number.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/network/EventTag.h"
#include "foundation/events/GameEventArgs.h"

namespace hm {

class NetworkEventArgs : public GameEventArgs {
 public:
  using Json = nlohmann::ordered_json;

  int Id() const override { return m_Id; }
  static NetworkEventArgs* Create(EventTag eventTag, std::vector<Json> data);
  void Clear() override;

  const std::vector<Json>& Data() const { return m_Data; }

 private:
  std::vector<Json> m_Data;
  int m_Id = 0;
};

}  // namespace hm
