#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/core/TextHash.h"

namespace pf {
namespace {

TEST(TextHashTest, KnownValues) {
  struct Case {
    std::string text;
    int hash;
  };
  const Case cases[] = {
      {"abc", 1099313834},
      {"path_find", -1645199417},
      {"", 371857150},
      {"", static_cast<int>(5381u + 5381u * 1566083941u)},
      {"\xC3\xA9", 372029253},                      // U+00E9: one unit
      {"\xF0\x9F\x98\x80", 1126268081},              // U+1F600: a surrogate pair, one unit per stream
      {"a\xF0\x9F\x98\x80" "b", -909217562},
      {"UI/Root/\xE6\x8C\x89\xE9\x92\xAE", -1383378979},
      {"\xFF", 372001873},                            // a malformed byte hashes as U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(TextHash(c.text), c.hash) << c.text;
  // Stops at the first code unit 0.
  EXPECT_EQ(TextHash(std::string_view("abc\0def", 7)), TextHash("abc"));
  EXPECT_EQ(TextHash(std::string("abc\0def", 7)), 1099313834);
  // Non-ASCII text hashes its UTF-16 units: one unit for U+00E9, a surrogate pair for U+1F600.
  EXPECT_NE(TextHash("\xC3\xA9"), TextHash("\xC3"));
  EXPECT_NE(TextHash("\xF0\x9F\x98\x80"), TextHash("\xEF\xBF\xBD"));
  // Code units, not bytes: a two-byte character differs from its bytes read as Latin-1.
  EXPECT_NE(TextHash("\xc3\xa9"), TextHash("\xc3\x83\xc2\xa9"));
}

}  // namespace
}  // namespace pf
