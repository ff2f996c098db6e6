#pragma once
// One lazily created instance of a plain class T (T derives from Singleton<T>).
// Instance hands out shared ownership, so a caller still holding the old instance stays valid
// after Dispose; the next Instance creates a fresh T. Main thread only.
#include <memory>

namespace hm {

template <typename T>
class Singleton {
 public:
  static std::shared_ptr<T> Instance() {
    if (!_instance) _instance = std::make_shared<T>();
    return _instance;
  }

  // Empties the slot.
  void Dispose() { _instance.reset(); }

 protected:
  Singleton() = default;
  virtual ~Singleton() = default;

 private:
  static inline std::shared_ptr<T> _instance;
};

}  // namespace hm
