/*
 * Keeps named probe functions and calls them anew for each listing, so List and Unfilled report
 * the hooks as they stand at that moment.
 */
#include "platform/core/HookTables.h"

#include <utility>

namespace pf {
namespace {

struct Table {
  std::string name;
  HookTables::Probe probe;
};

// Built on first use, so tables may add themselves from any static initialiser.
std::vector<Table>& Tables() {
  static std::vector<Table> tables;
  return tables;
}

}  // namespace

bool HookTables::Add(std::string_view table, Probe probe) {
  // A null probe is dropped here, so List can call each stored one unchecked.
  if (probe == nullptr) return true;
  for (const Table& t : Tables()) {
    if (t.name == table) return true;
  }
  Tables().push_back(Table{std::string(table), probe});
  return true;
}

std::vector<HookTables::Hook> HookTables::List() {
  std::vector<Hook> out;
  for (const Table& t : Tables()) {
    for (const Entry& e : t.probe()) {
      // Names are copied into owned strings, so a Hook does not depend on the probe's views.
      out.push_back(Hook{t.name + "." + std::string(e.name), e.set, std::string(e.filledLater)});
    }
  }
  return out;
}

std::vector<std::string> HookTables::Unfilled() {
  std::vector<std::string> out;
  for (Hook& h : List()) {
    if (!h.set && h.filledLater.empty()) out.push_back(std::move(h.name));
  }
  return out;
}

}  // namespace pf
