/*
 * Converts text between UTF-8, UTF-16 and Latin-1, and bytes to and from Base64. Next is the
 * single lenient decoder: Sanitize, NextOrByte and ForEachUtf16 build on it, so they agree on how
 * many bytes a malformed sequence consumes. Append is the single encoder and replaces what UTF-8
 * cannot hold. IsValid repeats the same acceptance rules with byte ranges, without building code
 * points, and lets Sanitize return early.
 */
#include "platform/core/Codec.h"

#include <array>

namespace pf {

std::optional<char32_t> Utf8Codec::Next(std::string_view s, size_t& pos) {
  // The cast keeps bytes from 0x80 up positive where char is signed. pos must be below s.size(),
  // as the first byte is read unchecked.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  size_t len = 0;
  char32_t c = 0;
  // The smallest code point that needs this length; anything lower is an overlong form. C0 80
  // decodes to 0, below 0x80, and is refused.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  }
  // A len of 0 means a stray continuation byte or a lead from F8 up. Comparing with the bytes left
  // keeps the loop below inside s.
  if (len == 0 || len > s.size() - pos) {
    ++pos;
    return std::nullopt;
  }
  for (size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      // Stepping over the lead alone lets the next call look at the offending byte afresh: E2 41
      // gives one error, then 'A'.
      ++pos;
      return std::nullopt;
    }
    // Each continuation adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += len;
  return c;
}

char32_t Utf8Codec::NextOrByte(std::string_view s, size_t& pos) {
  // Saved first because Next moves pos. A lone FF comes back as 0x1100FF.
  const unsigned char b0 = static_cast<unsigned char>(s[pos]);
  return Next(s, pos).value_or(kByteBase + b0);
}

void Utf8Codec::Append(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool Utf8Codec::IsValid(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead fixes the length and the range of the second byte (which rules out overlong
    // forms, surrogates and code points past U+10FFFF); later bytes are plain continuations.
    size_t len = 0;
    // The narrowed bounds below follow from the code point limits: E0 9F BF would be 0x7FF, which
    // fits in two bytes, so E0 needs at least A0.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    // Must come before p[i + 1] is read; a sequence cut off by the end of the text is invalid.
    if (n - i < len) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    }
    i += len;
  }
  return true;
}

std::string Utf8Codec::Sanitize(std::string_view s) {
  if (IsValid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  size_t pos = 0;
  while (pos < s.size()) Append(out, Next(s, pos).value_or(kReplacement));
  return out;
}

std::string Utf8Codec::Sanitize(std::span<const uint8_t> bytes) {
  return Sanitize(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::u16string Utf8Codec::ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough for the whole result: a byte yields at most one unit, and a four-byte sequence yields
  // two.
  out.reserve(s.size());
  ForEachUtf16(s, [&](char16_t unit) {
    out.push_back(unit);
    return true;
  });
  return out;
}

std::string Utf8Codec::FromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      Append(out, 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      Append(out, c);  // a lone surrogate becomes U+FFFD
    }
  }
  return out;
}

std::string Utf8Codec::FromLatin1(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Latin-1 values equal their code points, so E9 becomes the two bytes C3 A9.
  for (uint8_t b : bytes) Append(out, b);
  return out;
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotBase64 = -1;

constexpr std::array<int8_t, 256> MakeValues() {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = kNotBase64;
  // Inverts kAlphabet at compile time, so Decode needs one lookup per character; '=' keeps
  // kNotBase64.
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return values;
}

constexpr std::array<int8_t, 256> kValues = MakeValues();

bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

std::string Base64Codec::Encode(std::span<const uint8_t> data) {
  const size_t size = data.size();
  std::string out;
  // Rounds up to whole groups of three: 4 bytes reserve 8 characters.
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < size; i += 3) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes may remain. One byte fills two characters, the second padded with four zero
  // bits, so 4D becomes "TQ==".
  if (i + 1 == size) {
    const uint32_t v = uint32_t{data[i]} << 16;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == size) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string Base64Codec::Encode(std::string_view bytes) {
  return Encode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::string> Base64Codec::Decode(std::string_view text, Spaces spaces) {
  std::string kept;
  if (spaces == Spaces::Skip) {
    kept.reserve(text.size());
    for (char c : text) {
      if (!IsSpace(c)) kept += c;
    }
    // text now views kept, which is why kept is declared outside this block.
    text = kept;
  }
  if (text.size() % 4 != 0) return std::nullopt;
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') ++pad;
  // Tested only after one '=' was found, when the length is at least 4, so the index cannot wrap.
  if (pad == 1 && text[text.size() - 2] == '=') ++pad;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    // Padding counts only in the last group; an '=' elsewhere reaches the table and is refused.
    const size_t padHere = i + 4 == text.size() ? pad : 0;
    uint32_t v = 0;
    for (size_t k = 0; k < 4; ++k) {
      // Padded places add zero bits to keep the shifts aligned: "TQ==" gives v = 0x4D0000, of
      // which only the top byte is written.
      const int8_t d = k < 4 - padHere ? kValues[static_cast<unsigned char>(text[i + k])] : 0;
      if (d == kNotBase64) return std::nullopt;
      v = (v << 6) | static_cast<uint32_t>(d);
    }
    out += static_cast<char>(v >> 16);
    if (padHere < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (padHere < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

}  // namespace pf
