#pragma once
// A loaded text or binary asset (configuration tables, Lua scripts, map files).
#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace pf {

class TextAsset : public Object {
 public:
  TextAsset(std::string name, std::string data) : Object(std::move(name)), data_(std::move(data)) {}
  const std::string& text() const { return data_; }
  std::string_view bytes() const { return data_; }

 private:
  std::string data_;
};

}  // namespace pf
