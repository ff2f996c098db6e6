#pragma once
// Which buttons a confirm dialog shows.
namespace hm {

enum class ProcessEnableType {
  ENABLE_BOTH = 1,     // confirm and cancel
  DISABLE_CANCEL = 2,  // confirm only
  DISABLE_BOTH = 3,    // neither
};

}  // namespace hm
