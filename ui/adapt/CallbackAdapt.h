#pragma once
// Calls the current set's changeCallback with its param. Adapts nothing else and reads
// nothing back. Prefab type "CallbackAdapt".
#include "ui/adapt/AdaptBase.h"
#include "ui/adapt/CallbackAdaptConfig.h"

namespace hm {

class CallbackAdapt : public AdaptBase<CallbackAdaptConfig, CallbackAdapt> {
 public:
  static void RegisterType();

  void ApplyConfig(const CallbackAdaptConfig& config) override;
  void CopyProperty(CallbackAdaptConfig& config) override;
};

}  // namespace hm
