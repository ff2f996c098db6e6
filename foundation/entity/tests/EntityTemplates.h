#pragma once
// Entity tests with templates: the entity service of EntityFixture loading from in-memory
// template factories (an empty node named after the asset for any other asset), every request
// recorded.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/entity/tests/EntityFixture.h"
#include "platform/framework/AssetLoader.h"

namespace hm::test {

class TemplateLoader : public pf::AssetLoader {
 public:
  void LoadInstance(const std::string& asset, int priority, InstanceDone done) override {
    requests.push_back(asset);
    if (HasTemplate(asset)) {
      pf::AssetLoader::LoadInstance(asset, priority, std::move(done));
      return;
    }
    Later([asset, done] { done(pf::Node::Create(asset), {}); });
  }
  int Count(std::string_view asset) const {
    return static_cast<int>(std::count(requests.begin(), requests.end(), asset));
  }
  std::vector<std::string> requests;
};

class EntityTemplateFixture : public EntityFixture {
 protected:
  EntityTemplateFixture() : templates(std::make_shared<TemplateLoader>()) { base->SetAssetLoader(templates); }

  std::shared_ptr<TemplateLoader> templates;
};

}  // namespace hm::test
