/*
 * Ties the members of a language row to typed fields: Visit hands the visitor the base row's
 * members first, then each JSON name with its field.
 */
#pragma once
// A game language.
#include <cstdint>
#include <string>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct GameLanguageConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"config", "role_languages"};

  int32_t conf_id{};
  std::string name{};
  std::string display_name{};
  std::string code{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("conf_id", conf_id);
    v("name", name);
    v("display_name", display_name);
    v("code", code);
  }
};

}  // namespace hm
