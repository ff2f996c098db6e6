/*
 * Converts text one code point at a time, leaving the UTF-8 byte work to pf::Utf8Codec. The
 * decoding paths go through Next, which turns a failed decode into the replacement character, so
 * bad input changes the text but is never reported to the caller.
 */
#include "foundation/bytes/Utf8.h"

#include "platform/core/Utf8Codec.h"

namespace hm {
namespace {

using pf::Utf8Codec;

void Append(std::string& out, uint32_t cp) { Utf8Codec::Append(out, cp); }

uint32_t Next(std::string_view s, size_t& i) {
  // The callers loop until i reaches the end, so the codec has to move i forward on a failed
  // decode too.
  return Utf8Codec::Next(s, i).value_or(Utf8Codec::kReplacement);
}

}  // namespace

std::string Utf8::FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t c = text[i];
    // The bound check comes first, so a high surrogate at the end falls to the replacement branch.
    // D83D DE00 joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      Append(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      Append(out, Utf8Codec::kReplacement);
    } else {
      Append(out, c);
    }
  }
  return out;
}

std::u16string Utf8::ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const uint32_t cp = Next(text, i);
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf8::Decode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t i = 0;
  while (i < text.size()) Append(out, Next(text, i));
  return out;
}

std::string Utf8::FromLatin1(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Latin-1 values equal their code points, so 0xE9 comes out as C3 A9.
  for (uint8_t b : bytes) Append(out, b);
  return out;
}

}  // namespace hm
