/*
 * Declares a pooled bus event, with one id for the class, that owns a JSON value from Create until
 * Clear.
 */
#pragma once
// A "login" item: the player's whole state.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/events/GameEventArgs.h"

namespace hm {

class NetworkLoginArgs : public GameEventArgs {
 public:
  using Json = nlohmann::ordered_json;

  static inline const int EventId = pf::EventClassId<NetworkLoginArgs>();
  int Id() const override { return EventId; }
  static NetworkLoginArgs* Create(Json data);
  void Clear() override;

  // The reference shows null once Clear has run.
  const Json& Data() const { return m_Data; }

 private:
  Json m_Data = nullptr;
};

}  // namespace hm
