#pragma once
// What the headless client adds for scripted runs and the demo, beside the game code: the
// request log line, the input script's actions and conditions of the client, and the troop
// trace. None of it is game behaviour.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/framework/EventSubscription.h"

namespace pf {
class BaseEventArgs;
class EventComponent;
class InputScript;
}  // namespace pf

namespace hm {

class ClientDemoAids {
 public:
  // "[hexmarch] request sent: NAME", with the arguments of "see" and "op" (they hold no secret).
  static void LogRequest(void* sender, pf::BaseEventArgs& args);
  static std::string RequestLine(const std::string& tag, const std::string& oper, const std::string& argsJson);

  // "[hexmarch] dialog: CONTENT_KEY" when a dialog opens (the key, never the text).
  static void LogDialog(void* sender, pf::BaseEventArgs& args);

  // The action "send": arg [name, args] fires NetworkSendEventArgs(name, args).
  static void RegisterActions(pf::InputScript& input);
  // The conditions "map_ready" (the world-map phase is current, has its map and the world-map
  // scene is initialised with it) and "troop_parked" (arg "GUID@X,Y": the map's registry has
  // the troop stopped on the cell [X, Y]).
  // "assets_idle": no entity is loading and the resource queue has no request waiting or
  // unanswered, so the entities of the view are shown and a new one shows at once.
  static void RegisterConditions(pf::InputScript& input);
  static bool MapReady();
  static bool AssetsIdle();
  static bool TroopParked(const std::string& arg);

  // "[hexmarch] troop <guid> at [x,y] status <s> t=<seconds>" whenever a TroopChangedArgs changes
  // the cur_pos or status of one of the player's troops; `seconds` reads the client clock.
  class TroopTrace {
   public:
    TroopTrace(pf::EventComponent& bus, std::function<double()> seconds);

   private:
    void OnTroopChanged(void* sender, pf::BaseEventArgs& e);
    struct Seen {
      std::vector<int32_t> pos;
      int32_t status = 0;
    };
    std::function<double()> m_kSeconds;
    std::map<int64_t, Seen> m_kSeen;
    pf::EventSubscription m_kSubscription;
  };
};

}  // namespace hm
