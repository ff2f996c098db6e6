/*
 * Maps layer numbers to names in one mutex-guarded table and builds bit masks from them. Names can
 * change at run time, so lookups scan the current table.
 */
#include "platform/core/Layers.h"

#include <array>
#include <mutex>

#include "platform/core/Log.h"

namespace pf {
namespace {

struct LayerTable {
  std::mutex mutex;
  std::array<std::string, 32> names;
  LayerTable() { Fill(); }
  void Fill() {
    // Clears custom names first, so Reset leaves none behind.
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
  }
};

LayerTable& Table() {
  static LayerTable* t = new LayerTable();
  return *t;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Without this, an empty name would match the first unnamed slot, such as 3.
  if (name.empty()) return -1;
  LayerTable& t = Table();
  std::lock_guard lock(t.mutex);
  for (int i = 0; i < 32; ++i)
    if (t.names[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  LayerTable& t = Table();
  std::lock_guard lock(t.mutex);
  return t.names[layer];
}

bool Layers::SetName(int layer, std::string_view name) {
  if (layer < 0 || layer > 31) return false;
  LayerTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.names[layer] = std::string(name);
  return true;
}

int Layers::MaskOf(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Warning(Cat("[Layers.MaskOf] Layer ", layer, " is outside 0 to 31."));
    return 0;
  }
  // Shifting an unsigned 1 keeps layer 31 well defined; its mask is a negative int.
  return static_cast<int>(1u << layer);
}

int Layers::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (auto n : names) {
    // NameToLayer locks for each name, so this method must not hold the mutex itself.
    int l = NameToLayer(n);
    if (l >= 0) mask |= MaskOf(l);
  }
  return mask;
}

void Layers::Reset() {
  LayerTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.Fill();
}

}  // namespace pf
