/*
 * Reads the serialised pair list through two private row types, then moves the pairs into the map
 * keyed by their number.
 */
#include "foundation/config/MapDataConfigAsset.h"

namespace hm {

namespace {

struct StopConfigPair {
  int32_t key{};
  std::vector<float> value;

  template <class V>
  void Visit(V& v) {
    v("key", key);
    v("value", value);
  }
};

struct StopConfigList {
  std::vector<StopConfigPair> StopConfig;

  template <class V>
  void Visit(V& v) {
    v("StopConfig", StopConfig);
  }
};

}  // namespace

bool MapDataConfigAsset::FromJson(const ConfigJson& j, MapDataConfigAsset& out,
                                  std::string& error) {
  out = MapDataConfigAsset{};
  StopConfigList list;
  if (!MapConfigRow(j, list, error)) return false;
  // emplace leaves an existing entry alone, so after key 2 with [1.5,0,180] a second key 2 with
  // [9] is dropped.
  for (auto& pair : list.StopConfig) out.StopConfig.emplace(pair.key, std::move(pair.value));
  return true;
}

}  // namespace hm
