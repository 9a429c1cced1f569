#include "resource/bk_xml_resource.h"

#include <cctype>
#include <cstring>
#include <string>

#include "resource/bk_res_loader.h"
#include "tinyxml.h"

namespace resource {

namespace {

// Real string, skin and style files nest two or three elements deep.
// TinyXML parses each level one call deeper; this many levels take a few
// dozen kilobytes of stack.
constexpr int kMaxDepth = 256;

// Real elements have a dozen attributes at most. TinyXML compares each new
// attribute's name with all that came before in its element, so that the
// time of a parse grows with the square of their number: a megabyte of
// attributes of one element takes it some twenty seconds.
constexpr int kMaxAttributes = 256;

// TinyXML steps over a UTF-8 sequence by the length its lead byte announces,
// up to four bytes, even past the text's terminating zero. Zero bytes
// appended to the text keep every such step inside the buffer.
constexpr size_t kPadding = 4;

// What follows decides, in one pass and without memory of its own, how deep
// TinyXML's recursive descent would go on a text, and how many attributes
// it would read for one element. It replays how the parser in UTF-8 mode
// moves through the text, step for step, and keeps only the number of
// elements open: a replay that stepped differently could miss an element
// that TinyXML opens. So a UTF-8 lead byte or a numeric character
// reference that makes the parser jump over a closing tag or a quote makes
// the replay jump too. Where the parser stops with an error, the replay
// stops as well: nothing after that point is parsed. Every function takes
// the position in a zero-terminated text and gives the position after what
// it read, or null where the parser fails.

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r'; }

// Bytes from 127 up count as letters.
bool IsNameStart(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return (byte >= 127 || std::isalpha(byte)) || c == '_';
}
bool IsNameChar(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return (byte >= 127 || std::isalnum(byte)) || c == '_' || c == '-' || c == '.' || c == ':';
}

bool StartsWith(const char* p, const char* prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

// Letters of the ASCII range compare without regard to case.
bool StartsWithNoCase(const char* p, const char* prefix) {
  for (; *prefix; ++p, ++prefix) {
    const unsigned char a = static_cast<unsigned char>(*p);
    const unsigned char b = static_cast<unsigned char>(*prefix);
    if (!a || (a < 128 ? std::tolower(a) : a) != std::tolower(b)) return false;
  }
  return true;
}

// White space and the three-byte sequences the parser skips as byte-order
// marks.
const char* SkipSpace(const char* p) {
  for (;;) {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    if (u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
      p += 3;
    } else if (*p && IsSpace(*p)) {
      ++p;
    } else {
      return p;
    }
  }
}

// One character of text or of a quoted value: a UTF-8 sequence as a whole,
// a numeric character reference up to the next ';' (of which the parser
// checks only the digits after the last 'x' or '#'), anything else by one
// byte. Named references hold no byte that matters here.
const char* StepChar(const char* p) {
  const unsigned char lead = static_cast<unsigned char>(*p);
  if (lead >= 0xC2 && lead <= 0xF4) return p + (lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4);
  if (*p != '&' || p[1] != '#' || !p[2]) return p + 1;
  const bool hex = p[2] == 'x';
  if (hex && !p[3]) return nullptr;
  const char* semicolon = std::strchr(p + (hex ? 3 : 2), ';');
  if (!semicolon) return nullptr;
  for (const char* q = semicolon - 1; *q != (hex ? 'x' : '#'); --q) {
    const unsigned char digit = static_cast<unsigned char>(*q);
    if (hex ? !std::isxdigit(digit) : !std::isdigit(digit)) return nullptr;
  }
  return semicolon + 1;
}

// Text inside an element, up to the '<' that ends it.
const char* SkipText(const char* p) {
  p = SkipSpace(p);
  while (p && *p && *p != '<') p = IsSpace(*p) ? p + 1 : StepChar(p);
  if (!p || !*p || !p[1]) return nullptr;
  return p;
}

// A quoted value, from the byte after its opening quote.
const char* SkipQuoted(const char* p, char quote) {
  while (p && *p && *p != quote) p = StepChar(p);
  if (!p || !*p || !p[1]) return nullptr;
  return p + 1;
}

const char* SkipName(const char* p) {
  if (!IsNameStart(*p)) return nullptr;
  while (*p && IsNameChar(*p)) ++p;
  return p;
}

// name = value, the value quoted or not.
const char* SkipAttribute(const char* p) {
  p = SkipName(SkipSpace(p));
  if (!p || !*p) return nullptr;
  p = SkipSpace(p);
  if (*p != '=') return nullptr;
  p = SkipSpace(p + 1);
  if (*p == '\'' || *p == '"') return SkipQuoted(p + 1, *p);
  for (; *p && !IsSpace(*p) && *p != '/' && *p != '>'; ++p) {
    if (*p == '\'' || *p == '"') return nullptr;
  }
  return p;
}

// <?xml ...>: the three attributes it knows are read as attributes, anything
// else word by word.
const char* SkipDeclaration(const char* p) {
  p += std::strlen("<?xml");
  while (p && *p) {
    if (*p == '>') return p + 1;
    p = SkipSpace(p);
    if (!*p) return nullptr;
    if (StartsWithNoCase(p, "version") || StartsWithNoCase(p, "encoding") || StartsWithNoCase(p, "standalone")) {
      p = SkipAttribute(p);
    } else {
      while (*p && *p != '>' && !IsSpace(*p)) ++p;
    }
  }
  return nullptr;
}

const char* SkipPast(const char* p, const char* end) {
  const char* found = std::strstr(p, end);
  return found ? found + std::strlen(end) : nullptr;
}

// An element's start tag, from its '<'. `opens` tells whether content
// follows ("...>") or the tag closes itself ("/>"); `attributes` counts the
// attributes read.
const char* SkipStartTag(const char* p, bool& opens, int& attributes) {
  p = SkipName(SkipSpace(p + 1));
  if (!p || !*p) return nullptr;
  for (attributes = 0;; ++attributes) {
    p = SkipSpace(p);
    if (!*p) return nullptr;
    if (*p == '/') {
      opens = false;
      return p[1] == '>' ? p + 2 : nullptr;
    }
    if (*p == '>') {
      opens = true;
      return p + 1;
    }
    p = SkipAttribute(p);
    if (!p || !*p) return nullptr;
  }
}

// What the replay keeps: the elements open, and whether an element had more
// attributes than allowed.
struct Replay {
  int depth = 0;
  bool tooManyAttributes = false;
};

// One node from its '<', classified as the parser does. Opens an element
// (adds one to the depth) when its start tag is followed by content.
const char* SkipNode(const char* p, Replay& replay) {
  if (StartsWithNoCase(p, "<?xml")) return SkipDeclaration(p);
  if (StartsWith(p, "<!--")) return SkipPast(p + 4, "-->");
  if (StartsWith(p, "<![CDATA[")) {
    p = SkipPast(p + 9, "]]>");
    return p && *p ? p : nullptr;
  }
  if (StartsWith(p, "<!") || !IsNameStart(p[1])) return SkipPast(p + 1, ">");
  bool opens = false;
  int attributes = 0;
  p = SkipStartTag(p, opens, attributes);
  if (attributes > kMaxAttributes) replay.tooManyAttributes = true;
  if (p && opens) ++replay.depth;
  return p;
}

// True unless the parser would hold more than kMaxDepth elements open at
// once somewhere in the text, or read more than kMaxAttributes attributes
// of one element.
bool WithinBounds(const char* p) {
  Replay replay;
  p = SkipSpace(p);
  while (p && *p) {
    if (replay.depth == 0 && *p != '<') return true;  // the parser stops at text outside every element
    if (*p != '<') {
      p = SkipText(p);
    } else if (replay.depth > 0 && p[1] == '/') {
      // The innermost element's end tag: its name and white space, then '>'.
      p = SkipPast(p, ">");
      --replay.depth;
    } else {
      p = SkipNode(p, replay);
      if (replay.depth > kMaxDepth || replay.tooManyAttributes) return false;
    }
    if (p) p = SkipSpace(p);
  }
  return true;
}

// `text` holds the document up to its first zero byte.
BkXmlLoad ParseBounded(std::string& text, const char* rootName, TiXmlDocument& document) {
  text.resize(std::strlen(text.c_str()));
  text.append(kPadding, '\0');
  if (!WithinBounds(text.c_str())) return BkXmlLoad::kMalformed;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) return BkXmlLoad::kMalformed;
  const TiXmlElement* root = document.RootElement();
  if (!root || std::strcmp(root->Value(), rootName) != 0) return BkXmlLoad::kOtherRoot;
  return BkXmlLoad::kLoaded;
}

}  // namespace

BkXmlLoad LoadXmlResource(int id, const char* rootName, TiXmlDocument& document) {
  std::string text;
  if (!BkResLoader::Instance()->LoadResourceData(id, text, "xml")) return BkXmlLoad::kNotFound;
  return ParseBounded(text, rootName, document);
}

BkXmlLoad ParseXmlText(const char* text, const char* rootName, TiXmlDocument& document) {
  std::string copy = text ? text : "";
  return ParseBounded(copy, rootName, document);
}

}  // namespace resource
