// Decides whether a name is refused, testing its characters against ranges, the whole folded name
// against a set, and then the patterns, and stopping at the first hit. The constructor fills the
// three lists from streams; a bad pattern is skipped, while a bad range input leaves the range
// list unset. Shared lists are read under their mutexes, and ranges and patterns are copied out as
// shared pointers so the matching runs unlocked. The code unit width must be defined before
// pcre2.h is included, because it selects the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "foundation/text/InvalidNameList.h"

#include <pcre2.h>

#include <algorithm>

#include "foundation/text/TextFold.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"

namespace hm {
namespace {

// Caps the matching work PCRE2 may spend on one name, so a heavily backtracking pattern ends with
// an error code, which Matches treats as a hit.
constexpr uint32_t kMatchLimit = 1000000;

std::string LoadFailure(std::string_view what) {
  return pf::Cat("Load Invalid-Chars-Range failed: \"", what, "\"");
}

// Returns false so that callers can log, report and leave in one statement. The text is moved into
// `error` only after it has been logged.
bool Fail(std::string* error, std::string_view what) {
  std::string text = LoadFailure(what);
  pf::Log::Error(pf::Cat("[InvalidNameList.LoadFromReader] ", text));
  if (error) *error = std::move(text);
  return false;
}

// The view passed to `f` points into `line`, which the next read overwrites, so `f` must copy what
// it wants to keep.
template <typename F>
void ForEachLine(std::istream& in, F&& f) {
  std::string line;
  while (std::getline(in, line)) f(TextFold::Trim(line));
}

}  // namespace

std::string InvalidNameList::InvalidCharsRange::Range::ToString() const {
  std::string out = "(Low=";
  pf::Utf8Codec::Append(out, Low);
  out += ", High=";
  pf::Utf8Codec::Append(out, High);
  out += ")";
  return out;
}

// Builds the value digit by digit: "4E2D" goes 4, 78, 1250, 20013. Prefixes and spaces are
// refused, so "0x41" gives nothing.
std::optional<char16_t> InvalidNameList::InvalidCharsRange::GetCharValueFromString(std::string_view s) {
  uint32_t value = 0;
  for (char c : s) {
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
    // Checked after every digit, so the value stays below 0x10000 between steps and a long input
    // cannot wrap the 32-bit sum.
    if (value >= 0x10000) return std::nullopt;
  }
  return static_cast<char16_t>(value);
}

bool InvalidNameList::InvalidCharsRange::LoadFromStream(std::istream& input, std::string* error) {
  return LoadFromReader(input, error);
}

// Reads one "low-high" pair per line, in hexadecimal, skipping blank lines and those starting with
// '#'. An empty low side counts as 0, so "-1F" covers 0 to 0x1F. Only the line's ends are trimmed:
// "41 - 5A" fails on the inner space.
bool InvalidNameList::InvalidCharsRange::LoadFromReader(std::istream& reader, std::string* error) {
  auto list = std::make_shared<List>();
  list->reserve(20);
  std::string line;
  while (std::getline(reader, line)) {
    const std::string_view text = TextFold::Trim(line);
    if (text.empty() || text.front() == '#') continue;
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos || text.find('-', dash + 1) != std::string_view::npos) {
      return Fail(error, text);
    }
    const std::string_view lowText = text.substr(0, dash);
    const std::string_view highText = text.substr(dash + 1);
    const auto low = GetCharValueFromString(lowText);
    if (!low) return Fail(error, lowText);
    const auto high = GetCharValueFromString(highText);
    if (!high) return Fail(error, highText);
    if (*low > *high) return Fail(error, text);  // a reversed pair would cover one character
    list->push_back({*low, *high});
  }
  // Besides refusing an input without ranges, this keeps size() - 1 below from wrapping around.
  if (list->empty()) return Fail(error, "Empty list");
  std::sort(list->begin(), list->end());
  for (size_t i = list->size() - 1; i > 0; --i) {
    const Range& lower = (*list)[i - 1];
    const Range& upper = (*list)[i];
    // Once sorted, comparing neighbours is enough to prove the whole list disjoint, which InRange
    // needs. 41-5A with 5B-60 passes; 41-5A with 5A-60 shares 5A and fails.
    if (!(lower.High < upper.Low)) {
      return Fail(error, pf::Cat("Cross range (", lower.ToString(), " and ", upper.ToString(), ")"));
    }
  }
  // Only the swap is locked. Readers that already took the old list through Current finish on it.
  std::lock_guard lock(locker_);
  rangeList_ = std::move(list);
  return true;
}

std::shared_ptr<const InvalidNameList::InvalidCharsRange::List>
InvalidNameList::InvalidCharsRange::Current() const {
  std::lock_guard lock(locker_);
  return rangeList_;
}

// Binary search over sorted, disjoint ranges. With 10-1F, 30-39 and 41-5A, 0x3F lies above the
// middle range, then below the last one, and the search ends with false.
bool InvalidNameList::InvalidCharsRange::InRange(const List& list, char16_t ch) {
  size_t lo = 0;
  size_t hi = list.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (ch < list[mid].Low) {
      hi = mid;
    } else if (ch <= list[mid].High) {
      return true;
    } else {
      lo = mid + 1;
    }
  }
  return false;
}

bool InvalidNameList::InvalidCharsRange::IsInRange(char16_t ch) const {
  auto list = Current();
  return list && InRange(*list, ch);
}

bool InvalidNameList::InvalidCharsRange::IsInRange(std::string_view s) const {
  auto list = Current();
  if (!list) return false;
  // The callback returns false on a hit to stop the walk, hence the negation. A character above
  // U+FFFF is judged by its two surrogate units.
  return !pf::Utf8Codec::ForEachUtf16(s, [&](char16_t unit) { return !InRange(*list, unit); });
}

void InvalidNameList::InvalidCharsRange::TrimExcess() {
  std::lock_guard lock(locker_);
  // Builds an exactly sized copy instead of shrinking in place, since readers may still hold the
  // current list.
  if (rangeList_) rangeList_ = std::make_shared<const List>(rangeList_->begin(), rangeList_->end());
}

InvalidNameList::InvalidNameList(std::istream& entireWordMatchInput, std::istream& regexpMatchInput,
                                 std::istream& invalidCharsRangeInput) {
  ForEachLine(entireWordMatchInput, [this](std::string_view line) {
    if (!line.empty()) entireMatch_.insert(TextFold::FoldText(line));
  });
  ForEachLine(regexpMatchInput, [this](std::string_view line) {
    // Patterns are passed unfolded: lower-casing would turn \D into \d. PCRE2_CASELESS handles
    // case instead.
    if (!line.empty()) AddPattern(line);
  });
  invalidCharsRange_.LoadFromReader(invalidCharsRangeInput, &error_);
}

// Holds no lists, so it refuses no name. It is never deleted and so stays usable during static
// destruction.
const InvalidNameList& InvalidNameList::Null() {
  static const InvalidNameList* empty = new InvalidNameList();
  return *empty;
}

// Takes no lock because only the constructor calls it; a call after construction would need
// regexMutex_.
void InvalidNameList::AddPattern(std::string_view pattern) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(
      reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
      PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS | PCRE2_DOTALL | PCRE2_MATCH_INVALID_UTF, &code, &offset,
      nullptr);
  if (!compiled) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, sizeof message);
    error_ = pf::Cat("Bad pattern \"", pattern, "\" at ", offset, ": ", reinterpret_cast<char*>(message));
    pf::Log::Error(pf::Cat("[InvalidNameList] ", error_));
    return;
  }
  regexList_.emplace_back(compiled, pcre2_code_free);
}

// Finds the pattern anywhere in the name unless the pattern anchors itself. Match data and context
// are created per call, so threads can share one compiled pattern.
bool InvalidNameList::Matches(const Pattern& pattern, std::string_view subject) const {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(pattern.get(), nullptr), pcre2_match_data_free);
  std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
      pcre2_match_context_create(nullptr), pcre2_match_context_free);
  // Failed allocations refuse the name, as an unfinished match does.
  if (!data || !context) return true;
  pcre2_set_match_limit(context.get(), kMatchLimit);
  const int rc = pcre2_match(pattern.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                             subject.size(), 0, 0, data.get(), context.get());
  if (rc >= 0) return true;
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  // A pattern that cannot finish on this name refuses the name.
  pf::Log::Warning(pf::Cat("[InvalidNameList.Contains] Pattern match failed: ", rc));
  return true;
}

bool InvalidNameList::Contains(std::string_view s) const {
  // Tested on the name as given, before folding: a range 41-5A refuses "A" but not "a".
  if (invalidCharsRange_.IsInRange(s)) return true;
  const std::string lower = TextFold::FoldText(s);
  {
    std::lock_guard lock(entireMutex_);
    if (entireMatch_.count(lower) != 0) return true;
  }
  std::vector<Pattern> patterns;
  {
    std::lock_guard lock(regexMutex_);
    // Copies shared pointers, not compiled patterns, so the lock is not held during slow matching.
    patterns = regexList_;
  }
  for (const auto& p : patterns) {
    if (Matches(p, lower)) return true;
  }
  return false;
}

void InvalidNameList::TrimExcess() {
  invalidCharsRange_.TrimExcess();
  std::lock_guard lock(regexMutex_);
  regexList_.shrink_to_fit();
}

}  // namespace hm
