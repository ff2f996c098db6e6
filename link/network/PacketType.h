/*
 * Numbers the direction a packet travels, with 0 for undefined.
 */
#pragma once

namespace hm {

enum class PacketType : int {
  Undefined = 0,
  ClientToServer = 1,
  ServerToClient = 2,
};

}  // namespace hm
