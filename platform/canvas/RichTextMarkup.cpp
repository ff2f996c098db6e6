/*
 * Turns marked-up text into styled glyphs, the plain visible text and a list of links. Tokenize
 * cuts the text into runs and tags, Match pairs the tags and marks the rest as literal, and Parse
 * then walks the tokens once with a list of the tags in force. Tokens refer to the source text by
 * byte offsets and to each other by index, so the token list must keep its order after Match.
 * Markup that is not understood is not an error: it stays in the text as written.
 */
#include "platform/canvas/RichTextMarkup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/core/Codec.h"

namespace pf {
namespace {

enum class Kind { Text, Open, Close };
enum class Tag { Bold, Italic, Underline, Strike, Color, Size, Link };

struct SizeSpec {
  enum class Mode { Absolute, Percent, Add } mode = Mode::Absolute;
  float value = 0;
  // A result below 0 becomes 0. With an enclosing size of 36, 50 percent gives 18, an added 4
  // gives 40 and an added -50 gives 0.
  float Resolve(float enclosing) const {
    float v = mode == Mode::Absolute ? value : mode == Mode::Percent ? enclosing * value / 100.0f : enclosing + value;
    return std::max(0.0f, v);
  }
};

struct Token {
  Kind kind = Kind::Text;
  Tag tag = Tag::Bold;
  size_t begin = 0, end = 0;  // bytes of the token in the text
  Color color;
  SizeSpec size;
  std::string linkId;
  bool literal = false;  // a tag shown as text
  size_t pair = 0;       // the matching open or close token
};

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, hence the unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<Tag> TagNamed(std::string_view name) {
  const std::string n = Lower(name);
  if (n == "b") return Tag::Bold;
  if (n == "i") return Tag::Italic;
  if (n == "u") return Tag::Underline;
  if (n == "s") return Tag::Strike;
  if (n == "color") return Tag::Color;
  if (n == "size") return Tag::Size;
  if (n == "link") return Tag::Link;
  return std::nullopt;
}

bool ParseColor(std::string_view v, Color& out) {
  if (!v.empty() && v[0] == '#') return Color::TryParseHtml(std::string(v).c_str(), out);
  static const std::pair<const char*, Color> kNames[] = {
      {"black", Color(0, 0, 0)},      {"white", Color(1, 1, 1)},     {"red", Color(1, 0, 0)},
      {"green", Color(0, 1, 0)},      {"blue", Color(0, 0, 1)},      {"yellow", Color(1, 1, 0)},
      {"orange", Color(1, 0.5f, 0)},  {"purple", Color(0.627451f, 0.1254902f, 0.9411765f)},
  };
  const std::string n = Lower(v);
  for (const auto& [name, c] : kNames) {
    if (n == name) {
      out = c;
      return true;
    }
  }
  return false;
}

bool ParseSize(std::string_view v, SizeSpec& out) {
  SizeSpec s;
  // A sign makes the size relative: "+10" and "-4" add to the enclosing size, "24" and "24px" set
  // it, and "150%" scales it. A sign together with a percent is refused.
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) s.mode = SizeSpec::Mode::Add;
  if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "px") v.remove_suffix(2);
  else if (!v.empty() && v.back() == '%') {
    if (s.mode == SizeSpec::Mode::Add) return false;
    s.mode = SizeSpec::Mode::Percent;
    v.remove_suffix(1);
  }
  // from_chars accepts a leading minus but no plus.
  if (!v.empty() && v[0] == '+') v.remove_prefix(1);
  if (v.empty()) return false;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), s.value);
  // The whole value must be a finite number: "12abc" stops early, and from_chars also reads "inf"
  // and "nan".
  if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(s.value)) return false;
  if (s.mode != SizeSpec::Mode::Add && s.value < 0) return false;
  out = s;
  return true;
}

// The body between '<' and '>'. False when it is no tag of ours.
bool ParseTag(std::string_view body, Token& t) {
  if (body.empty()) return false;
  if (body[0] == '/') {
    auto tag = TagNamed(body.substr(1));
    if (!tag) return false;
    t.kind = Kind::Close;
    t.tag = *tag;
    return true;
  }
  if (body[0] == '#') {
    t.kind = Kind::Open;
    t.tag = Tag::Color;
    return ParseColor(body, t.color);
  }
  const size_t eq = body.find('=');
  auto tag = TagNamed(body.substr(0, eq));
  if (!tag) return false;
  t.kind = Kind::Open;
  t.tag = *tag;
  const bool takesValue = *tag == Tag::Color || *tag == Tag::Size || *tag == Tag::Link;
  // Tags without a value refuse one, so "b=1" stays text.
  if (!takesValue) return eq == std::string_view::npos;
  if (eq == std::string_view::npos) return false;
  std::string_view value = body.substr(eq + 1);
  if (!value.empty() && value[0] == '"') {
    if (value.size() < 2 || value.back() != '"') return false;
    value = value.substr(1, value.size() - 2);
    if (value.find('"') != std::string_view::npos) return false;
  } else if (value.empty() || value.find_first_of("\" \t\r\n") != std::string_view::npos) {
    // An unquoted value cannot be empty or hold quotes, blanks or line breaks.
    return false;
  }
  switch (*tag) {
    case Tag::Color: return ParseColor(value, t.color);
    case Tag::Size: return ParseSize(value, t.size);
    default: t.linkId = std::string(value); return true;
  }
}

// Splits the text into runs of text and tags. A '<' that starts no tag is text; quoted values
// may hold '>' and '<'.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t textStart = 0;
  auto flush = [&](size_t upTo) {
    if (upTo > textStart) {
      Token t;
      t.begin = textStart;
      t.end = upTo;
      out.push_back(std::move(t));
    }
  };
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '<') {
      ++i;
      continue;
    }
    // Looks for the closing '>' outside quotes. Another '<' ends the search, so when "1 < 2" comes
    // before a tag, its '<' stays text and the tag is tried in its own right.
    size_t close = std::string_view::npos;
    bool quoted = false;
    for (size_t j = i + 1; j < s.size(); ++j) {
      if (s[j] == '"') quoted = !quoted;
      else if (!quoted && s[j] == '<') break;
      else if (!quoted && s[j] == '>') {
        close = j;
        break;
      }
    }
    // Made anew for each '<', since ParseTag can fill in part of it before it fails.
    Token t;
    if (close == std::string_view::npos || !ParseTag(s.substr(i + 1, close - i - 1), t)) {
      ++i;
      continue;
    }
    // The pending text goes out first, so the tokens stay in source order and cover the text
    // without gaps.
    flush(i);
    t.begin = i;
    t.end = close + 1;
    out.push_back(std::move(t));
    i = textStart = close + 1;
  }
  flush(s.size());
  return out;
}

// Pairs each closing tag with the innermost open tag of its name; what stays unpaired, and a
// link opened inside another, becomes text.
void Match(std::vector<Token>& tokens) {
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind == Kind::Open) {
      const bool nestedLink = t.tag == Tag::Link && std::any_of(open.begin(), open.end(), [&](size_t o) {
                                return tokens[o].tag == Tag::Link;
                              });
      if (nestedLink) t.literal = true;
      else open.push_back(i);
    } else if (t.kind == Kind::Close) {
      // The search runs from the innermost tag but does not need the match to be there: for bold,
      // italic, end bold, end italic, both pairs are found although they overlap.
      auto it = std::find_if(open.rbegin(), open.rend(), [&](size_t o) { return tokens[o].tag == t.tag; });
      if (it == open.rend()) {
        t.literal = true;
        continue;
      }
      t.pair = *it;
      tokens[*it].pair = i;
      // base() of a reverse iterator points one past its element, so the step by next makes it
      // name the matched entry.
      open.erase(std::next(it).base());
    }
  }
  // Tags still open at the end never found a partner.
  for (size_t o : open) tokens[o].literal = true;
}

}  // namespace

RichTextParse RichTextMarkup::Parse(std::string_view text, const Base& base) {
  RichTextParse out;
  std::vector<Token> tokens = Tokenize(text);
  Match(tokens);

  struct Active {
    size_t token;
    float size = 0;  // resolved, for size tags
    int link = -1;   // index into the links, for link tags
  };
  std::vector<Active> active;
  auto currentSize = [&] {
    for (auto it = active.rbegin(); it != active.rend(); ++it)
      if (tokens[it->token].tag == Tag::Size) return it->size;
    return base.fontSize;
  };
  auto style = [&] {
    RichTextGlyph g;
    g.fontSize = currentSize();
    g.fontStyle = base.fontStyle;
    g.color = base.color;
    // Goes in opening order, so that an inner colour overrides an outer one, while font styles add
    // up.
    for (const Active& a : active) {
      const Token& t = tokens[a.token];
      switch (t.tag) {
        case Tag::Bold: g.fontStyle = g.fontStyle | FontStyles::Bold; break;
        case Tag::Italic: g.fontStyle = g.fontStyle | FontStyles::Italic; break;
        case Tag::Underline: g.fontStyle = g.fontStyle | FontStyles::Underline; break;
        case Tag::Strike: g.fontStyle = g.fontStyle | FontStyles::Strikethrough; break;
        case Tag::Color: g.color = t.color; break;
        case Tag::Link: g.link = a.link; break;
        case Tag::Size: break;
      }
    }
    return g;
  };
  auto emit = [&](std::string_view run) {
    // Tags change only between tokens, so one look serves the whole run.
    const RichTextGlyph look = style();
    for (size_t pos = 0; pos < run.size();) {
      RichTextGlyph g = look;
      g.codePoint = Utf8Codec::Next(run, pos).value_or(Utf8Codec::kReplacement);
      Utf8Codec::Append(out.visibleText, g.codePoint);
      out.glyphs.push_back(g);
    }
  };

  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const std::string_view raw = text.substr(t.begin, t.end - t.begin);
    if (t.kind == Kind::Text || t.literal) {
      emit(raw);
    } else if (t.kind == Kind::Open) {
      Active a{i};
      // Resolved before the tag itself is active, so it builds on the size around it: from a base
      // of 36, 50 percent gives 18, and +4 inside that gives 22.
      if (t.tag == Tag::Size) a.size = t.size.Resolve(currentSize());
      if (t.tag == Tag::Link) {
        // The entry is made at the opening tag, so links are numbered in that order; the text and
        // count follow at the closing tag.
        a.link = static_cast<int>(out.links.size());
        RichTextLinkInfo link;
        link.id = t.linkId;
        link.firstCharacter = static_cast<int>(out.glyphs.size());
        out.links.push_back(std::move(link));
      }
      active.push_back(a);
    } else {
      // Found by its pair and not popped, since overlapping tags may close out of order.
      auto it = std::find_if(active.begin(), active.end(), [&](const Active& a) { return a.token == t.pair; });
      if (it == active.end()) continue;
      if (t.tag == Tag::Link) {
        RichTextLinkInfo& link = out.links[static_cast<size_t>(it->link)];
        link.characterCount = static_cast<int>(out.glyphs.size()) - link.firstCharacter;
        for (int c = 0; c < link.characterCount; ++c)
          Utf8Codec::Append(link.text, out.glyphs[static_cast<size_t>(link.firstCharacter + c)].codePoint);
      }
      active.erase(it);
    }
  }
  return out;
}

}  // namespace pf
