/*
 * Turns the platform's socket error numbers into readable text through a single stateless switch.
 */
#include "link/network/ConnectStatus.h"

#include "platform/network/SocketError.h"

namespace hm {

// The parameter is a plain int, so numbers outside the listed constants are legal input and take
// the default branch.
std::string SocketErrorName(int code) {
  switch (code) {
    case pf::SocketError::Success: return "Success";
    case pf::SocketError::ConnectionAborted: return "ConnectionAborted";
    case pf::SocketError::ConnectionReset: return "ConnectionReset";
    case pf::SocketError::NetworkDown: return "NetworkDown";
    case pf::SocketError::NetworkUnreachable: return "NetworkUnreachable";
    case pf::SocketError::NotConnected: return "NotConnected";
    case pf::SocketError::Shutdown: return "Shutdown";
    case pf::SocketError::TimedOut: return "TimedOut";
    case pf::SocketError::ConnectionRefused: return "ConnectionRefused";
    case pf::SocketError::HostDown: return "HostDown";
    case pf::SocketError::HostUnreachable: return "HostUnreachable";
    case pf::SocketError::AddressNotAvailable: return "AddressNotAvailable";
    case pf::SocketError::AddressFamilyNotSupported: return "AddressFamilyNotSupported";
    case pf::SocketError::HostNotFound: return "HostNotFound";
    case pf::SocketError::TryAgain: return "TryAgain";
    // The one case whose text differs from its constant: OtherError reads "SocketError".
    case pf::SocketError::OtherError: return "SocketError";
    // Keeps the result from being empty, so an unlisted code can still be told apart by its
    // digits.
    default: return std::to_string(code);
  }
}

}  // namespace hm
