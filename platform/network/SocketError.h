#pragma once

namespace pf {

// Socket error numbers as the channel reports them (the Windows socket numbering the game
// code compares against), mapped from Linux errno values.
class SocketError {
 public:
  static constexpr int Success = 0;
  static constexpr int ConnectionAborted = 10053;
  static constexpr int ConnectionReset = 10054;
  static constexpr int NetworkDown = 10050;
  static constexpr int NetworkUnreachable = 10051;
  static constexpr int NotConnected = 10057;
  static constexpr int Shutdown = 10058;
  static constexpr int TimedOut = 10060;
  static constexpr int ConnectionRefused = 10061;
  static constexpr int HostDown = 10064;
  static constexpr int HostUnreachable = 10065;
  static constexpr int AddressNotAvailable = 10049;
  static constexpr int AddressFamilyNotSupported = 10047;
  static constexpr int HostNotFound = 11001;
  static constexpr int TryAgain = 11002;
  static constexpr int OtherError = -1;

  static int FromErrno(int err);
};

}  // namespace pf
