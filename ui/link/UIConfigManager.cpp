/*
 * Loads the screen registry from JSON, answers lookups by screen name and checks entries. The
 * asset system calls Parse through the loader set up in RegisterAssetType, and the result becomes
 * reachable through Instance only after SetInstance. The instance and the content store are
 * process-wide and kept in function-local statics, while each registry owns its own map.
 */
#include "ui/link/UIConfigManager.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetType.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"

namespace hm {

namespace {

// A function-local static is created at first use, so it does not depend on the initialization
// order of other source files. The Ref does not keep the registry alive; someone else must own it.
pf::Ref<UIConfigManager>& InstanceRef() {
  static pf::Ref<UIConfigManager> instance;
  return instance;
}

const pf::ContentStore*& Content() {
  static const pf::ContentStore* store = nullptr;
  return store;
}

// Looked up on each call, so SetContent takes effect at once and passing null returns to the
// shared store.
const pf::ContentStore& Store() { return Content() ? *Content() : pf::ContentStore::Shared(); }

// A missing or null key counts as success and leaves out as it was; only a value of another type
// fails the entry.
bool ReadText(const nlohmann::json& o, const char* key, std::string& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

UIConfigManager* UIConfigManager::Instance() { return InstanceRef().Get(); }
void UIConfigManager::SetInstance(UIConfigManager* manager) { InstanceRef() = pf::Ref<UIConfigManager>(manager); }
void UIConfigManager::SetContent(const pf::ContentStore* store) { Content() = store; }

const UIConfig* UIConfigManager::GetConfig(const std::string& key) const {
  auto it = m_kUICfgMap.find(key);
  return it == m_kUICfgMap.end() ? nullptr : &it->second;
}

void UIConfigManager::AddUIConfig(const std::string& key, const UIConfig& value) {
  // An existing key keeps its old entry. Neither a duplicate nor a failed check is reported to the
  // caller.
  if (m_kUICfgMap.count(key) || !ConfigVerify(value, false)) return;
  m_kUICfgMap.emplace(key, value);
}

bool UIConfigManager::ConfigVerify(const UIConfig& config, bool bCheckFile) {
  if (config.m_Name.empty() || config.m_AssetPath.empty() || config.m_LuaConfig.view.empty()) return false;
  if (!bCheckFile) return true;
  const pf::ContentStore& store = Store();
  // The view path is relative to the Lua folder: "Login/View.lua" is looked up as
  // "Assets/GameMain/LuaFile/Login/View.lua".
  return store.Exists(config.m_AssetPath) && store.Exists("Assets/GameMain/LuaFile/" + config.m_LuaConfig.view);
}

std::string UIConfigManager::AssetFullPath() { return "Assets/GameMain/Configs/UIConfig.asset"; }

std::unique_ptr<UIConfigManager> UIConfigManager::Parse(std::string_view text, std::string_view source) {
  // With exceptions turned off, bad JSON yields a discarded value, which the check below turns
  // into a log line and null.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  auto map = doc.is_object() ? doc.find("m_kUICfgMap") : doc.end();
  if (doc.is_discarded() || !doc.is_object() || map == doc.end() || !map->is_object()) {
    pf::Log::Error(pf::Cat("[UIConfigManager] Malformed registry: ", source));
    return nullptr;
  }
  auto manager = std::make_unique<UIConfigManager>();
  for (auto it = map->begin(); it != map->end(); ++it) {
    const auto& o = it.value();
    UIConfig c;
    // The name comes from the map key, so the two agree for parsed entries.
    c.m_Name = it.key();
    bool ok = o.is_object() && ReadText(o, "m_SceneAssetPath", c.m_SceneAssetPath) &&
              ReadText(o, "m_AssetPath", c.m_AssetPath);
    if (ok) {
      if (auto lua = o.find("m_LuaConfig"); lua != o.end()) {
        ok = lua->is_object() && ReadText(*lua, "view", c.m_LuaConfig.view) &&
             ReadText(*lua, "model", c.m_LuaConfig.model) && ReadText(*lua, "ctrl", c.m_LuaConfig.ctrl);
      }
      if (auto mask = o.find("m_iCullingMask"); ok && mask != o.end()) {
        ok = mask->is_number_integer();
        // Read as 64 bits and then narrowed, so a mask written as 4294967295 becomes -1, all bits
        // set, with a 32-bit int.
        if (ok) c.m_iCullingMask = static_cast<int>(mask->get<int64_t>());
      }
    }
    if (!ok) {
      pf::Log::Error(pf::Cat("[UIConfigManager] Malformed entry ", it.key(), " in ", source));
      // One bad entry costs only itself; the rest of the registry still loads. Parse does not call
      // ConfigVerify, so an entry with an empty template path or view is kept.
      continue;
    }
    manager->m_kUICfgMap.emplace(it.key(), std::move(c));
  }
  return manager;
}

void UIConfigManager::RegisterAssetType() {
  pf::AssetType::Register<UIConfigManager>("hm.UIConfigManager",
                                           [](std::string_view key, std::string bytes) -> std::unique_ptr<pf::Object> {
                                             // The asset key doubles as the source name in Parse's
                                             // log lines.
                                             return Parse(bytes, key);
                                           });
}

}  // namespace hm
