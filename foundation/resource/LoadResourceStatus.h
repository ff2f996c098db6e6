#pragma once
// Status codes of load answers, and what HasAsset reports.

namespace hm {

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

}  // namespace hm
