#pragma once
// The game functions that unlock as the player advances, by id.
namespace hm {

enum class FuncType : int {
  BATTLE_REPORT = 9,
  RECRUIT = 10,
  TASK = 12,
  CHAT = 13,
  HIDE_BEFORE_CONTINUE_TUTORIAL = 14,
};

}  // namespace hm
