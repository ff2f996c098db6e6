#pragma once
// Analytics milestone numbers. Reached milestones are fired as GameStatusArgs; the analytics
// service listens.
namespace hm {

enum class GameStatus {
  HOTFIX_CHECK_START = 2,
  HOTFIX_CHECK_DONE = 3,
  HOTFIX_START_DOWNLOAD = 4,
  HOTFIX_DOWNLOADING_3OPRE = 6,
  HOTFIX_DOWNLOADING_6OPRE = 7,
  HOTFIX_DOWNLOADING_9OPRE = 8,
  HOTFIX_DONE = 9,
  PLATFORM_SDK_LOGIN = 102,
  PLATFORM_SDK_LOGIN_DONE = 103,
  ACCOUNT_AUTH_START = 104,
  ACCOUNT_AUTH_DONE = 105,
  CONNECT_GS_START = 106,
  CONNECT_GS_DONE = 107,
  CREATE_ACCOUNT = 108,
  ENTER_GAME = 110,
};

}  // namespace hm
