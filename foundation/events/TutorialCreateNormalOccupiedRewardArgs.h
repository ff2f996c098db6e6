#pragma once
// The tutorial asks for a normal occupation-reward widget near the player's city. Create picks
// the odd-row or even-row offset text ("dx,dy") by the parity of the city's row and stores the
// cell key "[x+dx,y+dy]"; each part is read with UT_Helper::ParseInt (no number reads as 0).
// Without a city position, or with fewer than two parts in the chosen text, the key is empty
// (no cell) and a warning is logged.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/events/EventPayloadTypes.h"
#include "foundation/events/GameEventArgs.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class TutorialCreateNormalOccupiedRewardArgs final : public GameEventArgs {
 public:
  static inline const int EventId = pf::EventClassId<TutorialCreateNormalOccupiedRewardArgs>();
  int Id() const override { return EventId; }

  // Where Create reads the player's city position [x, y] (set by the player model).
  using CityPositionSource = std::function<std::optional<IntPair>()>;
  static void SetCityPositionSource(CityPositionSource source);

  static TutorialCreateNormalOccupiedRewardArgs* Create(std::string_view oddPosStr,
                                                        std::string_view evenPosStr);
  void Clear() override {
    ClearRouting();
    m_PosStr.clear();
  }

  const std::string& PosStr() const { return m_PosStr; }

  // The key for a city at `city`; empty when the chosen offset has fewer than two parts.
  static std::string MakePosStr(const IntPair& city, std::string_view oddPosStr,
                                std::string_view evenPosStr);

 private:
  std::string m_PosStr;
};

}  // namespace hm
