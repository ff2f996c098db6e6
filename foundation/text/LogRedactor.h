#pragma once
// Removes passwords, tokens, signatures and identity numbers from log text before any sink
// writes it.
#include <string>

namespace hm {

class LogRedactor {
 public:
  static constexpr const char* kMask = "***";

  // Masks the value of every secret-named key ("password=...", "\"token\":\"...\"",
  // "Authorization: Bearer ...") and every resident identity number in place.
  static void Redact(std::string& text);
  // Makes Redact the redactor of the process log (idempotent).
  static void Install();
};

}  // namespace hm
