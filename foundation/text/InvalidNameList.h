#pragma once
// Name validator over three lists: whole names, patterns (case-insensitive, dot matches line
// breaks) and ranges of forbidden UTF-16 characters.
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace hm {

class InvalidNameList {
 public:
  class InvalidCharsRange {
   public:
    struct Range {
      char16_t Low = 0;
      char16_t High = 0;
      bool IsInRange(char16_t ch) const { return Low <= ch && ch <= High; }
      // "(Low={0}, High={1})" with both bounds as characters.
      std::string ToString() const;
      bool operator<(const Range& o) const { return Low != o.Low ? Low < o.Low : High < o.High; }
    };

    // Replaces the list only when the whole input is valid; otherwise logs, keeps the old list
    // and returns false with the error text in `error` (when given).
    bool LoadFromStream(std::istream& input, std::string* error = nullptr);
    bool LoadFromReader(std::istream& reader, std::string* error = nullptr);
    // True when any UTF-16 unit of the UTF-8 text lies in a range.
    bool IsInRange(std::string_view s) const;
    bool IsInRange(char16_t ch) const;
    // Hexadecimal digits to a character; "" is 0. Nothing for other characters or 0x10000 and up.
    static std::optional<char16_t> GetCharValueFromString(std::string_view s);
    void TrimExcess();

   private:
    using List = std::vector<Range>;
    static bool InRange(const List& list, char16_t ch);
    std::shared_ptr<const List> Current() const;

    mutable std::mutex locker_;
    std::shared_ptr<const List> rangeList_;
  };

  InvalidNameList() = default;
  // A failed list is logged; `Error` then holds its text.
  InvalidNameList(std::istream& entireWordMatchInput, std::istream& regexpMatchInput,
                  std::istream& invalidCharsRangeInput);
  InvalidNameList(const InvalidNameList&) = delete;
  InvalidNameList& operator=(const InvalidNameList&) = delete;

  static const InvalidNameList& Null();

  // True when the name is not allowed.
  bool Contains(std::string_view s) const;
  void TrimExcess();
  const std::string& Error() const { return error_; }

 private:
  using Pattern = std::shared_ptr<pcre2_real_code_8>;
  void AddPattern(std::string_view pattern);
  bool Matches(const Pattern& pattern, std::string_view subject) const;

  InvalidCharsRange invalidCharsRange_;
  mutable std::mutex entireMutex_;
  std::set<std::string, std::less<>> entireMatch_;
  mutable std::mutex regexMutex_;
  std::vector<Pattern> regexList_;
  std::string error_;
};

}  // namespace hm
