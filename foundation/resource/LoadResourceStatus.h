#pragma once
// The framework's load status codes and HasAsset answers under the resource layer's names.
#include "platform/framework/LoadAssetCallbacks.h"

namespace hm {

using pf::HasAssetResult;
using pf::LoadResourceStatus;

}  // namespace hm
