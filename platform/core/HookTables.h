#pragma once
// The one list of the program's hook tables: the tables through which a lower floor calls a
// higher one. Each table adds itself at static initialisation with a probe that reports, for
// each of its entries, whether it is set and, for an entry that a later subsystem fills,
// which one. A check of the start-up wiring asks Unfilled() for the entries that are neither
// set nor filled later.
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class HookTables {
 public:
  struct Entry {
    std::string_view name;
    bool set = false;
    // The subsystem that fills the entry once it is built; empty: start-up fills it.
    std::string_view filledLater = {};
  };
  using Probe = std::vector<Entry> (*)();

  // One state of one entry, named "Table.Entry".
  struct Hook {
    std::string name;
    bool set = false;
    std::string filledLater;
  };

  // Adds a table (safe during static initialisation). Returns true, so a namespace-scope
  // constant can hold the call; a second table of the same name is ignored.
  static bool Add(std::string_view table, Probe probe);
  // Every entry of every table, tables in the order they were added.
  static std::vector<Hook> List();
  // The names of the entries that are unset and not filled later.
  static std::vector<std::string> Unfilled();
};

}  // namespace pf
