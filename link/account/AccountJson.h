#pragma once
// JSON text of the account service's request records, one member per field in field order.
// Replies are read with JsonMapper.
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace hm {

class AccountJson {
 public:
  using Json = nlohmann::ordered_json;

  template <class T>
  static Json Write(T record) {
    Json out = Json::object();
    Writer writer{out};
    record.Visit(writer);
    return out;
  }

  template <class T>
  static std::string WriteText(const T& record) {
    return Write(record).dump(-1, ' ', false, Json::error_handler_t::replace);
  }

 private:
  struct Writer {
    Json& out;
    template <class F>
    void operator()(const char* name, F& field) {
      out[name] = Value(field);
    }
  };

  template <class F>
  static Json Value(F& field) {
    if constexpr (requires(F& f, Writer& w) { f.Visit(w); }) {
      return Write(field);
    } else {
      return Json(field);
    }
  }
};

}  // namespace hm
