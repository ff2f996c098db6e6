#pragma once
// Type-independent part of a state machine: name, running state, the typed data store.
#include <any>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace pf {

class FsmBase {
 public:
  explicit FsmBase(std::string name) : m_kName(std::move(name)) {}
  FsmBase(const FsmBase&) = delete;
  FsmBase& operator=(const FsmBase&) = delete;
  virtual ~FsmBase() = default;

  const std::string& Name() const { return m_kName; }
  virtual bool IsRunning() const = 0;
  virtual bool IsDestroyed() const = 0;
  virtual std::string CurrentStateName() const = 0;
  // Seconds (scaled) spent in the current state.
  virtual float CurrentStateTime() const = 0;

  virtual void Update(float elapseSeconds, float realElapseSeconds) = 0;
  // Leaves the current state (isShutdown true) and destroys every state.
  virtual void Shutdown() = 0;

  // Typed data store. GetData returns null when the name is missing or holds another type.
  template <typename T>
  void SetData(std::string_view name, T value) {
    m_Data[std::string(name)] = std::move(value);
  }
  template <typename T>
  T* GetData(std::string_view name) {
    auto it = m_Data.find(std::string(name));
    return it == m_Data.end() ? nullptr : std::any_cast<T>(&it->second);
  }
  bool HasData(std::string_view name) const { return m_Data.count(std::string(name)) != 0; }
  bool RemoveData(std::string_view name) { return m_Data.erase(std::string(name)) != 0; }
  void ClearData() { m_Data.clear(); }

 private:
  std::string m_kName;
  std::unordered_map<std::string, std::any> m_Data;
};

}  // namespace pf
