/*
 * Passes the applied set's text to that same set's listeners; copying back leaves the set
 * untouched.
 */
#include "ui/adapt/CallbackAdapt.h"

namespace hm {

void CallbackAdapt::RegisterType() { RegisterAdapter<CallbackAdapt>("CallbackAdapt"); }

void CallbackAdapt::ApplyConfig(const CallbackAdaptConfig& config) { config.changeCallback.Invoke(config.param); }

void CallbackAdapt::CopyProperty(CallbackAdaptConfig&) {}

}  // namespace hm
