#pragma once
// Turns every received message into events: one per item, queued on the bus in item order.
// "pong" sets the server clock; every item also goes to the Lua network manager as JSON text.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/framework/EventBus.h"
#include "platform/framework/ReferencePool.h"
#include "platform/network/IPacketHandler.h"

namespace hm {

class PacketHandler : public pf::IPacketHandler, public pf::IReference {
 public:
  using Json = nlohmann::ordered_json;

  // What the handler calls outside the link layer; unset entries are skipped.
  struct Services {
    std::function<int64_t()> GetServerMilliseconds;
    std::function<void(int64_t)> SetServerMillisecondsTime;
    // The one route of a refused login ("login_failed" info item) to the account layer; the
    // id-0 event fired beside it carries no name, so no listener can take it for a refusal.
    std::function<void(const std::vector<Json>& data)> LoginFailed;
    // The Lua network manager's "DispatchNetworkEvent" with [top tag, item as JSON text];
    // unset when the manager is not available.
    std::function<void(const std::string& tag, const std::string& itemJson)> LuaDispatchNetworkEvent;
    // Running inside the development editor: "info" items are also logged in full.
    bool IsEditor = false;
  };
  static void SetServices(Services services);
  static const Services& GetServices();

  static PacketHandler* Create(pf::EventBus& bus);

  int Id() const override { return _id; }
  void Clear() override { _id = 0; }
  void Handle(pf::NetworkChannel& sender, pf::Packet& packet) override;
  // One item of a message; `tag` is the lower-cased top tag.
  void DispatchNetworkEvent(const std::string& tag, const Json& item);

 private:
  pf::EventBus* m_Bus = nullptr;
  int _id = 0;
};

}  // namespace hm
