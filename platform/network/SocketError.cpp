/*
 * Turns an errno value into the socket error number given to game code; ECONNREFUSED, for example,
 * gives 10061.
 */
#include "platform/network/SocketError.h"

#include <cerrno>

namespace pf {

int SocketError::FromErrno(int err) {
  switch (err) {
    case 0: return Success;
    case ENETDOWN: return NetworkDown;
    case ENETUNREACH: return NetworkUnreachable;
    case ETIMEDOUT: return TimedOut;
    case ECONNREFUSED: return ConnectionRefused;
    case ECONNABORTED: return ConnectionAborted;
    // Writing to a connection the peer has closed gives EPIPE, so both count as a reset, 10054.
    case ECONNRESET:
    case EPIPE: return ConnectionReset;
    case ENOTCONN: return NotConnected;
    case ESHUTDOWN: return Shutdown;
    case EHOSTDOWN: return HostDown;
    case EHOSTUNREACH: return HostUnreachable;
    case EADDRNOTAVAIL: return AddressNotAvailable;
    case EAFNOSUPPORT: return AddressFamilyNotSupported;
    // Gives -1, which cannot be mistaken for Success.
    default: return OtherError;
  }
}

}  // namespace pf
