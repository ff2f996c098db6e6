// Masks secrets in log text by running a fixed list of PCRE2 patterns over one string, in table
// order, so a later rule sees what an earlier one left. The patterns are compiled on first use and
// shared by later calls. If matching ends in an error, the whole text becomes the mask.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "foundation/text/LogRedactor.h"

#include <pcre2.h>

#include <array>
#include <cstdio>
#include <memory>

#include "platform/core/Log.h"

namespace hm {
namespace {

// The replacement puts back group 1, the key or the credential scheme, and masks what follows; the
// identity number rule has no group, so the full number goes.
struct Rule {
  const char* pattern;
  const char* replacement;
};

// Secret-named keys with ':' or '=' and a quoted or bare value; bearer credentials; resident
// identity numbers (region, birth date, sequence, check character).
constexpr std::array<Rule, 3> kRules = {{
    {R"((\b\w*?(?:password|passwd|pwd|token|signature|sign|secret|id_?card|id_?number|id_?no)\b["']?\s*[:=]\s*)(?:"(?:[^"\\]|\\.)*"|'[^']*'|[^\s&,;}\]"']+))",
     "${1}***"},
    {R"(\b(bearer|basic)\s+[A-Za-z0-9._~+/=-]+)", "${1} ***"},
    {R"((?<![0-9A-Za-z])[1-9]\d{5}(?:18|19|20)\d{2}(?:0[1-9]|1[0-2])(?:0[1-9]|[12]\d|3[01])\d{3}[\dXx](?![0-9A-Za-z]))",
     "***"},
}};

class Compiled {
 public:
  Compiled() {
    for (size_t i = 0; i < kRules.size(); ++i) {
      int code = 0;
      PCRE2_SIZE offset = 0;
      // PCRE2_MATCH_INVALID_UTF lets a message with malformed bytes still be searched; with
      // PCRE2_UTF alone it would end in an error, and Apply would mask the entire message.
      codes_[i] = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kRules[i].pattern), PCRE2_ZERO_TERMINATED,
                                PCRE2_CASELESS | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &code, &offset,
                                nullptr);
      if (!codes_[i]) std::fprintf(stderr, "log redaction rule %zu does not compile (%d)\n", i, code);
    }
  }
  ~Compiled() {
    for (auto* c : codes_) pcre2_code_free(c);
  }
  pcre2_code* code(size_t i) const { return codes_[i]; }

 private:
  std::array<pcre2_code*, kRules.size()> codes_{};
};

const Compiled& Rules() {
  // Held by pointer and not deleted, so text logged while static objects are being destroyed still
  // finds the compiled rules.
  static const Compiled* rules = new Compiled();
  return *rules;
}

// Applies one rule; the text is left as it is when the rule does not apply.
void Apply(pcre2_code* code, const char* replacement, std::string& text) {
  if (!code) return;
  // A mask can be longer than its value: "pwd=x" grows from 5 to 7 bytes. PCRE2 also needs room
  // for a closing zero.
  std::string out(text.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = out.size();
    const int rc = pcre2_substitute(
        code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_EXTENDED, nullptr,
        nullptr, reinterpret_cast<PCRE2_SPTR>(replacement), PCRE2_ZERO_TERMINATED,
        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    // PCRE2_SUBSTITUTE_OVERFLOW_LENGTH has put the needed size, closing zero included, in length,
    // so the second attempt fits.
    if (rc == PCRE2_ERROR_NOMEMORY) {
      out.resize(length);
      continue;
    }
    // rc counts the replacements, and length now leaves out the closing zero. With rc 0 the text
    // stays untouched.
    if (rc > 0) {
      out.resize(length);
      text.swap(out);
    } else if (rc < 0) {
      text = LogRedactor::kMask;  // never pass on text that could not be checked
    }
    return;
  }
}

}  // namespace

void LogRedactor::Redact(std::string& text) {
  const Compiled& rules = Rules();
  for (size_t i = 0; i < kRules.size(); ++i) Apply(rules.code(i), kRules[i].replacement, text);
}

void LogRedactor::Install() { pf::Log::SetRedactor(&LogRedactor::Redact); }

}  // namespace hm
