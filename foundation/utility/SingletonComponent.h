#pragma once
// One instance of a scene component type T (T derives from SingletonComponent<T>): the first
// active T in the loaded scenes, or a new node named after T carrying a new T. A destroyed
// instance counts as none. Main thread only.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace hm {

template <typename T>
class SingletonComponent : public pf::Component {
 public:
  // nullptr only when no world runs.
  static T* Instance() {
    if (T* live = _instance.Get(); live && !live->destroyed()) return live;
    pf::World* world = pf::World::Current();
    if (!world) return nullptr;
    T* found = world->template FindFirstObjectOfType<T>();
    if (!found) {
      pf::Node* node = pf::Node::Create(TypeName());
      if (!node) return nullptr;
      found = node->template AddComponent<T>();
    }
    _instance = pf::Ref<T>(found);
    return found;
  }

 private:
  // T's unqualified name.
  static std::string TypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> raw(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && raw ? raw.get() : typeid(T).name();
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
  }

  static inline pf::Ref<T> _instance;
};

}  // namespace hm
