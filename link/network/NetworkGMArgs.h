#pragma once
// A "gm" item: the result of a GM command.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/events/GameEventArgs.h"

namespace hm {

class NetworkGMArgs : public GameEventArgs {
 public:
  using Json = nlohmann::ordered_json;

  static inline const int EventId = pf::EventClassId<NetworkGMArgs>();
  int Id() const override { return EventId; }
  static NetworkGMArgs* Create(Json data);
  void Clear() override;

  const Json& Data() const { return m_Data; }

 private:
  Json m_Data = nullptr;
};

}  // namespace hm
