#pragma once
// Parses a configuration table's text for its rows: with simdjson, and with the tree parser
// for the texts simdjson refuses but the tree parser takes (integers beyond 64 bits, which
// the tree reads as floats, and nesting deeper than simdjson's limit). A UTF-8 byte order
// mark at the start is skipped and the text ends at a NUL byte, as with the tree parser. One document is reused for
// table after table; its root lives until the next Parse.
#include <string_view>

#include <simdjson.h>

#include "foundation/config/ConfigJson.h"
#include "foundation/config/ConfigValue.h"

namespace hm {

class ConfigDocument {
 public:
  // False when the text is not JSON.
  bool Parse(std::string_view text);
  ConfigValue Root() const { return m_bTree ? ConfigValue(m_kTree) : ConfigValue(m_kRoot); }
  // Drops the parsed document and the parser's buffers.
  void Release();

 private:
  simdjson::dom::parser m_kParser;
  simdjson::dom::element m_kRoot;
  ConfigJson m_kTree;
  bool m_bTree = false;
};

}  // namespace hm
