// 100,000 clicks of a canvas button whose Lua listener was registered through
// ButtonExtension.RegisterLuaClick with three extra arguments, against calling the same Lua
// function with the same arguments from native code (the floor).
#include <benchmark/benchmark.h>

#include "platform/canvas/Button.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "ui/extensions/ExtensionLuaExport.h"
#include "ui/lua/LuaCustomExport.h"
#include "ui/widgets/WidgetLuaExport.h"

namespace {

constexpr int kCalls = 100000;

// count and onClick are globals because the native side looks both up by name. The script needs
// the global button to be set before it runs. The first extra argument is 1, so each call raises
// count by exactly one.
const char kScript[] = R"(
count = 0
function onClick(a, b, c) count = count + a end
CS.ButtonExtension.RegisterLuaClick(button, onClick, 1, 'two', 3.5)
)";

// Members are destroyed in reverse order, so fn goes before the Lua state it came from; keep it
// declared after lua. args repeats the three extra values given to RegisterLuaClick in the script,
// so both benchmarks pass the same arguments.
struct Setup {
  pf::World world;
  pf::LuaState lua;
  pf::Button* button = nullptr;
  pf::LuaFunction fn;
  pf::LuaArray args{1, "two", 3.5};
  Setup() {
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    pf::CanvasTypes::Register();
    pf::World::SetCurrent(&world);
    button = pf::Node::Create("Button")->AddComponent<pf::Button>();
    pf::LuaCoreExport::Register(lua);
    hm::LuaCustomExport::Register(lua);
    hm::WidgetLuaExport::Register(lua);
    hm::ExtensionLuaExport::Register(lua);
    // The bindings are registered by now, and the button has to become a global before DoString,
    // which hands it to RegisterLuaClick.
    pf::LuaStack<pf::Object*>::Push(lua.L(), button);
    lua_setglobal(lua.L(), "button");
    lua.DoString(kScript, "bench");
    fn = pf::LuaFunction(lua.GetGlobal("onClick"));
  }
  // Gives -1 when count is not an integer.
  int64_t Count() { return lua.GetGlobal("count").ToInteger().value_or(-1); }
};

// Both benchmarks share this one state, so count keeps growing. They therefore compare the
// difference over an iteration: starting from 100,000, the next must end at 200,000.
Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_ClickThroughRegisteredListener(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    const int64_t before = s.Count();
    for (int i = 0; i < kCalls; ++i) s.button->onClick.Invoke();
    // Catches a listener that did not run, which would otherwise show up as a very fast result.
    if (s.Count() != before + kCalls) state.SkipWithError("listener not called");
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_NativeCallOfTheSameFunction(benchmark::State& state) {
  Setup& s = Shared();
  for (auto _ : state) {
    const int64_t before = s.Count();
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(s.fn.Call(s.args));
    if (s.Count() != before + kCalls) state.SkipWithError("function not called");
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

BENCHMARK(BM_NativeCallOfTheSameFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickThroughRegisteredListener)->Unit(benchmark::kMillisecond);

}  // namespace
