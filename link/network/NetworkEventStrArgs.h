#pragma once
// An "evt" or "info" item whose name is no EventTag; the id is the name's text hash,
// the id a bus subscription by that text uses.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <string_view>
#include "foundation/events/GameEventArgs.h"

namespace hm {

class NetworkEventStrArgs : public GameEventArgs {
 public:
  using Json = nlohmann::ordered_json;

  int Id() const override { return m_Id; }
  static int GetID(std::string_view text);
  static NetworkEventStrArgs* Create(std::string_view eventTag, std::vector<Json> data);
  void Clear() override;

  const std::vector<Json>& Data() const { return m_Data; }

 private:
  std::vector<Json> m_Data;
  int m_Id = 0;
};

}  // namespace hm
