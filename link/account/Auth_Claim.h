#pragma once
// The device claim of a publisher-SDK auth.
#include <string>

namespace hm {

struct Auth_Claim {
  std::string device_id;
  std::string device_os = "Android";
  std::string device;
  std::string ad_id;  // "" while the SDK is not initialised
  std::string app_version;
  std::string res_version;
  int device_language = 42;  // SystemLanguage
  std::string country;  // "" while the SDK is not initialised
  int game_language = 0;

  template <class V>
  void Visit(V& v) {
    v("device_id", device_id);
    v("device_os", device_os);
    v("device", device);
    v("ad_id", ad_id);
    v("app_version", app_version);
    v("res_version", res_version);
    v("device_language", device_language);
    v("country", country);
    v("game_language", game_language);
  }
};

}  // namespace hm
