#pragma once
// The body of an own-account auth.
#include <string>

namespace hm {

struct Auth_Velkor {
  std::string account;
  std::string password;

  template <class V>
  void Visit(V& v) {
    v("account", account);
    v("password", password);
  }
};

}  // namespace hm
