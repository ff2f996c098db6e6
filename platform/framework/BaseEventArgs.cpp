/*
 * Hands out ids from one atomic counter; the first is 20000001.
 */
#include "platform/framework/BaseEventArgs.h"

#include <atomic>

namespace pf {

int NextEventClassId() {
  static std::atomic<int> next{EventClassIdBase};
  return ++next;
}

}  // namespace pf
