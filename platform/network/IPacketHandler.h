#pragma once
#include "platform/network/Packet.h"

namespace pf {

class NetworkChannel;

// Receives the decoded packets whose Id() equals the handler's Id(), on the main thread.
class IPacketHandler {
 public:
  virtual ~IPacketHandler() = default;
  virtual int Id() const = 0;
  virtual void Handle(NetworkChannel& sender, Packet& packet) = 0;
};

}  // namespace pf
