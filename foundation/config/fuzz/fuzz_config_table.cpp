// A configuration table's text read into rows through the table parser and the strict mapper,
// checked against the same rows read from the tree parser's tree: both must take or refuse
// the text alike, and map each row alike (the same error text, the same fields).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/config/ConfigDocument.h"
#include "foundation/config/ConfigJson.h"
#include "foundation/config/ConfigValue.h"
#include "foundation/config/HeroConfig.h"
#include "foundation/config/TeamConfig.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

template <class J>
std::optional<J> Member(const J& row, const char* name) {
  if constexpr (std::is_same_v<J, hm::ConfigJson>) {
    auto it = row.find(name);
    if (it == row.end()) return std::nullopt;
    return *it;
  } else {
    return row.Find(name);
  }
}

// One row as text: the mapping's outcome and, when it maps, the fields that show it.
template <class Row, class J>
std::string Mapped(const J& row) {
  const hm::ConfigJson null;
  const std::optional<J> value = row.is_object() ? Member(row, "value") : std::nullopt;
  Row record;
  std::string error;
  bool ok = false;
  if (value) {
    ok = hm::MapConfigRow(*value, record, error);
  } else {
    ok = hm::MapConfigRow(null, record, error);
  }
  if (!ok) return "refused: " + error;
  return std::to_string(record.id) + "|" + record.name;
}

std::string Rows(const hm::ConfigJson& rows) {
  std::string out;
  for (const auto& row : rows) out += Mapped<hm::TeamConfig>(row) + "\n" + Mapped<hm::HeroConfig>(row) + "\n";
  return out;
}

std::string Rows(const hm::ConfigValue& rows) {
  std::string out;
  rows.ForEachElement([&](const hm::ConfigValue& row) {
    out += Mapped<hm::TeamConfig>(row) + "\n" + Mapped<hm::HeroConfig>(row) + "\n";
    return true;
  });
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static hm::ConfigDocument document;
  const bool parsed = document.Parse(text);
  const hm::ConfigJson tree = hm::ConfigJson::parse(text, nullptr, false);
  Check(parsed == !tree.is_discarded());
  if (!parsed) return 0;
  const hm::ConfigValue root = document.Root();
  Check(root.Tree() == tree);
  const std::optional<hm::ConfigValue> rows = root.is_object() ? root.Find("rows") : std::nullopt;
  auto treeRows = tree.is_object() ? tree.find("rows") : tree.end();
  Check(rows.has_value() == (treeRows != tree.end()));
  if (!rows || !rows->is_array()) return 0;
  Check(Rows(*rows) == Rows(*treeRows));
  return 0;
}
