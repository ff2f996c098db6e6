#pragma once
// One game parameter: the whole row value under its name.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/config/ConfigJson.h"

namespace hm {

struct Parameter {
  std::string key;  // left empty by the loader: the name is the map key
  ConfigJson parameter;

  // Names read by native code.
  static constexpr std::string_view Team_Morale_Stage = "Team_Morale_Stage";
  static constexpr std::string_view Team_Move_Speed = "Team_Move_Speed";
  static constexpr std::string_view Team_Mobilize_SpeedMagnification =
      "Team_Mobilize_SpeedMagnification";
  static constexpr std::string_view Team_Draw_Time = "Team_Draw_Time";
  static constexpr std::string_view Team_DisplayOrder_Open = "Team_DisplayOrder_Open";
  static constexpr std::string_view Team_DisplayOrder_Fail = "Team_DisplayOrder_Fail";
  static constexpr std::string_view Team_DisplayOrder_Time = "Team_DisplayOrder_Time";
  static constexpr std::string_view Team_DisplayOrder_RefreshTime = "Team_DisplayOrder_RefreshTime";
  static constexpr std::string_view Team_DisplayOrder_EdgeHide = "Team_DisplayOrder_EdgeHide";
  static constexpr std::string_view Immediately_Return_Cost = "Immediately_Return_Cost";
  static constexpr std::string_view Monster_KilldepleteNum = "Monster_KilldepleteNum";
  static constexpr std::string_view Scroll_MaxNum = "Scroll_MaxNum";
  static constexpr std::string_view Start_Side_MoveTime = "Start_Side_MoveTime";
  static constexpr std::string_view Side_End_MoveTime = "Side_End_MoveTime";
  static constexpr std::string_view Active_Tower_ExpTips = "Active_Tower_ExpTips";
  static constexpr std::string_view Default_Camp_Hero = "Default_Camp_Hero";
  static constexpr std::string_view Default_Camp_Element = "Default_Camp_Element";
  static constexpr std::string_view Tutorial_Camp_Arm_Type = "Tutorial_Camp_Arm_Type";
  static constexpr std::string_view Guide_Land_Army = "Guide_Land_Army";
  static constexpr std::string_view Guide_Monster_Army = "Guide_Monster_Army";
  static constexpr std::string_view Guide_Use_Army_Dec = "Guide_Use_Army_Dec";
  static constexpr std::string_view Tutorial_Monster_Fight_Id = "Tutorial_Monster_Fight_Id";
  static constexpr std::string_view Tutorial_Continue_Final_Id = "Tutorial_Continue_Final_Id";
  static constexpr std::string_view Tutorial_Occupy_Empty_Tiled_Id = "Tutorial_Occupy_Empty_Tiled_Id";
  static constexpr std::string_view Tutorial_Occupy_Empty_Tiled_Over_Step_Index =
      "Tutorial_Occupy_Empty_Tiled_Over_Step_Index";
  static constexpr std::string_view Tutorial_Occupy_Empty_Tiled_Click_Box_Step_Index =
      "Tutorial_Occupy_Empty_Tiled_Click_Box_Step_Index";
  static constexpr std::string_view Tutorial_Empty_Tiled_Fight_Id = "Tutorial_Empty_Tiled_Fight_Id";
  static constexpr std::string_view Tutorial_First_Set_Troop = "Tutorial_First_Set_Troop";
  static constexpr std::string_view Tutorial_Second_Set_Troop = "Tutorial_Second_Set_Troop";

  // Readers by shape; no value when the shape does not fit.
  // "integer": the JSON value itself is a 32-bit integer.
  static std::optional<int32_t> Integer(const ConfigJson& j);
  // "integer (numeric text)": a JSON integer or a text holding one.
  static std::optional<int32_t> IntegerText(const ConfigJson& j);
  // "number" / "number or text": a JSON number or a text holding one (C locale).
  static std::optional<double> Number(const ConfigJson& j);
  // Element `index` of an array value; null when the value is no array or too short.
  static const ConfigJson& Element(const ConfigJson& j, size_t index);
  // "integer by ParseInt": the value's text (a text as it stands, a number as its decimal
  // text) through UT_Helper::ParseInt, which gives 0 for a text that is no 32-bit integer;
  // 0 for another shape.
  static int32_t ParseInt(const ConfigJson& j);

  std::optional<int32_t> Integer() const { return Integer(parameter); }
  std::optional<int32_t> IntegerText() const { return IntegerText(parameter); }
  std::optional<double> Number() const { return Number(parameter); }
  const ConfigJson& Element(size_t index) const { return Element(parameter, index); }
  int32_t ParseInt() const { return ParseInt(parameter); }
};

}  // namespace hm
