#include "foundation/config/ConfigDocument.h"

namespace hm {

bool ConfigDocument::Parse(std::string_view text) {
  m_kTree = nullptr;
  m_bTree = false;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The tree parser ends the text at a NUL byte (one inside a text is an error either way).
  text = text.substr(0, text.find('\0'));
  const simdjson::error_code error = m_kParser.parse(text.data(), text.size()).get(m_kRoot);
  if (!error) return true;
  if (error != simdjson::NUMBER_ERROR && error != simdjson::DEPTH_ERROR)
    return false;
  m_kTree = ConfigJson::parse(text, nullptr, false);
  if (m_kTree.is_discarded()) {
    m_kTree = nullptr;
    return false;
  }
  m_bTree = true;
  return true;
}

void ConfigDocument::Release() {
  m_kParser = simdjson::dom::parser();
  m_kRoot = simdjson::dom::element();
  m_kTree = nullptr;
  m_bTree = false;
}

}  // namespace hm
