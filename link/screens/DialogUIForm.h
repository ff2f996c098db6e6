/*
 * Declares the form's asset-bound widgets, its click handlers and the record of the current
 * opening. The public references are filled by name through RegisterType, while the private
 * helpers serve OnOpen and the handlers. The record is shared with the opener, not copied.
 */
#pragma once
// The common confirm dialog. Its widgets and button bindings are fields of the form's asset;
// the open step takes a DialogData (as std::shared_ptr<DialogData>) from the opener.
#include <any>
#include <memory>
#include <string>

#include "link/screens/ButtonBindings.h"
#include "ui/helper/DialogData.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasGroup.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/Toggle.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/framework/UIFormLogic.h"

namespace hm {

class DialogUIForm : public pf::UIFormLogic {
 public:
  static constexpr float kEntranceDuration = 0.216f;
  // Starting scale of the content; the entrance ends at 1.
  static constexpr float kEntranceScale = 0.9f;

  // Any of these may be empty, so the code checks each one before use.
  pf::Ref<pf::Node> m_kNode_Content;
  pf::Ref<pf::CanvasGroup> m_kCanvasGroup;
  pf::Ref<pf::Button> m_kButton_Confirm;
  pf::Ref<pf::Button> m_kButton_Cancel;
  pf::Ref<pf::Text> m_kText_TopTitle;
  pf::Ref<pf::Text> m_kText_Content;
  pf::Ref<pf::Text> m_kText_Confirm;
  pf::Ref<pf::Text> m_kText_Cancel;
  pf::Ref<pf::Button> m_kButton_Close;
  pf::Ref<pf::Node> DailyHintNode;
  pf::Ref<pf::Toggle> DailyHintToggle;
  ButtonBindings Bindings;

  DialogUIForm() = default;
  static void RegisterType();

  // Null before the first open, after a close, and after an open without a valid record.
  const std::shared_ptr<DialogData>& DialogDataRecord() const { return m_kDialogData; }

  void OnInit(const std::any& userData) override;
  void OnOpen(const std::any& userData) override;
  void OnClose(bool isShutdown, const std::any& userData) override;

  void OnBtn_Confirm();
  void OnBtn_Cancel();
  void OnBtn_Close();
  void OnBtn_Mask();

 private:
  void _setText(pf::Text* kTMP, const std::string& kCurrentKey, const std::string& kDefaultKey);
  void _sendResult(bool bResult);
  void PlayEntrance();

  std::shared_ptr<DialogData> m_kDialogData;
};

}  // namespace hm
