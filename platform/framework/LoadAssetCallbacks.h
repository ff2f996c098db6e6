/*
 * Defines the result codes and the groups of std::function members through which a load or unload
 * reports success, failure, progress and dependencies. The user data comes back as a std::any in
 * every callback, so one handler can tell requests apart.
 */
#pragma once
// Status codes and callbacks of asynchronous asset and scene loads. Any callback may be empty.
#include <any>
#include <functional>
#include <string>

#include "platform/core/Object.h"

namespace pf {

// Zero means success here, whereas zero in HasAssetResult means that the asset does not exist; the
// two sets of numbers can't be interchanged.
enum class LoadResourceStatus : int {
  Success = 0,
  NotExist = 1,
  NotReady = 2,
  DependencyError = 3,
  TypeError = 4,
  AssetError = 5,
};

enum class HasAssetResult : int {
  NotExist = 0,
  NotReady = 1,
  AssetOnDisk = 2,
  AssetOnFileSystem = 3,
  BinaryOnDisk = 4,
  BinaryOnFileSystem = 5,
};

// Calling an empty std::function throws std::bad_function_call, so test each member before
// invoking it.
struct LoadAssetCallbacks {
  std::function<void(const std::string& assetName, Object* asset, float duration, const std::any& userData)>
      LoadAssetSuccessCallback;
  std::function<void(const std::string& assetName, LoadResourceStatus status, const std::string& errorMessage,
                     const std::any& userData)>
      LoadAssetFailureCallback;
  std::function<void(const std::string& assetName, float progress, const std::any& userData)> LoadAssetUpdateCallback;
  // Reports one dependency by name, with the loaded and total counts beside it.
  std::function<void(const std::string& assetName, const std::string& dependencyAssetName, int loadedCount,
                     int totalCount, const std::any& userData)>
      LoadAssetDependencyAssetCallback;
};

struct LoadSceneCallbacks {
  std::function<void(const std::string& sceneAssetName, float duration, const std::any& userData)>
      LoadSceneSuccessCallback;
  std::function<void(const std::string& sceneAssetName, LoadResourceStatus status, const std::string& errorMessage,
                     const std::any& userData)>
      LoadSceneFailureCallback;
  std::function<void(const std::string& sceneAssetName, float progress, const std::any& userData)>
      LoadSceneUpdateCallback;
  std::function<void(const std::string& sceneAssetName, const std::string& dependencyAssetName, int loadedCount,
                     int totalCount, const std::any& userData)>
      LoadSceneDependencyAssetCallback;
};

// Unlike the load groups, failure here brings no status or message, only the scene name and user
// data.
struct UnloadSceneCallbacks {
  std::function<void(const std::string& sceneAssetName, const std::any& userData)> UnloadSceneSuccessCallback;
  std::function<void(const std::string& sceneAssetName, const std::any& userData)> UnloadSceneFailureCallback;
};

}  // namespace pf
