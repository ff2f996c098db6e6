#pragma once
// The one message type of both directions. Outgoing: Tag, Oper, Args. Incoming: Tag and
// RecData (the whole received array).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/network/PacketBase.h"

namespace hm {

class MessagePacket : public PacketBase {
 public:
  using Json = nlohmann::ordered_json;

  int Id() const override { return 0; }
  hm::PacketType PacketType() const override { return PacketType::Undefined; }
  // Decoding always sets Tag and RecData afresh, so nothing is reset here.
  void Clear() override {}

  std::string Tag;
  std::string Oper;
  std::vector<Json> Args;
  Json RecData;
};

}  // namespace hm
