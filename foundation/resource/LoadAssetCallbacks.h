#pragma once
// The framework's load callbacks under the resource layer's names.
#include "foundation/resource/LoadResourceStatus.h"
#include "platform/framework/LoadAssetCallbacks.h"

namespace hm {

using pf::LoadAssetCallbacks;
using pf::LoadSceneCallbacks;
using pf::UnloadSceneCallbacks;

}  // namespace hm
