/*
 * Builds a distance band from one keyed row and looks up feature levels in it. Build checks the
 * key, then the camera pair, then gathers the integer members that Level later searches by name.
 */
#include "foundation/config/StepLess.h"

#include <charconv>

#include "foundation/json/JsonMapper.h"

namespace hm {

int32_t StepLess::Level(std::string_view feature, int32_t fallback) const {
  auto it = stepless.find(std::string(feature));
  return it == stepless.end() ? fallback : it->second;
}

bool StepLess::Build(std::string_view keyText, const ConfigJson& value, StepLess& out,
                     std::string& error) {
  out = StepLess{};
  int32_t key = 0;
  auto [end, ec] = std::from_chars(keyText.data(), keyText.data() + keyText.size(), key);
  // The whole key must be used up and fit: "x", "" and "2147483648" are all refused.
  if (keyText.empty() || ec != std::errc() || end != keyText.data() + keyText.size()) {
    error = "key \"" + std::string(keyText) + "\" is not a 32-bit integer";
    return false;
  }
  if (!value.is_object()) {
    error = std::string("row value is not an object but ") + value.type_name();
    return false;
  }
  auto cam = value.find("camera");
  if (cam == value.end() || !cam->is_array() || cam->size() < 2) {
    error = "member \"camera\" needs two elements";
    return false;
  }
  // Filled aside and moved out at the end, so a failure midway leaves out at its defaults.
  StepLess row;
  row.id = key;
  for (size_t i = 0; i < 2; ++i) {
    std::string err;
    if (!JsonMapper::Read((*cam)[i], row.camera[i], err)) {
      error = "member \"camera\" element " + std::to_string(i) + ": " + err;
      return false;
    }
  }
  for (auto it = value.begin(); it != value.end(); ++it) {
    // Skips camera itself, texts and fractions such as 0.5. An integer too large for 32 bits, such
    // as 4294967296, passes here and fails in Read below.
    if (!it.value().is_number_integer()) continue;
    int32_t level = 0;
    std::string err;
    if (!JsonMapper::Read(it.value(), level, err)) {
      error = "member \"" + it.key() + "\": " + err;
      return false;
    }
    row.stepless[it.key()] = level;
  }
  out = std::move(row);
  return true;
}

}  // namespace hm
