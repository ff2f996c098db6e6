#pragma once
// A change to a troop's heroes, heard by the troop entries on screen.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/events/GameEventArgs.h"

namespace hm {

class NetworkTroopHeroModifyArgs : public GameEventArgs {
 public:
  using Json = nlohmann::ordered_json;

  static inline const int EventId = pf::EventClassId<NetworkTroopHeroModifyArgs>();
  int Id() const override { return EventId; }
  static NetworkTroopHeroModifyArgs* Create(std::string tag, Json data);
  void Clear() override;

  const std::string& Tag() const { return m_Tag; }
  const Json& Data() const { return m_Data; }

 private:
  std::string m_Tag;
  Json m_Data = nullptr;
};

}  // namespace hm
