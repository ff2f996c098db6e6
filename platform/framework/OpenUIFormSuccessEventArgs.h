/*
 * Carries the serial id, asset name, group name and user data of an opened form in a pooled event.
 * Create obtains and fills the instance; releasing it to ReferencePool runs Clear and makes it
 * available again.
 */
#pragma once
// Fired by the UI service when a form has opened.
#include <any>
#include <string>
#include <utility>

#include "platform/framework/BaseEventArgs.h"

namespace pf {

class OpenUIFormSuccessEventArgs : public BaseEventArgs {
 public:
  static inline const int EventId = EventClassId<OpenUIFormSuccessEventArgs>();
  int Id() const override { return EventId; }

  static OpenUIFormSuccessEventArgs* Create(int kSerialId, std::string kUIFormAssetName, std::string kUIGroupName, std::any kUserData) {
    auto* e = ReferencePool::Acquire<OpenUIFormSuccessEventArgs>();
    e->m_SerialId = std::move(kSerialId);
    e->m_UIFormAssetName = std::move(kUIFormAssetName);
    e->m_UIGroupName = std::move(kUIGroupName);
    e->m_UserData = std::move(kUserData);
    return e;
  }
  // Resets all four fields to their initial values, so an instance waiting in the pool keeps no
  // user data alive.
  void Clear() override {
    m_SerialId = int{};
    m_UIFormAssetName = std::string{};
    m_UIGroupName = std::string{};
    m_UserData = std::any{};
  }

  int SerialId() const { return m_SerialId; }
  const std::string& UIFormAssetName() const { return m_UIFormAssetName; }
  const std::string& UIGroupName() const { return m_UIGroupName; }
  // Returns the std::any itself; the reader must name the exact stored type in std::any_cast.
  const std::any& UserData() const { return m_UserData; }

 private:
  int m_SerialId{};
  std::string m_UIFormAssetName{};
  std::string m_UIGroupName{};
  std::any m_UserData{};
};

}  // namespace pf
