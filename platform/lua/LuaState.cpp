/*
 * Builds an embedded Lua state and bridges it to native classes, objects and shared values. The
 * constructor opens a reduced library set and registers the root class; AddClass then creates
 * registry tables and a table under CS, whose closures carry raw LuaClassInfo pointers. Native
 * values cross into Lua as ObjectBox userdata made by the push functions, and ToObject and
 * ToShared read them back. Member access looks up an OverloadSet and runs it through RunOverloads.
 * Failures there travel as -1 with the message on the stack, and an outer function calls lua_error
 * once the C++ locals are gone, because that jump can skip destructors.
 */
#include "platform/lua/LuaState.h"

#include <cstring>
#include <new>

#include <lua5.4/lua.hpp>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/lua/LuaStack.h"

namespace pf {

// Declared outside the unnamed namespace so that the class can name it; the searcher below uses it
// to reach loader_. It returns a reference, so each require sees the loader set at that moment.
struct LuaStateAccess {
  static LuaState::ModuleLoader& Loader(LuaState& s) { return s.loader_; }
};

namespace {

// Registry keys. The two chars after them matter only by address: lua_rawgetp and lua_rawsetp use
// the address as a key, which cannot collide with a string key set by a script.
const char kTraceKey[] = "pf.lasttrace";
const char kObjectsKey[] = "pf.objects";
const char kObjectMarker = 0;  // metatable field marking object userdata
const char kTypeKey = 0;       // class table field holding its LuaClassInfo*

// An object (by Ref) or a shared value (by shared_ptr, as its class `cls`).
struct ObjectBox {
  // Unset in a box that holds a shared value; Get() giving null is how the code recognises a
  // destroyed object.
  Ref<Object> ref;
  const LuaClassInfo* cls = nullptr;
  // Non-null marks the box as a shared value, and the pointer must be one that `cls` describes,
  // because ToShared starts its upcasts from it.
  std::shared_ptr<void> shared;
  // An object made by shared pointers: kept alive while Lua holds it.
  std::shared_ptr<void> owner;
};

// The box's value is there: a live object, or a shared value.
bool Live(const ObjectBox* box) { return box && (box->shared ? true : box->ref.Get() != nullptr); }

// Message handler of protected calls: keeps the message, stores the traceback.
int MessageHandler(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  // The error value was neither string nor number: try its __tostring, then fall back to naming
  // its type. The resulting string stays on the stack, which keeps `msg` valid until it is pushed
  // again below.
  if (!msg) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
      msg = lua_tostring(L, -1);
    else
      msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  // Level 1 leaves this handler out of the traceback. The text goes to the registry, so the
  // message returned to the caller stays short.
  luaL_traceback(L, L, nullptr, 1);
  lua_setfield(L, LUA_REGISTRYINDEX, kTraceKey);
  lua_pushstring(L, msg);
  return 1;
}

int Print(lua_State* L) {
  int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) luaL_addchar(&b, '\t');
    // luaL_tolstring honours __tostring and pushes its result, which luaL_addvalue then pops. The
    // arguments are read by positive index because the buffer may keep its own data on top of the
    // stack.
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&b);
  }
  luaL_pushresult(&b);
  Log::Info(lua_tostring(L, -1));
  return 0;
}

// load() for source text only: binary chunks are refused.
int SafeLoad(lua_State* L) {
  int n = lua_gettop(L);
  // Pads with nils so that slot 3, the mode, exists and can be overwritten with "t" whatever the
  // script passed.
  if (n < 3) lua_settop(L, 3);
  lua_pushliteral(L, "t");
  lua_replace(L, 3);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  // load(code) goes on as (code, nil, "t"). A fourth argument, the environment, is passed only if
  // the script gave one, since load treats an explicit nil there differently from an absent one.
  lua_call(L, n < 3 ? 3 : n, LUA_MULTRET);
  return lua_gettop(L);
}

// package.searchers[2]: asks the native module loader. Leaves (loader, name) or a message.
int SearcherImpl(lua_State* L, bool& raise) {
  LuaState* s = LuaState::From(L);
  std::string name = luaL_checkstring(L, 1);
  std::optional<std::string> code;
  // An exception from the loader must not unwind through Lua's C frames, so it becomes a message,
  // and require carries on as if this searcher had found nothing.
  try {
    if (s && s->core()) {
      auto* loader = &LuaStateAccess::Loader(*s);
      if (*loader) code = (*loader)(name);
    }
  } catch (const std::exception& e) {
    lua_pushfstring(L, "\n\tmodule loader failed: %s", e.what());
    return 1;
  }
  if (!code) {
    lua_pushfstring(L, "\n\tno script '%s'", name.c_str());
    return 1;
  }
  // The leading "@" tells Lua the chunk name is a file name, so messages read "name:line:" rather
  // than quoting source.
  std::string chunk = "@" + name;
  if (luaL_loadbufferx(L, code->data(), code->size(), chunk.c_str(), "t") != LUA_OK) {
    lua_pushfstring(L, "error loading module '%s':\n\t%s", name.c_str(), lua_tostring(L, -1));
    // A module that exists but does not compile ends the require with an error instead of counting
    // as not found. The raise is left to Searcher, after `name`, `code` and `chunk` have been
    // destroyed.
    raise = true;
    return 1;
  }
  // require passes this second result to the chunk as an extra argument.
  lua_pushlstring(L, name.data(), name.size());
  return 2;
}

int Searcher(lua_State* L) {
  bool raise = false;
  int n = SearcherImpl(L, raise);
  if (raise) return lua_error(L);
  return n;
}

// Returns the box only for userdata whose metatable has the marker, so userdata from other
// libraries gives null. Both pushed values are popped before `index` is used again, which keeps
// negative indices valid.
ObjectBox* ToBox(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
  if (!lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, -1, &kObjectMarker);
  bool marked = lua_toboolean(L, -1);
  lua_pop(L, 2);
  return marked ? static_cast<ObjectBox*>(lua_touserdata(L, index)) : nullptr;
}

int ObjectGc(lua_State* L) {
  // The box was built with placement new, so its destructor is run by hand to release the
  // references; Lua frees the memory itself.
  if (auto* box = ToBox(L, 1)) box->~ObjectBox();
  return 0;
}

int ObjectToString(lua_State* L) {
  ObjectBox* box = ToBox(L, 1);
  Object* o = box ? box->ref.Get() : nullptr;
  const char* cls = box && box->cls ? box->cls->name.c_str() : "?";
  if (box && box->shared)
    lua_pushfstring(L, "%s: %p", cls, box->shared.get());
  else if (o)
    lua_pushfstring(L, "%s (%s)", o->name().c_str(), cls);
  else
    lua_pushfstring(L, "null (%s)", cls);
  return 1;
}

int ObjectIndexImpl(lua_State* L) {
  auto* info = static_cast<const LuaClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
  size_t len = 0;
  // The type is tested first because lua_tolstring would convert a number key to a string in
  // place.
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &len) : nullptr;
  if (!key) {
    lua_pushnil(L);
    return 1;
  }
  std::string_view k(key, len);
  lua_settop(L, 2);
  // Searches from the object's class towards the root, trying getters, then methods, then the
  // fallback getter at each level. A derived class's fallback therefore runs before a getter of
  // its base.
  for (const LuaClassInfo* c = info; c; c = c->base) {
    if (auto g = c->getters.find(k); g != c->getters.end()) {
      if (!Live(ToBox(L, 1))) {
        lua_pushfstring(L, "attempt to read '%s' of a destroyed or null %s", key, info->name.c_str());
        return -1;
      }
      // Drops the key so that the getter's overloads see self as their only argument.
      lua_settop(L, 1);
      return detail::RunOverloads(L, *g->second);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->methods);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    // Methods are handed out without the liveness check that getters get, so a method can still be
    // fetched from a destroyed object.
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 2);
    if (c->fallbackGetter) {
      if (!Live(ToBox(L, 1))) {
        lua_pushfstring(L, "attempt to read '%s' of a destroyed or null %s", key, info->name.c_str());
        return -1;
      }
      // The fallback sees (self, key). Zero results mean it does not know the key and the search
      // goes on in the base; -1 passes an error up.
      int n = detail::RunOverloads(L, *c->fallbackGetter);
      if (n != 0) return n;
      lua_settop(L, 2);
    }
  }
  lua_pushnil(L);
  return 1;
}

// Raises only after ObjectIndexImpl has returned and its locals are gone.
int ObjectIndex(lua_State* L) {
  int n = ObjectIndexImpl(L);
  return n < 0 ? lua_error(L) : n;
}

int ObjectNewIndexImpl(lua_State* L) {
  auto* info = static_cast<const LuaClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* key = lua_tostring(L, 2);
  if (key && lua_type(L, 2) == LUA_TSTRING) {
    lua_settop(L, 3);
    for (const LuaClassInfo* c = info; c; c = c->base) {
      if (auto s = c->setters.find(std::string_view(key)); s != c->setters.end()) {
        if (!Live(ToBox(L, 1))) {
          lua_pushfstring(L, "attempt to set '%s' of a destroyed or null %s", key, info->name.c_str());
          return -1;
        }
        // Removing the key turns (self, key, value) into (self, value), the arguments a setter
        // expects. Whatever the setter returns is dropped.
        lua_remove(L, 2);
        return detail::RunOverloads(L, *s->second) < 0 ? -1 : 0;
      }
      if (c->fallbackSetter) {
        if (!Live(ToBox(L, 1))) {
          lua_pushfstring(L, "attempt to set '%s' of a destroyed or null %s", key, info->name.c_str());
          return -1;
        }
        // The fallback keeps the key and gets (self, key, value). A positive count means it took
        // the assignment; zero restores the three slots and moves on to the base.
        int n = detail::RunOverloads(L, *c->fallbackSetter);
        if (n < 0) return -1;
        if (n > 0) return 0;
        lua_settop(L, 3);
      }
    }
  }
  lua_pushfstring(L, "%s has no settable member '%s'", info->name.c_str(), key ? key : "?");
  return -1;
}

int ObjectNewIndex(lua_State* L) {
  int n = ObjectNewIndexImpl(L);
  return n < 0 ? lua_error(L) : 0;
}

// Static properties on a class table: (table, key) and (table, key, value).
int StaticIndexImpl(lua_State* L) {
  auto* info = static_cast<const LuaClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  if (key) {
    // Only this class's own statics are searched, not those of its bases. The stack is emptied
    // first because a static getter takes no arguments.
    if (auto g = info->staticGetters.find(std::string_view(key)); g != info->staticGetters.end()) {
      lua_settop(L, 0);
      return detail::RunOverloads(L, *g->second);
    }
  }
  lua_pushnil(L);
  return 1;
}

int StaticIndex(lua_State* L) {
  int n = StaticIndexImpl(L);
  return n < 0 ? lua_error(L) : n;
}

int StaticNewIndexImpl(lua_State* L) {
  auto* info = static_cast<const LuaClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  if (key) {
    if (auto s = info->staticSetters.find(std::string_view(key)); s != info->staticSetters.end()) {
      // Rotating by -2 turns (table, key, value) into (value, table, key), so cutting the stack to
      // one slot leaves just the value for the setter.
      lua_rotate(L, 1, -2);
      lua_settop(L, 1);
      return detail::RunOverloads(L, *s->second) < 0 ? -1 : 0;
    }
  }
  lua_pushfstring(L, "%s has no settable static member '%s'", info->name.c_str(), key ? key : "?");
  return -1;
}

int StaticNewIndex(lua_State* L) {
  int n = StaticNewIndexImpl(L);
  return n < 0 ? lua_error(L) : 0;
}

int TypeOf(lua_State* L) {
  if (lua_istable(L, 1)) {
    // A raw read, so StaticIndex is not triggered. The result is the LuaClassInfo pointer as light
    // userdata.
    lua_rawgetp(L, 1, &kTypeKey);
    if (lua_islightuserdata(L, -1)) return 1;
  }
  return luaL_error(L, "typeof: the argument is not a native class");
}

void OpenSafeLibraries(lua_State* L) {
  const luaL_Reg libs[] = {{LUA_GNAME, luaopen_base},         {LUA_LOADLIBNAME, luaopen_package},
                           {LUA_STRLIBNAME, luaopen_string},  {LUA_TABLIBNAME, luaopen_table},
                           {LUA_MATHLIBNAME, luaopen_math},   {LUA_UTF8LIBNAME, luaopen_utf8},
                           {LUA_COLIBNAME, luaopen_coroutine}};
  for (const auto& lib : libs) {
    luaL_requiref(L, lib.name, lib.func, 1);
    lua_pop(L, 1);
  }
  // os: the time functions only.
  luaL_requiref(L, LUA_OSLIBNAME, luaopen_os, 0);
  // luaL_requiref has already stored the full os table in package.loaded. The reduced copy must
  // replace it there as well as in the globals, or require("os") would return the full one.
  lua_newtable(L);
  for (const char* f : {"clock", "date", "time", "difftime"}) {
    lua_getfield(L, -2, f);
    lua_setfield(L, -2, f);
  }
  lua_pushvalue(L, -1);
  lua_setglobal(L, LUA_OSLIBNAME);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
  lua_insert(L, -2);
  lua_setfield(L, -2, LUA_OSLIBNAME);
  lua_pop(L, 2);

  // Base: no file access; load() takes text only; print logs.
  lua_pushnil(L);
  lua_setglobal(L, "dofile");
  lua_pushnil(L);
  lua_setglobal(L, "loadfile");
  lua_getglobal(L, "load");
  // The original load becomes upvalue 1, where SafeLoad finds it.
  lua_pushcclosure(L, SafeLoad, 1);
  lua_setglobal(L, "load");
  lua_pushcfunction(L, Print);
  lua_setglobal(L, "print");

  // package: preload and the native loader; no C modules, no path search.
  lua_getglobal(L, LUA_LOADLIBNAME);
  for (const char* f : {"loadlib", "searchpath"}) {
    lua_pushnil(L);
    lua_setfield(L, -2, f);
  }
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_getfield(L, -1, "searchers");
  lua_rawgeti(L, -1, 1);  // preload searcher
  // A new searchers table holds just the preload searcher and Searcher, which drops the standard
  // searchers for Lua files and C libraries. require reads this field from the package table on
  // each search, so the replacement takes effect.
  lua_createtable(L, 2, 0);
  lua_insert(L, -2);
  lua_rawseti(L, -2, 1);
  lua_pushcfunction(L, Searcher);
  lua_rawseti(L, -2, 2);
  lua_setfield(L, -3, "searchers");
  lua_pop(L, 2);
}

}  // namespace

namespace detail {

// Keeps one userdata per live object by caching boxes under the instance ID, so pushing an object
// twice gives Lua the same value, usable as a table key. A null object becomes nil.
void PushObject(lua_State* L, Object* obj) {
  Ref<Object> ref(obj);
  if (!ref) return lua_pushnil(L);
  LuaState* s = LuaState::From(L);
  if (!s) return lua_pushnil(L);
  lua_getfield(L, LUA_REGISTRYINDEX, kObjectsKey);
  lua_rawgeti(L, -1, obj->GetInstanceID());
  // Comparing the pointer as well rejects an entry whose box no longer refers to this object; a
  // new box then overwrites it.
  if (ObjectBox* box = ToBox(L, -1); box && box->ref.Get() == obj) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  const LuaClassInfo* cls = s->ClassOf(obj);
  void* mem = lua_newuserdatauv(L, sizeof(ObjectBox), 0);
  auto* box = new (mem) ObjectBox{ref, cls};
  (void)box;
  // The metatable is attached only after the box is constructed, because from then on __gc may
  // destroy it.
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  lua_rawseti(L, -3, obj->GetInstanceID());
  lua_remove(L, -2);
}

// Separates "null" from "not an object": nil and a destroyed object give null with *isObject true,
// while a number or a shared value gives null with *isObject false.
Object* ToObject(lua_State* L, int index, bool* isObject) {
  if (lua_isnoneornil(L, index)) {
    if (isObject) *isObject = true;
    return nullptr;
  }
  ObjectBox* box = ToBox(L, index);
  if (box && box->shared) box = nullptr;
  if (isObject) *isObject = box != nullptr;
  return box ? box->ref.Get() : nullptr;
}

void PushShared(lua_State* L, std::shared_ptr<void> value, std::type_index staticType,
                std::shared_ptr<void> mostDerived, std::type_index dynamicType) {
  LuaState* s = LuaState::From(L);
  if (!value || !s) return lua_pushnil(L);
  // Prefers the runtime class, paired with the most derived pointer. If that class is not
  // registered as shared, both fall back together to the static type, since a pointer must match
  // its class. An unregistered Derived passed as Base is thus boxed as Base.
  const LuaClassInfo* cls = s->FindClass(dynamicType);
  std::shared_ptr<void> held = mostDerived;
  if (!cls || !cls->shared) {
    cls = s->FindClass(staticType);
    held = std::move(value);
  }
  if (!cls || !cls->shared) {
    Log::Error(Cat("[Lua] A value of ", staticType.name(), " is not exported"));
    return lua_pushnil(L);
  }
  // Shared values are not cached, so pushing the same one twice makes two distinct userdata.
  void* mem = lua_newuserdatauv(L, sizeof(ObjectBox), 0);
  new (mem) ObjectBox{Ref<Object>(), cls, std::move(held)};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
  lua_setmetatable(L, -2);
}

void PushOwnedObject(lua_State* L, Object* obj, std::shared_ptr<void> owner) {
  PushObject(L, obj);
  // A cached box keeps the first owner it was given. For a null object the top is nil, ToBox finds
  // no box, and the owner is simply released.
  if (ObjectBox* box = ToBox(L, -1); box && !box->shared && !box->owner) box->owner = std::move(owner);
}

std::shared_ptr<void> OwnerOf(lua_State* L, int index) {
  ObjectBox* box = ToBox(L, index);
  return box && !box->shared ? box->owner : nullptr;
}

std::shared_ptr<void> ToShared(lua_State* L, int index, std::type_index type, bool* isShared) {
  if (lua_isnoneornil(L, index)) {
    if (isShared) *isShared = true;
    return nullptr;
  }
  LuaState* s = LuaState::From(L);
  ObjectBox* box = ToBox(L, index);
  const LuaClassInfo* want = s ? s->FindClass(type) : nullptr;
  if (!box || !box->shared || !want || !box->cls->IsA(want)) {
    if (isShared) *isShared = false;
    return nullptr;
  }
  if (isShared) *isShared = true;
  void* p = box->shared.get();
  // Climbs one class at a time, letting each upcast adjust the address: if the base lies 8 bytes
  // into the derived object, 0x1000 becomes 0x1008. The IsA test above must hold, or the walk
  // would run past the root.
  for (const LuaClassInfo* c = box->cls; c != want; c = c->base) {
    if (!c->upcast) return nullptr;
    p = c->upcast(p);
  }
  // The aliasing constructor shares ownership with the box while pointing at the adjusted address.
  return std::shared_ptr<void>(box->shared, p);
}

// True for nil, a missing argument or a destroyed object; false for shared values and for anything
// that is not a box.
bool IsNullObject(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return true;
  ObjectBox* box = ToBox(L, index);
  return box && !box->shared && box->ref.Get() == nullptr;
}

// Runs the first overload that matches, so the order in the set decides between candidates.
// Returns the number of results, or -1 with a message on the stack, which the caller must raise
// after its own C++ locals are gone.
int RunOverloads(lua_State* L, const OverloadSet& set) {
  for (const auto& o : set.overloads) {
    if (!o.matches(L)) continue;
    try {
      return o.invoke(L);
    } catch (const std::exception& e) {
      lua_pushfstring(L, "%s: %s", set.name.c_str(), e.what());
      return -1;
    }
  }
  // Builds the list of actual types for the message, for example "(number, string)". Objects show
  // up as plain "userdata".
  std::string types;
  for (int i = 1, n = lua_gettop(L); i <= n; ++i) {
    if (i > 1) types += ", ";
    types += luaL_typename(L, i);
  }
  lua_pushfstring(L, "%s: no overload takes (%s)", set.name.c_str(), types.c_str());
  return -1;
}

int DispatchOverloads(lua_State* L) {
  // The closure holds a raw pointer, so the set must outlive it; NewOverloadSet keeps its sets for
  // the life of the LuaState.
  auto* set = static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1)));
  int n = RunOverloads(L, *set);
  return n < 0 ? lua_error(L) : n;
}

}  // namespace detail

LuaState::LuaState() : core_(std::make_shared<detail::LuaCore>()) {
  L_ = luaL_newstate();
  core_->L = L_;
  *static_cast<LuaState**>(lua_getextraspace(L_)) = this;
  OpenSafeLibraries(L_);
  lua_newtable(L_);
  lua_newtable(L_);
  // Weak values let unused boxes be collected; a strong table would keep every pushed object's
  // userdata until the state closes. Lua clears such entries before it runs __gc, so PushObject
  // cannot pick up a finalized box.
  lua_pushliteral(L_, "v");
  lua_setfield(L_, -2, "__mode");
  lua_setmetatable(L_, -2);
  lua_setfield(L_, LUA_REGISTRYINDEX, kObjectsKey);
  lua_newtable(L_);
  lua_setglobal(L_, "CS");
  lua_pushcfunction(L_, TypeOf);
  lua_setglobal(L_, "typeof");
  lua_pushcfunction(L_, MessageHandler);
  lua_setfield(L_, LUA_REGISTRYINDEX, "pf.msgh");
  // ClassOf relies on this root entry at depth 0 as its last resort.
  AddClass("pf.Object", typeid(Object), nullptr, [](const Object*) { return true; });
}

LuaState::~LuaState() {
  lua_State* L = L_;
  {
    // Holders of core_ must see a null L before the state closes. The lock ends before lua_close
    // because that call runs __gc for the remaining boxes, and destructors started there could
    // need the same mutex.
    std::lock_guard lock(core_->mutex);
    core_->L = nullptr;
    core_->pendingUnrefs.clear();
  }
  L_ = nullptr;
  // classes_ and sets_ are members and outlive this body, so the raw pointers in closures stay
  // valid while finalizers run.
  lua_close(L);
}

// Lua copies the main thread's extra space into each new thread, so this also works when called
// from a coroutine.
LuaState* LuaState::From(lua_State* L) {
  return L ? *static_cast<LuaState**>(lua_getextraspace(L)) : nullptr;
}

void LuaState::AddModule(const std::string& name, lua_CFunction open) {
  // Preload is the first searcher, so a module added here wins over a script of the same name from
  // the module loader.
  luaL_getsubtable(L_, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
  lua_pushcfunction(L_, open);
  lua_setfield(L_, -2, name.c_str());
  lua_pop(L_, 1);
}

LuaResult LuaState::DoString(std::string_view code, std::string_view chunkName) {
  if (code.empty()) return {};
  std::string name(chunkName);
  if (luaL_loadbufferx(L_, code.data(), code.size(), name.c_str(), "t") != LUA_OK) {
    // The message is taken before the pop, since the string belongs to Lua and may be collected
    // afterwards.
    LuaResult r = LuaResult::Failure(lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "load failed");
    lua_pop(L_, 1);
    return r;
  }
  return LuaFunction::CallOnStack(L_, 0);
}

LuaTable LuaState::CreateTable() {
  lua_newtable(L_);
  LuaTable t(LuaValue::FromStack(L_, -1));
  lua_pop(L_, 1);
  return t;
}

LuaValue LuaState::GetGlobal(std::string_view name) const {
  lua_pushglobaltable(L_);
  lua_pushlstring(L_, name.data(), name.size());
  // Raw access, as in SetGlobal, so a metatable that a script puts on the globals table does not
  // run.
  lua_rawget(L_, -2);
  LuaValue v = LuaValue::FromStack(L_, -1);
  lua_pop(L_, 2);
  return v;
}

void LuaState::SetGlobal(std::string_view name, const LuaValue& value) {
  lua_pushglobaltable(L_);
  lua_pushlstring(L_, name.data(), name.size());
  value.Push(L_);
  lua_rawset(L_, -3);
  lua_pop(L_, 1);
}

// Walks or creates nested tables: "A.B" gives CS.A.B, an empty path gives CS itself, and empty
// parts are skipped, so "A..B" equals "A.B". A value that is not a table is replaced by one.
LuaTable LuaState::Namespace(std::string_view path) {
  lua_getglobal(L_, "CS");
  if (!lua_istable(L_, -1)) {
    lua_pop(L_, 1);
    lua_newtable(L_);
    lua_pushvalue(L_, -1);
    lua_setglobal(L_, "CS");
  }
  while (!path.empty()) {
    size_t dot = path.find('.');
    std::string part(path.substr(0, dot));
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    if (part.empty()) continue;
    lua_pushlstring(L_, part.data(), part.size());
    // Raw reads and writes are needed because a parent may itself be a class table, whose
    // __newindex raises an error for unknown statics.
    lua_rawget(L_, -2);
    if (!lua_istable(L_, -1)) {
      lua_pop(L_, 1);
      lua_newtable(L_);
      lua_pushlstring(L_, part.data(), part.size());
      lua_pushvalue(L_, -2);
      lua_rawset(L_, -4);
    }
    lua_remove(L_, -2);
  }
  LuaTable t(LuaValue::FromStack(L_, -1));
  lua_pop(L_, 1);
  return t;
}

void LuaState::Tick() { core_->DrainUnrefs(); }

// Also finalizes boxes that Lua no longer reaches, which releases the shared values and owners
// they hold.
void LuaState::FullGC() { lua_gc(L_, LUA_GCCOLLECT); }

LuaClassInfo* LuaState::AddClass(std::string_view name, std::type_index type, const LuaClassInfo* base,
                                 std::function<bool(const Object*)> isInstance, bool shared) {
  // Adding a name again returns the first registration unchanged and ignores the other arguments.
  if (auto* existing = FindClass(name)) return existing;
  auto info = std::make_unique<LuaClassInfo>();
  info->name = std::string(name);
  info->type = type;
  info->base = base;
  info->depth = base ? base->depth + 1 : 0;
  info->isInstance = std::move(isInstance);
  info->shared = shared;
  // The closures below keep this raw pointer. It stays valid when classes_ grows because the
  // vector stores unique_ptrs.
  LuaClassInfo* p = info.get();

  lua_newtable(L_);
  p->methods = luaL_ref(L_, LUA_REGISTRYINDEX);
  if (p->hasInstances()) {
    lua_newtable(L_);
    lua_pushboolean(L_, 1);
    lua_rawsetp(L_, -2, &kObjectMarker);
    lua_pushlightuserdata(L_, p);
    lua_pushcclosure(L_, ObjectIndex, 1);
    lua_setfield(L_, -2, "__index");
    lua_pushlightuserdata(L_, p);
    lua_pushcclosure(L_, ObjectNewIndex, 1);
    lua_setfield(L_, -2, "__newindex");
    lua_pushcfunction(L_, ObjectToString);
    lua_setfield(L_, -2, "__tostring");
    lua_pushcfunction(L_, ObjectGc);
    // __gc must be in the metatable before it is attached to a userdata, or Lua will not mark that
    // userdata for finalization.
    lua_setfield(L_, -2, "__gc");
    lua_pushstring(L_, p->name.c_str());
    lua_setfield(L_, -2, "__name");
    p->metatable = luaL_ref(L_, LUA_REGISTRYINDEX);
  }

  // The class table CS.<name>: statics, and the handle typeof reads.
  std::string_view parent, leaf = name;
  // "A.B.C" splits into parent "A.B" and leaf "C"; a name without a dot goes directly under CS.
  if (size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    parent = name.substr(0, dot);
    leaf = name.substr(dot + 1);
  }
  LuaTable ns = Namespace(parent);
  ns.Push(L_);
  lua_pushlstring(L_, leaf.data(), leaf.size());
  lua_rawget(L_, -2);
  // An existing table is reused, so classes already nested under this name stay reachable.
  if (!lua_istable(L_, -1)) {
    lua_pop(L_, 1);
    lua_newtable(L_);
    lua_pushlstring(L_, leaf.data(), leaf.size());
    lua_pushvalue(L_, -2);
    lua_rawset(L_, -4);
  }
  lua_pushlightuserdata(L_, p);
  lua_rawsetp(L_, -2, &kTypeKey);
  lua_newtable(L_);
  lua_pushlightuserdata(L_, p);
  lua_pushcclosure(L_, StaticIndex, 1);
  lua_setfield(L_, -2, "__index");
  lua_pushlightuserdata(L_, p);
  lua_pushcclosure(L_, StaticNewIndex, 1);
  lua_setfield(L_, -2, "__newindex");
  lua_setmetatable(L_, -2);
  p->classTable = luaL_ref(L_, LUA_REGISTRYINDEX);
  lua_pop(L_, 1);

  byType_[type] = p;
  byName_[p->name] = p;
  // A new class may be a closer match for types already resolved, for instance one cached as
  // pf.Object, so cached answers are dropped.
  classOfCache_.clear();
  classes_.push_back(std::move(info));
  return p;
}

LuaClassInfo* LuaState::FindClass(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

LuaClassInfo* LuaState::FindClass(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Compares addresses without dereferencing `info`, so an arbitrary pointer can be tested.
bool LuaState::IsClass(const void* info) const {
  for (const auto& c : classes_)
    if (c.get() == info) return true;
  return false;
}

// Finds the class for the object's runtime type: an exact registration if there is one, otherwise
// the deepest class whose isInstance accepts it. At equal depth the first registered wins. `obj`
// must not be null, since typeid would throw.
const LuaClassInfo* LuaState::ClassOf(const Object* obj) {
  std::type_index t = typeid(*obj);
  if (auto it = classOfCache_.find(t); it != classOfCache_.end()) return it->second;
  const LuaClassInfo* best = byType_.at(typeid(Object));
  if (auto exact = byType_.find(t); exact != byType_.end() && exact->second->isInstance) {
    best = exact->second;
  } else {
    for (const auto& c : classes_)
      if (c->isInstance && c->depth > best->depth && c->isInstance(obj)) best = c.get();
  }
  classOfCache_[t] = best;
  return best;
}

// Each set is allocated separately, so the returned pointer stays valid as sets_ grows.
detail::OverloadSet* LuaState::NewOverloadSet(std::string name) {
  sets_.push_back(std::make_unique<detail::OverloadSet>());
  sets_.back()->name = std::move(name);
  return sets_.back().get();
}

}  // namespace pf
