#pragma once
// Show a short, already localised tip. Its id is the fixed 30000 in every run.
#include <string>
#include <utility>

#include "foundation/events/GameEventArgs.h"
#include "platform/framework/ReferencePool.h"

namespace hm {

class OnCommonTipsArgs final : public GameEventArgs {
 public:
  static constexpr int EventId = 30000;
  int Id() const override { return EventId; }

  static OnCommonTipsArgs* Create(std::string content) {
    auto* e = pf::ReferencePool::Acquire<OnCommonTipsArgs>();
    e->m_Content = std::move(content);
    return e;
  }
  void Clear() override {
    ClearRouting();
    m_Content.clear();
  }

  const std::string& Content() const { return m_Content; }

 private:
  std::string m_Content;
};

}  // namespace hm
