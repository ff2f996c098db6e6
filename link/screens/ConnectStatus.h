#pragma once
// Connection state of the login screen.
namespace hm {

enum class ConnectStatus {
  CS_NOT_CONNECT = 1,
  CS_CONNECTING = 2,
  CS_CONNECTED = 3,
};

}  // namespace hm
