#pragma once
// The Lua state: base, package (native module loader only), string, table, math, utf8,
// coroutine and the time functions of os. No io, no os.execute, no loadlib, no file loading;
// load() takes source text only. print goes to the log.
//
// Native classes are exported with LuaClass (LuaClass.h) under the global table CS;
// typeof(CS.X) gives the class handle that native functions take as `const LuaClassInfo*`.
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/lua/LuaClassInfo.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaResult.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/LuaValue.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace pf {

class LuaState {
 public:
  // Given the name passed to require, returns the module's source or nothing; may rewrite
  // the name (it becomes the chunk name).
  using ModuleLoader = std::function<std::optional<std::string>(std::string& name)>;

  LuaState();
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  lua_State* L() const { return L_; }
  static LuaState* From(lua_State* L);
  const std::shared_ptr<detail::LuaCore>& core() const { return core_; }

  void SetModuleLoader(ModuleLoader loader) { loader_ = std::move(loader); }
  // A module served before the loader (package.preload).
  void AddModule(const std::string& name, lua_CFunction open);

  // Runs code as one chunk. Empty code runs nothing (NotRun).
  LuaResult DoString(std::string_view code, std::string_view chunkName);
  LuaTable CreateTable();
  LuaValue GetGlobal(std::string_view name) const;
  void SetGlobal(std::string_view name, const LuaValue& value);
  // The table CS.a.b for "a.b", created when missing ("" is CS itself).
  LuaTable Namespace(std::string_view path);

  // Per-frame housekeeping: releases references dropped off the main thread.
  void Tick();
  void FullGC();

  // Class registry (used by LuaClass) --------------------------------------------------
  LuaClassInfo* AddClass(std::string_view name, std::type_index type, const LuaClassInfo* base,
                         std::function<bool(const Object*)> isInstance, bool shared = false);
  LuaClassInfo* FindClass(std::type_index type) const;
  LuaClassInfo* FindClass(std::string_view name) const;
  bool IsClass(const void* info) const;
  // The most derived registered class of obj's dynamic type (pf.Object at least).
  const LuaClassInfo* ClassOf(const Object* obj);
  detail::OverloadSet* NewOverloadSet(std::string name);

 private:
  friend struct LuaStateAccess;
  lua_State* L_ = nullptr;
  std::shared_ptr<detail::LuaCore> core_;
  ModuleLoader loader_;
  std::vector<std::unique_ptr<LuaClassInfo>> classes_;
  std::map<std::type_index, LuaClassInfo*> byType_;
  std::map<std::string, LuaClassInfo*, std::less<>> byName_;
  std::map<std::type_index, const LuaClassInfo*> classOfCache_;
  std::vector<std::unique_ptr<detail::OverloadSet>> sets_;
};

}  // namespace pf
