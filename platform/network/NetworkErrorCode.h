#pragma once

namespace pf {

// Kind of a network channel error.
enum class NetworkErrorCode : int {
  Unknown = 0,
  AddressFamilyError = 1,
  SocketError = 2,
  ConnectError = 3,
  SendError = 4,
  ReceiveError = 5,
  SerializeError = 6,
  DeserializePacketHeaderError = 7,
  DeserializePacketError = 8,
};

const char* NetworkErrorCodeName(NetworkErrorCode code);

}  // namespace pf
