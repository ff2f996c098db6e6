/*
 * Wraps a Lua function in a native pointer callback and passes it to the Draggable's setter for
 * one kind of event. Each entry point ignores a null Draggable, and an empty Lua function is
 * passed on as an empty callback.
 */
#include "ui/extensions/DraggableExtension.h"

#include <utility>

#include "platform/core/Log.h"
#include "ui/lua/LuaPointerEvent.h"
#include "ui/widgets/Draggable.h"

namespace hm {
namespace {

Draggable::PointerCallback Callback(pf::LuaFunction fn) {
  if (!fn) return {};
  return [fn = std::move(fn)](pf::PointerEventData* e) {
    // The local copy keeps the Lua function alive for the whole call, even if the handler replaces
    // or clears its own registration and so destroys this lambda.
    const pf::LuaFunction call = fn;
    pf::LuaResult r = call.Invoke(static_cast<const pf::PointerEventData*>(e));
    if (r.failed()) pf::Log::Error(pf::Cat("[DraggableExtension] ", r.error, "\n", r.stackTrace));
  };
}

}  // namespace

void DraggableExtension::RegisterLuaPointerDown(Draggable* d, pf::LuaFunction f) {
  if (d != nullptr) d->RgisetPointerDown(Callback(std::move(f)));
}
void DraggableExtension::RegisterLuaPointerMove(Draggable* d, pf::LuaFunction f) {
  if (d != nullptr) d->RgisetPointerMove(Callback(std::move(f)));
}
void DraggableExtension::RegisterLuaPointerUp(Draggable* d, pf::LuaFunction f) {
  if (d != nullptr) d->RgisetPointerUp(Callback(std::move(f)));
}
void DraggableExtension::RegisterLuaPointerClick(Draggable* d, pf::LuaFunction f) {
  if (d != nullptr) d->RgisetPointerClick(Callback(std::move(f)));
}
void DraggableExtension::RemoveAllPointEvent(Draggable* d) {
  if (d != nullptr) d->ClearAllPointEvent();
}

}  // namespace hm
