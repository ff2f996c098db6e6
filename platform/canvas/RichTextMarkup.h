#pragma once
// The inline markup of rich text labels, parsed into visible characters with their styles and
// the links they belong to. Tags:
//   <b> <i> <u> <s>                    bold, italic, underline, strikethrough
//   <color=#RRGGBB(AA)> <color="red">  colour (hex, quoted or not, or a colour name); <#RRGGBB>
//                                      is short for it; the names are black, white, red, green,
//                                      blue, yellow, orange and purple
//   <size=40> <size=150%> <size=+4>    font size: absolute, relative to the enclosing size, or
//                                      added to it (a size below 0 counts as 0)
//   <link="id"> <link=id>              a clickable run of text with an id
// each closed by </name>. Tag names are case-insensitive. A tag that is malformed or unknown,
// one that is never closed, a closing tag without an open one and a link opened inside another
// link are shown as plain text; parsing never fails. A closing tag ends the innermost open tag
// of its name, so crossed tags (<b><i></b></i>) each end where they are closed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace pf {

// Bits of a font style.
enum class FontStyles : int { Normal = 0, Bold = 1, Italic = 2, Underline = 4, Strikethrough = 64 };
inline FontStyles operator|(FontStyles a, FontStyles b) { return FontStyles(int(a) | int(b)); }
inline bool HasStyle(FontStyles set, FontStyles bit) { return (int(set) & int(bit)) != 0; }

struct RichTextGlyph {
  char32_t codePoint = 0;  // "\n" breaks the line
  float fontSize = 0;
  FontStyles fontStyle = FontStyles::Normal;
  Color color;
  int link = -1;  // index into the links, -1 outside any
};

struct RichTextLinkInfo {
  std::string id;
  std::string text;  // its visible characters
  int firstCharacter = 0;
  int characterCount = 0;
};

struct RichTextParse {
  std::string visibleText;  // UTF-8, without the markup
  std::vector<RichTextGlyph> glyphs;
  std::vector<RichTextLinkInfo> links;
};

class RichTextMarkup {
 public:
  // What characters outside every tag look like.
  struct Base {
    float fontSize = 36;
    FontStyles fontStyle = FontStyles::Normal;
    Color color = Color::white();
  };
  // Malformed UTF-8 bytes become U+FFFD.
  static RichTextParse Parse(std::string_view text, const Base& base);
};

}  // namespace pf
