#pragma once
// The body of a publisher-SDK auth.
#include <string>

#include "link/account/Auth_Claim.h"

namespace hm {

struct Auth_Halcyra {
  std::string account;
  std::string timestamp;
  std::string sign;
  Auth_Claim claim;

  template <class V>
  void Visit(V& v) {
    v("account", account);
    v("timestamp", timestamp);
    v("sign", sign);
    v("claim", claim);
  }
};

}  // namespace hm
