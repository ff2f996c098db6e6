#include "link/procedure/ProcedureServices.h"

#include <random>

namespace hm {
namespace {
ProcedureServices::Hooks& Storage() {
  static ProcedureServices::Hooks hooks;
  return hooks;
}
}  // namespace

void ProcedureServices::Set(Hooks hooks) { Storage() = std::move(hooks); }
const ProcedureServices::Hooks& ProcedureServices::Get() { return Storage(); }

int ProcedureServices::RandomIndex(int n) {
  if (n <= 0) return 0;
  if (Storage().Random) {
    int v = Storage().Random(n);
    return (v < 0 || v >= n) ? 0 : v;
  }
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

}  // namespace hm
