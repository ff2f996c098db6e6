/*
 * Turns text entries such as "int|Level|3" into calls on the node's animator. ApplyConfig walks
 * the entries in order and gives each to ApplyParam, which splits it, checks its type and part
 * count, and then sets one parameter. A rejected entry ends only its own ApplyParam call, so the
 * rest still run.
 */
#include "ui/adapt/AnimatorAdapt.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "foundation/utility/UT_Helper.h"
#include "platform/core/Log.h"

namespace hm {
namespace {

// Keeps empty parts, so "int||3" gives three parts and even an empty text gives one; parts[0]
// therefore exists for every caller. The parts are views into s and are valid only as long as its
// text is.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Surrounding white space is cut before the comparison, so " True " reads as true, while "1" or a
// blank text gives no value.
std::optional<bool> ParseBool(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  const size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return std::nullopt;
  const std::string word = Lower(s.substr(b, s.find_last_not_of(kSpace) - b + 1));
  if (word == "true") return true;
  if (word == "false") return false;
  return std::nullopt;
}

}  // namespace

void AnimatorAdapt::RegisterType() { RegisterAdapter<AnimatorAdapt>("AnimatorAdapt"); }

void AnimatorAdapt::ApplyConfig(const AnimatorAdaptConfig& config) {
  pf::Animator* animator = Adapted("AnimatorAdapt");
  if (!animator) return;
  for (const std::string& entry : config.animParams) ApplyParam(*animator, entry);
  if (!config.animName.empty()) animator->Play(config.animName);
}

void AnimatorAdapt::CopyProperty(AnimatorAdaptConfig&) {}

void AnimatorAdapt::ApplyParam(pf::Animator& animator, std::string_view entry) {
  const std::vector<std::string_view> parts = Split(entry, '|');
  const std::string type = Lower(parts[0]);
  const bool trigger = type == "trigger";
  const bool valued = type == "int" || type == "float" || type == "bool";
  // An unknown word with no separator after it is not reported here; it falls through to the part
  // count check and gets that warning instead.
  if (!trigger && !valued && parts.size() >= 2) {
    pf::Log::Error(pf::Cat("不支持的类型：", type));
    return;
  }
  // "trigger|Jump" passes with two parts, while "int|Level" is skipped because it needs three.
  // Parts beyond those needed are ignored.
  if (parts.size() < (valued ? 3u : 2u)) {
    pf::Log::Warning(pf::Cat("[AnimatorAdapt] Entry '", entry, "' lacks parts; skipped."));
    return;
  }
  const std::string name(parts[1]);
  if (trigger) {
    animator.SetTrigger(name);
  } else if (type == "int") {
    if (auto v = UT_Helper::TryParseInt(parts[2])) animator.SetInteger(name, *v);
  } else if (type == "float") {
    if (auto v = UT_Helper::TryParseFloat(parts[2])) animator.SetFloat(name, *v);
  } else if (auto v = ParseBool(parts[2])) {
    animator.SetBool(name, *v);
  }
}

}  // namespace hm
