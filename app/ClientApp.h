#pragma once
// The headless client: builds the start scene, wires the services together, plays the input
// script and steps frames until the target phase is entered (exit 0), the time limit is
// reached or the input script fails (exit 1).
#include <atomic>

#include "app/ClientOptions.h"

namespace hm {

class ClientApp {
 public:
  explicit ClientApp(ClientOptions options) : m_kOptions(std::move(options)) {}
  int Run();
  // Ends the run after the current frame (signal handlers).
  static void RequestStop() { s_bStop = true; }

  // Fills the hook tables of the lower layers with this client's services (once the start
  // scene is built), and empties them again.
  static void WireServices(const ClientOptions& options);
  static void UnwireServices();

 private:

  ClientOptions m_kOptions;
  static inline std::atomic<bool> s_bStop{false};
};

}  // namespace hm
