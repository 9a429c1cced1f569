#include "text_columns.h"

#include <algorithm>
#include <iterator>

namespace demo {

namespace {

struct Range {
  char32_t first, last;
};

// By block, not a full Unicode table: enough for the labels our tables hold
// (Latin, CJK, kana, Hangul, emoji). A mark inside a script's own block,
// such as an Indic vowel sign, counts one column.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F},    // combining diacritical marks
    {0x1AB0, 0x1AFF},    // combining diacritical marks extended
    {0x1DC0, 0x1DFF},    // combining diacritical marks supplement
    {0x200B, 0x200F},    // zero-width space, joiners, direction marks
    {0x20D0, 0x20FF},    // combining marks for symbols
    {0x302A, 0x302D},    // ideographic tone marks, inside a wide block
    {0x3099, 0x309A},    // combining kana voicing marks, inside a wide block
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFE20, 0xFE2F},    // combining half marks
    {0xE0100, 0xE01EF},  // variation selectors supplement
};

constexpr Range kWide[] = {
    {0x1100, 0x115F},    // Hangul leading consonants
    {0x2329, 0x232A},    // angle brackets
    {0x2E80, 0x303E},    // CJK radicals to CJK symbols and punctuation
    {0x3041, 0x3247},    // kana, Bopomofo, Hangul compatibility, enclosed CJK
    {0x3250, 0x4DBF},    // enclosed CJK, CJK compatibility, extension A
    {0x4E00, 0xA4C6},    // CJK unified ideographs, Yi
    {0xA960, 0xA97C},    // Hangul extended A
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE10, 0xFE19},    // vertical forms
    {0xFE30, 0xFE6F},    // CJK compatibility forms, small forms
    {0xFF01, 0xFF60},    // fullwidth forms
    {0xFFE0, 0xFFE6},    // fullwidth signs
    {0x16FE0, 0x1B2FB},  // Tangut, Khitan, kana supplements
    {0x1F300, 0x1F64F},  // pictographs, emoticons
    {0x1F680, 0x1F6FF},  // transport and map symbols
    {0x1F900, 0x1F9FF},  // supplemental pictographs
    {0x20000, 0x3FFFD},  // supplementary ideographic planes
};

template <size_t N>
bool InRanges(const Range (&ranges)[N], char32_t c) {
  const Range* after = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                        [](char32_t value, const Range& range) { return value < range.first; });
  return after != std::begin(ranges) && c <= std::prev(after)->last;
}

int ColumnsOf(char32_t c) {
  if (InRanges(kZeroWidth, c)) return 0;
  return InRanges(kWide, c) ? 2 : 1;
}

constexpr char32_t kReplacement = 0xFFFD;

// How many continuation bytes follow `lead`; -1 for a byte no sequence
// begins with.
int ContinuationBytes(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

// The character at `i`, moving `i` past it. A sequence cut short or broken
// gives the replacement character for its first byte alone, so that the
// bytes after it are read afresh.
char32_t NextCharacter(const std::string& text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i++]);
  const int more = ContinuationBytes(lead);
  if (more <= 0) return more == 0 ? lead : kReplacement;
  if (text.size() - i < static_cast<size_t>(more)) return kReplacement;
  char32_t c = lead & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    c = c << 6 | (next & 0x3F);
  }
  i += more;
  return c;
}

}  // namespace

int DisplayWidth(const std::string& text) {
  int columns = 0;
  for (size_t i = 0; i < text.size();) columns += ColumnsOf(NextCharacter(text, i));
  return columns;
}

std::string PadToWidth(const std::string& text, int columns) {
  return text + std::string(std::max(columns - DisplayWidth(text), 0), ' ');
}

}  // namespace demo
