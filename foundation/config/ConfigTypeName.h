/*
 * Gives each listed row type its own name as compile-time text, so a template that knows only T
 * can get a string without an object of that type.
 */
#pragma once
// The type name of each row type: the storage name a typed getter uses when given none.
#include <string_view>

namespace hm {

// Forward declarations are enough for a specialization, so the row headers need not be included
// here.
struct ActivityConfig;
struct BattleScenes;
struct BuildingsConfig;
struct BuildingsEffectConfig;
struct CampConfig;
struct CountriesConfig;
struct DeviceLanguageConfig;
struct GMCommandConfig;
struct GameLanguageConfig;
struct GridClickConfig;
struct ItemConfig;
struct MessageConfig;
struct MonsterConfig;
struct NoviceBuffConfig;
struct SpecialProps;
struct Spells;
struct StateConfig;
struct TeamConfig;
struct TilesConfig;
struct TrialMapConfig;
struct TrialMonsterConfig;
struct TrialSpecialMonsterConfig;

// Left without a body, so using value for a type with no specialization fails to compile.
template <class T>
struct ConfigTypeName;

// #T turns the argument into text: Spells yields "Spells". Renaming a struct therefore also
// changes the storage name looked up.
#define HM_CONFIG_TYPE_NAME(T)                       \
  template <>                                        \
  struct ConfigTypeName<T> {                         \
    static constexpr std::string_view value = #T;    \
  };
HM_CONFIG_TYPE_NAME(ActivityConfig)
HM_CONFIG_TYPE_NAME(BattleScenes)
HM_CONFIG_TYPE_NAME(BuildingsConfig)
HM_CONFIG_TYPE_NAME(BuildingsEffectConfig)
HM_CONFIG_TYPE_NAME(CampConfig)
HM_CONFIG_TYPE_NAME(CountriesConfig)
HM_CONFIG_TYPE_NAME(DeviceLanguageConfig)
HM_CONFIG_TYPE_NAME(GMCommandConfig)
HM_CONFIG_TYPE_NAME(GameLanguageConfig)
HM_CONFIG_TYPE_NAME(GridClickConfig)
HM_CONFIG_TYPE_NAME(ItemConfig)
HM_CONFIG_TYPE_NAME(MessageConfig)
HM_CONFIG_TYPE_NAME(MonsterConfig)
HM_CONFIG_TYPE_NAME(NoviceBuffConfig)
HM_CONFIG_TYPE_NAME(SpecialProps)
HM_CONFIG_TYPE_NAME(Spells)
HM_CONFIG_TYPE_NAME(StateConfig)
HM_CONFIG_TYPE_NAME(TeamConfig)
HM_CONFIG_TYPE_NAME(TilesConfig)
HM_CONFIG_TYPE_NAME(TrialMapConfig)
HM_CONFIG_TYPE_NAME(TrialMonsterConfig)
HM_CONFIG_TYPE_NAME(TrialSpecialMonsterConfig)
#undef HM_CONFIG_TYPE_NAME

}  // namespace hm
