#pragma once
// The settings of one opening of the confirm dialog. Empty texts stand for "none".
#include <functional>
#include <string>

#include "ui/helper/ProcessEnableType.h"

namespace hm {

struct DialogData {
  std::string m_kContent;     // the body, shown verbatim
  std::string m_kContentKey;  // the body as a language key; wins over m_kContent
  // True for confirm, false for every other way out.
  std::function<void(bool)> m_kCallback;
  std::string m_kTopTitle;  // language keys
  std::string m_kConfirm;
  std::string m_kCancel;
  ProcessEnableType m_eEnableType = ProcessEnableType::ENABLE_BOTH;
  // Hides the close button and ignores taps on the background mask.
  bool m_bHideClose = true;
  bool m_Daily = false;           // show the daily-hint box
  std::string m_DailyHintEvent;   // preference key of the daily hint's date
};

}  // namespace hm
