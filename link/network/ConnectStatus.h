#pragma once
// State of a connection to the game server, shared by the login screen and the world-map
// phase's reconnection.
#include <string>

namespace hm {

enum class ConnectStatus {
  CS_NOT_CONNECT = 1,
  CS_CONNECTING = 2,
  CS_CONNECTED = 3,
};

// The enumerator name of a socket error number as the channel reports it ("ConnectionRefused");
// the number's text for one without a name.
std::string SocketErrorName(int code);

}  // namespace hm
