/*
 * Declares a pooled event, with one id for the class, that owns its tag and JSON value and so can
 * outlive the packet it was made from.
 */
#pragma once
// A copy of a received message's Tag and RecData.
#include <string>

#include "link/network/MessagePacket.h"
#include "foundation/events/GameEventArgs.h"

namespace hm {

class NetworkReceiveArgs : public GameEventArgs {
 public:
  using Json = nlohmann::ordered_json;

  static inline const int EventId = pf::EventClassId<NetworkReceiveArgs>();
  int Id() const override { return EventId; }

  static NetworkReceiveArgs* Create(const MessagePacket& packet);
  void Clear() override;

  const std::string& Tag() const { return m_Tag; }
  // Like Tag, this is empty again after Clear.
  const Json& Data() const { return m_Data; }

 private:
  std::string m_Tag;
  Json m_Data = nullptr;
};

}  // namespace hm
