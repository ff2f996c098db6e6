/*
 * Turns the command line into a ClientOptions value, reading options left to right as name and
 * value pairs. Parsing stops at the first bad argument, leaving a message in "error" and returning
 * nothing. Rules that span several options are checked after the loop, so their order does not
 * matter.
 */
#include "app/ClientOptions.h"

#include <charconv>
#include <cmath>

namespace hm {
namespace {
// The whole text must be used, so "1.5s" fails; "inf" and "nan" do parse and are refused by the
// finite test.
bool ToDouble(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}
}  // namespace

const char* ClientOptions::Usage() {
  return "usage: hexmarch [--content DIR]... [--data DIR] [--settings FILE] [--input FILE]\n"
         "                [--until PROCEDURE|input] [--max-seconds N] [--fixed-dt S] [--set Name=Value]...\n"
         "                [--trace troops]\n";
}

std::optional<ClientOptions> ClientOptions::Parse(const std::vector<std::string>& args, std::string& error) {
  ClientOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    // Runs before the name is known, so a lone unknown option at the end lands here too and the
    // message names both causes.
    if (i + 1 >= args.size()) {
      error = "missing value or unknown option: " + a;
      return std::nullopt;
    }
    // Taken as it stands, even if it looks like an option: "--data --input" names a folder
    // "--input".
    const std::string& v = args[++i];
    double number = 0;
    if (a == "--content") {
      o.contentRoots.emplace_back(v);
    } else if (a == "--data") {
      o.dataFolder = v;
    } else if (a == "--settings") {
      o.settingsFile = v;
    } else if (a == "--input") {
      o.inputFile = v;
    } else if (a == "--until") {
      o.until = v;
    } else if (a == "--trace") {
      if (v != kTraceTroops) {
        error = "--trace knows only troops: " + v;
        return std::nullopt;
      }
      o.traces.push_back(v);
    } else if (a == "--set") {
      o.overrides.push_back(v);
    } else if (a == "--max-seconds") {
      if (!ToDouble(v, number) || number <= 0) {
        error = "--max-seconds needs a positive number: " + v;
        return std::nullopt;
      }
      o.maxSeconds = number;
    } else if (a == "--fixed-dt") {
      // Zero is refused because ClientApp reads it as no fixed step; 1 is still accepted.
      if (!ToDouble(v, number) || number <= 0 || number > 1) {
        error = "--fixed-dt needs seconds in (0, 1]: " + v;
        return std::nullopt;
      }
      o.fixedDt = static_cast<float>(number);
    } else {
      error = "unknown option: " + a;
      return std::nullopt;
    }
  }
  if (o.until == kUntilInput && o.inputFile.empty()) {
    error = "--until input needs --input FILE";
    return std::nullopt;
  }
  // The default applies only when no root was given; it is not added to given ones.
  if (o.contentRoots.empty()) o.contentRoots.emplace_back("content");
  return o;
}

bool ClientOptions::Traces(const std::string& name) const {
  for (const auto& t : traces) {
    if (t == name) return true;
  }
  return false;
}

}  // namespace hm
