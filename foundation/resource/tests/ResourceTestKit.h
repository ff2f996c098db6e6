/*
 * Records what a load reports so that a test can check it afterwards. The callbacks turn each
 * success or failure into one entry, in order of arrival, and collect progress values apart from
 * them, while the log capture gathers messages from its construction to its destruction. Both hand
 * out lambdas that hold their own address, so an object must stay in place and outlive the loads
 * that may still call it.
 */
#pragma once
// Shared fixture pieces: an asset system over an in-memory store, answer recorders, a log capture.
#include <any>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/resource/LoadAssetCallbacks.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

namespace hm {

struct Answer {
  std::string name;
  bool ok = false;
  pf::Ref<pf::Object> asset;
  LoadResourceStatus status = LoadResourceStatus::Success;
  std::string message;
  std::any userData;
};

class Recorder {
 public:
  LoadAssetCallbacks Callbacks() {
    LoadAssetCallbacks cb;
    cb.LoadAssetSuccessCallback = [this](const std::string& n, pf::Object* a, float, const std::any& ud) {
      answers.push_back({n, true, pf::Ref<pf::Object>(a), LoadResourceStatus::Success, {}, ud});
    };
    cb.LoadAssetFailureCallback = [this](const std::string& n, LoadResourceStatus s, const std::string& m,
                                         const std::any& ud) { answers.push_back({n, false, {}, s, m, ud}); };
    cb.LoadAssetUpdateCallback = [this](const std::string&, float p, const std::any&) { updates.push_back(p); };
    return cb;
  }
  // Counts the answers whose user data is the same int as in ud. The pointer form of any_cast
  // yields null for other types, so those answers are passed over, while ud itself must hold an
  // int or the value form throws.
  int CountFor(const std::any& ud) const {
    int n = 0;
    for (auto& a : answers) {
      if (std::any_cast<int>(&a.userData) && std::any_cast<int>(a.userData) == std::any_cast<int>(ud)) ++n;
    }
    return n;
  }
  std::vector<Answer> answers;
  std::vector<float> updates;
};

class Logs {
 public:
  Logs() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel) {
      // The lock keeps a message logged on another thread from changing the list while Contains
      // walks it.
      std::lock_guard lock(mutex_);
      lines_.push_back(m);
    });
  }
  ~Logs() { pf::Log::RemoveListener(this); }
  bool Contains(const std::string& part) const {
    std::lock_guard lock(mutex_);
    for (auto& l : lines_) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace hm
