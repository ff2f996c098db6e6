#pragma once
// A sample prefab of content/ loaded with the client's component registrations (tests only):
// every line logged while it loads fails the calling test. Null when it does not load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/StartScene.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Node.h"
#include "platform/testkit/LogCapture.h"

namespace hm::test {

inline std::unique_ptr<pf::Node> LoadSamplePrefab(std::string_view asset) {
  pf::ContentStore::Shared().SetRoots({"content"});
  StartScene::RegisterFormTypes();
  pf::LogCapture log;
  std::unique_ptr<pf::Node> root = pf::PrefabLoader::Load(asset);
  for (const std::string& line : log.Lines()) ADD_FAILURE() << line;
  return root;
}

}  // namespace hm::test
