/*
 * Puts one process-wide Setting object behind a mutex and forwards the static Prefs calls to it.
 * Each call locks for its own duration only, so a read followed by a write is two separate steps
 * between which another thread can change the value.
 */
#include "platform/framework/Prefs.h"

#include <mutex>

#include "platform/framework/Setting.h"

namespace pf {
namespace {

struct Store {
  std::mutex lock;
  Setting values;
};

// The local static is built on first use, which C++ makes thread-safe, so Prefs also works during
// static initialisation.
Store& GetStore() {
  static Store store;
  return store;
}

}  // namespace

void Prefs::Open(const std::filesystem::path& file) {
  Store& s = GetStore();
  std::lock_guard<std::mutex> guard(s.lock);
  s.values.SetFile(file);
  s.values.Load();
}

std::filesystem::path Prefs::File() {
  Store& s = GetStore();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.values.File();
}

// The return value is built before the guard unlocks. The mutex isn't recursive, so expr must not
// call Prefs again.
#define PF_PREFS_LOCKED(expr)                   \
  Store& s = GetStore();                        \
  std::lock_guard<std::mutex> guard(s.lock);    \
  return expr

bool Prefs::HasKey(std::string_view key) { PF_PREFS_LOCKED(s.values.HasSetting(key)); }
// The cast discards the result, as a void function can return only a void expression.
void Prefs::DeleteKey(std::string_view key) { PF_PREFS_LOCKED((void)s.values.RemoveSetting(key)); }
void Prefs::DeleteAll() { PF_PREFS_LOCKED(s.values.RemoveAllSettings()); }
int Prefs::GetInt(std::string_view key, int d) { PF_PREFS_LOCKED(s.values.GetInt(key, d)); }
void Prefs::SetInt(std::string_view key, int v) { PF_PREFS_LOCKED(s.values.SetInt(key, v)); }
float Prefs::GetFloat(std::string_view key, float d) { PF_PREFS_LOCKED(s.values.GetFloat(key, d)); }
void Prefs::SetFloat(std::string_view key, float v) { PF_PREFS_LOCKED(s.values.SetFloat(key, v)); }
std::string Prefs::GetString(std::string_view key, std::string_view d) {
  PF_PREFS_LOCKED(s.values.GetString(key, d));
}
void Prefs::SetString(std::string_view key, std::string_view v) {
  PF_PREFS_LOCKED(s.values.SetString(key, v));
}
bool Prefs::Save() { PF_PREFS_LOCKED(s.values.Save()); }

#undef PF_PREFS_LOCKED

}  // namespace pf
