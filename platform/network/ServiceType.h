#pragma once

namespace pf {

// Transport of a network channel.
enum class ServiceType : int {
  Tcp = 0,
};

}  // namespace pf
