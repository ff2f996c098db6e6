#pragma once
// A "stop" item: the server's reason for ending the session.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/events/GameEventArgs.h"

namespace hm {

class NetworkStopEventArgs : public GameEventArgs {
 public:
  using Json = nlohmann::ordered_json;

  static inline const int EventId = pf::EventClassId<NetworkStopEventArgs>();
  int Id() const override { return EventId; }
  static NetworkStopEventArgs* Create(std::string kReason, const std::vector<Json>& args = {});
  void Clear() override;

  const std::string& Reason() const { return m_Reason; }

 private:
  std::string m_Reason;
};

}  // namespace hm
