/*
 * Answers questions about the player from fields the model already holds and changes none of them.
 * Novice protection also needs the server clock and a config row, and tutorial steps are asked of
 * the Lua TutorialManager. The two checks for a finished tutorial take its id from the parameter
 * table and pass it to IsTutorialCompleted.
 */
#include "link/player/MainPlayer.h"

#include <algorithm>

#include "foundation/config/NoviceBuffConfig.h"
#include "foundation/config/Parameter.h"
#include "foundation/json/JsonText.h"
#include "foundation/records/TiledRecord.h"
#include "foundation/utility/UT_Helper.h"
#include "link/player/PlayerServices.h"
#include "link/player/WorldMapHooks.h"
#include "platform/core/Log.h"

namespace hm {

bool MainPlayer::IsApplyingGroup(int64_t value) const {
  if (value <= 0 || !applying_groups) return false;
  return std::find(applying_groups->begin(), applying_groups->end(), value) != applying_groups->end();
}

bool MainPlayer::IsGroupOccupy(const TiledRecord* tiled) const {
  return tiled != nullptr && tiled->Status == TiledStatus::Occupied && tiled->contorller.Gid == gid;
}

// A type not listed gives 0, which a caller cannot tell from an empty balance. PT_FIGHT_POINT
// reads exploit.
int32_t MainPlayer::GetPointByType(int iType) const {
  switch (iType) {
    case PT_RUBY: return points.ruby.cur;
    case PT_CRYSTALS: return points.crystals.cur;
    case PT_SAPPHIRE: return points.sapphire.cur;
    case PT_WOODS: return points.woods.cur;
    case PT_GOLDS: return points.golds.cur;
    case PT_IRONS: return points.irons.cur;
    case PT_FOODS: return points.foods.cur;
    case PT_SKILL_POINTS: return points.skill_points.cur;
    case PT_FIGHT_POINT: return points.exploit.cur;
    default: return 0;
  }
}

bool MainPlayer::IsInNoviceProtection() const {
  const NoviceBuffConfig* row = PlayerServices::NoviceBuff(1);
  if (row == nullptr || row->value.empty()) {
    pf::Log::Error("[MainPlayer.IsInNoviceProtection] novice_buffs row 1 has no value.");
    return false;
  }
  const int64_t sinceJoin = PlayerServices::ServerSeconds() - PlayerServices::JoinServerTime();
  // value[0] counts hours and the last second still belongs to the window: with 72, protection
  // holds up to and including 259200 seconds after joining.
  return sinceJoin <= static_cast<int64_t>(row->value[0]) * 3600;
}

bool MainPlayer::IsTutorialCompleted(int32_t iTutorialID) const {
  return tutorial && std::find(tutorial->begin(), tutorial->end(), iTutorialID) != tutorial->end();
}

bool MainPlayer::IsTutorialStepCompleted(int tutorialID, int stepIndex) const {
  const auto result = PlayerServices::DoString(pf::Cat(
      "return TutorialManager:GetInstance():IsTutorialStepCompleted(", tutorialID, ", ", stepIndex, ")"));
  // Anything but a Lua boolean true, an empty result included, counts as not completed.
  return result && result->is_boolean() && result->get<bool>();
}

namespace {

int32_t ParameterId(std::string_view name) {
  const Parameter* row = PlayerServices::GetParameter(name);
  // A missing row gives 0, and both callers take an id of 0 or less to mean there is no tutorial
  // to wait for.
  if (row == nullptr) return 0;
  return UT_Helper::ParseInt(JsonText::Text(row->parameter));
}

}  // namespace

bool MainPlayer::IsTutorialFakeEntityOver() const {
  const int32_t tutorialId = ParameterId(Parameter::Tutorial_Monster_Fight_Id);
  return tutorialId <= 0 || IsTutorialCompleted(tutorialId);
}

bool MainPlayer::IsContinueTutorialOver() const {
  const int32_t tutorialId = ParameterId(Parameter::Tutorial_Continue_Final_Id);
  return tutorialId <= 0 || IsTutorialCompleted(tutorialId);
}

}  // namespace hm
