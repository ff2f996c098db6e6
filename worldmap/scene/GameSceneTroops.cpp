#include <optional>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/Parameter.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

void KeepDefault(std::string_view key) {
  pf::Log::Warning(pf::Cat("[GameScene.LoadDisplayLimit] Parameter '", key, "' is missing or of another shape; the default is kept."));
}

}  // namespace

void GameScene::LoadDisplayLimit() {
  const GameConfigComponent* tables = GameEntry::GameCfg();
  auto row = [tables](std::string_view key) { return tables != nullptr ? tables->GetParameterConfig(key) : nullptr; };
  for (auto [key, out] : {std::pair{Parameter::Team_DisplayOrder_Open, &DisplayLimit},
                          std::pair{Parameter::Team_DisplayOrder_Fail, &DisplayEscapeLimit}}) {
    const Parameter* p = row(key);
    const std::optional<int32_t> value = p != nullptr ? p->Integer() : std::nullopt;
    if (value) {
      *out = *value;
    } else {
      KeepDefault(key);
    }
  }
  const Parameter* time = row(Parameter::Team_DisplayOrder_Time);
  const std::optional<double> window = time != nullptr ? Parameter::Number(time->Element(0)) : std::nullopt;
  const std::optional<int32_t> count = time != nullptr ? Parameter::Integer(time->Element(1)) : std::nullopt;
  if (window && count) {
    DisplayTime = {static_cast<float>(*window), static_cast<float>(*count)};
  } else {
    KeepDefault(Parameter::Team_DisplayOrder_Time);
  }
}

}  // namespace hm
