#pragma once
// Base of everything that can be destroyed and held by Ref<T>.
#include <cstdint>
#include <string>
#include <string_view>

namespace pf {

class Object {
 public:
  Object();
  explicit Object(std::string name);
  // A copy is a new object: new instance id, own handle slot, same name.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int GetInstanceID() const { return instanceId_; }
  // True once destruction has begun (during OnDisable/OnDestroy and after).
  bool destroyed() const { return destroyed_; }
  // True between Destroy() and the end of the frame that carries it out.
  bool destroyPending() const { return destroyPending_; }

  // Handle slot and generation read by Ref<T>.
  uint32_t refSlot() const { return refSlot_; }
  uint32_t refGeneration() const { return refGeneration_; }

 protected:
  // Ends the handle: every Ref to this object reads null from now on.
  void ReleaseRefs();

 private:
  friend class World;
  friend class Node;
  std::string name_;
  int instanceId_;
  uint32_t refSlot_;
  uint32_t refGeneration_;
  bool destroyed_ = false;
  bool destroyPending_ = false;
};

namespace detail {
// Generation table of handle slots (main thread). A slot's generation changes when its
// object goes away, so old handles stop matching.
// Slots live in fixed chunks that never move, so reads need no lock.
inline constexpr uint32_t kRefChunkBits = 12;
inline constexpr uint32_t kRefChunkSize = 1u << kRefChunkBits;
inline constexpr uint32_t kRefMaxChunks = 1u << 14;
extern uint32_t* g_refChunks[kRefMaxChunks];
uint32_t AcquireRefSlot(uint32_t& generation);  // thread-safe
void ReleaseRefSlot(uint32_t slot);              // thread-safe
inline uint32_t RefGeneration(uint32_t slot) {
  return g_refChunks[slot >> kRefChunkBits][slot & (kRefChunkSize - 1)];
}
}  // namespace detail

}  // namespace pf

namespace pf {
// Destroys a Node (with its subtree) or a Component at the end of the current frame:
// OnDisable and OnDestroy run then, and Refs read null afterwards.
void Destroy(Object* object);
// The same, at once. Called from Awake/OnEnable/OnDisable/OnDestroy (while nodes are being
// walked) it falls back to Destroy.
void DestroyImmediate(Object* object);
}  // namespace pf
