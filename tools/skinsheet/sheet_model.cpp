/*
 * Turns the loaded pools into plain rows that layout and painting can work from. BuildModel walks
 * the skin pool and picks the cells of each skin by its class, then walks the style pool and gives
 * each style three cells of one measured size. Each cell is made through Cell, which keeps its
 * size within the limits of the sheet. Rows hold raw pointers to the skins and styles, so the
 * pools must keep those objects for as long as the model is in use. LookOf, MarginsOf and
 * TextFormatOf also serve the painting, so what is measured here matches what is drawn.
 */
#include "sheet_model.h"
#include "common/os_text.h"

#include <algorithm>

#include "common/dc_guards.h"
#include "resource/bk_font_pool.h"
#include "resource/bk_gdiplus.h"  // the image behind a PNG skin
#include "resource/bk_string.h"
#include "skin/bk_image_skin.h"
#include "skin/bk_png_skin.h"
#include "skin/bk_skin_button.h"
#include "skin/bk_skin_gradation.h"
#include "skin/bk_skin_img_frame.h"
#include "skin/bk_skin_img_horz_extend.h"
#include "skin/bk_skin_pool.h"
#include "skin/bk_style_pool.h"

using resource::BkFontPool;
using resource::BkString;
using skin::BkDrawStateDisabled;
using skin::BkDrawStateHover;
using skin::BkDrawStateNone;
using skin::BkDrawStatePush;
using skin::BkImageModeAlpha;
using skin::BkImageModeMask;
using skin::BkImageModeNone;
using skin::BkSkinPool;
using skin::BkStyle;
using skin::BkStylePool;
using skin::CBkImage;
using skin::CBkImageSkin;
using skin::CBkPngSkin;
using skin::CBkSkinBase;
using skin::CBkSkinButton;
using skin::CBkSkinGradation;
using skin::CBkSkinImgFrame;
using skin::CBkSkinImgHorzExtend;

namespace skinsheet {

// A const at namespace scope is private to its source file unless it was declared extern first, as
// the header does. The painting needs this same text, because the style cells are sized to it.
const wchar_t kSampleText[] = L"Sample Aa 123";

namespace {

// Sizes of the classes that fit any extent, and how much the stretched
// cells add.
constexpr SIZE kButtonSize = {72, 24};
constexpr SIZE kGradationSize = {72, 32};
constexpr SIZE kMissingImageSize = {120, 32};
constexpr LONG kWiderBy = 120;
constexpr LONG kTallerBy = 40;

// Even at this limit a style cell cut to 256 keeps 256 - 2 * 64 = 128 pixels between its margins,
// so the sample text still has room.
constexpr LONG kMaxMargin = 64;
constexpr LONG kStylePadding = 4;  // room beyond text and margins: the element is larger than its text
constexpr SIZE kMinStyleCell = {96, 24};

// A list of what may pass, so a flag that is not named here is dropped. DT_LEFT and DT_TOP are
// zero and need no entry.
constexpr UINT kSafeTextFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK | DT_SINGLELINE |
                                DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;

// An extent of 0 becomes 1, so no cell has an empty box, and one of 300 becomes 256.
LONG ClampExtent(LONG extent) { return std::clamp<LONG>(extent, 1, kMaxCellExtent); }
SIZE ClampSize(SIZE size) { return SIZE{ClampExtent(size.cx), ClampExtent(size.cy)}; }

SheetCell Cell(const std::string& caption, SIZE size, DWORD state) {
  return SheetCell{caption, ClampSize(size), state};
}

std::string SizeText(LONG cx, LONG cy) { return std::to_string(cx) + "x" + std::to_string(cy); }

// The word goes straight after the size in a row's detail, as in "imglst, 64x16, mask"; an opaque
// bitmap adds nothing.
const char* ModeWord(int mode) {
  switch (mode) {
    case BkImageModeMask:
      return ", mask";
    case BkImageModeAlpha:
      return ", alpha";
    default:
      return "";
  }
}

// Masked and alpha bitmaps, and every PNG, may let the background through.
bool ShowsThrough(const CBkImage& image) { return image.GetMode() != BkImageModeNone; }

// The cells of a class that stretches: its natural cell, then the same
// skin wider and, when `taller`, taller.
void AddStretched(SkinRow& row, SIZE natural, DWORD state, bool taller) {
  // The extra is added before Cell clamps the sum. A skin 200 wide gives 320, cut to 256, and one
  // already 256 wide or more gets a "wider" cell no wider than its natural one.
  row.cells.push_back(Cell("wider", SIZE{natural.cx + kWiderBy, natural.cy}, state));
  if (taller) row.cells.push_back(Cell("taller", SIZE{natural.cx, natural.cy + kTallerBy}, state));
}

// States 0..count-1 of a strip whose items are `width` wide, at most
// kMaxStates of them.
void AddStripCells(SkinRow& row, const char* word, LONG whole, LONG width, LONG height) {
  // `width` must be above zero, which both callers check first. The division drops an incomplete
  // last item, so 100 pixels of 32 wide items give 3 cells. A strip narrower than one item still
  // gets one cell.
  const LONG count = std::clamp<LONG>(whole / width, 1, kMaxStates);
  // The index is both the number in the caption and the draw state handed to the skin.
  for (LONG i = 0; i < count; ++i)
    row.cells.push_back(Cell(std::string(word) + " " + std::to_string(i), SIZE{width, height}, static_cast<DWORD>(i)));
}

// "7.bmp did not load", from the "src" the skin was given.
std::string MissingImageDetail(const char* tag, const char* extension, const std::string& src) {
  // An empty `src` also stands for a skin with no entry in the kit's sources, as SkinRows passes
  // an empty string for it.
  if (src.empty()) return std::string(tag) + ", no src";
  return std::string(tag) + ", " + src + extension + " did not load";
}

bool HasBitmap(const CBkImage& image) { return image.GetHandle() != nullptr; }

// A PNG GDI+ could not decode is an image of 0 x 0.
bool HasPicture(const CBkPngSkin& skin) {
  // DescribePng uses the image pointer without a test of its own once this has returned true, so
  // the null check has to stay part of the answer.
  if (!skin.GetImage()) return false;
  const SIZE size = skin.GetSkinSize();
  return size.cx != 0 && size.cy != 0;
}

void MarkMissing(SkinRow& row, const char* tag, const char* extension, const std::string& src) {
  row.imageMissing = true;
  row.detail = MissingImageDetail(tag, extension, src);
  // Replaces whatever cells the row had by a single one. With no picture there is no natural size
  // to go by, so the box has a fixed one that leaves room for the skin's name.
  row.cells.assign(1, Cell("no image", kMissingImageSize, BkDrawStateNone));
}

void DescribeImageList(const CBkImageSkin& skin, const std::string& src, SkinRow& row) {
  if (!HasBitmap(skin)) {
    MarkMissing(row, "imglst", ".bmp", src);
    return;
  }
  LONG cx = 0, cy = 0;
  skin.GetSize(cx, cy);
  const int subWidth = skin.GetSubWidth();
  row.checkerboard = ShowsThrough(skin);
  row.detail = "imglst, " + SizeText(cx, cy) + ModeWord(skin.GetMode());
  // Without a sub-image width the bitmap is shown as one picture. The early return also keeps a
  // zero from reaching the division in AddStripCells.
  if (subWidth <= 0) {
    row.cells.push_back(Cell("whole", SIZE{cx, cy}, BkDrawStateNone));
    return;
  }
  row.detail += ", images " + std::to_string(subWidth) + " wide";
  AddStripCells(row, "image", cx, subWidth, cy);
}

void DescribePng(const CBkPngSkin& skin, const std::string& src, SkinRow& row) {
  if (!HasPicture(skin)) {
    MarkMissing(row, "png", ".png", src);
    return;
  }
  // The width of the whole picture comes from the image itself, while the skin's size gives the
  // width of one frame. A picture 96 wide with frames of 24 therefore gets 4 cells.
  const LONG cx = static_cast<LONG>(skin.GetImage()->GetWidth());
  const SIZE natural = skin.GetSkinSize();
  row.checkerboard = true;
  row.detail = "png, " + SizeText(cx, natural.cy);
  if (skin.IsStateless() || natural.cx <= 0) {
    row.cells.push_back(Cell("whole", natural, BkDrawStateNone));
    return;
  }
  row.detail += ", frames " + std::to_string(natural.cx) + " wide";
  AddStripCells(row, "frame", cx, natural.cx, natural.cy);
}

// The least a frame can be drawn without its corners meeting is its
// whole bitmap; the state is not read.
void DescribeFrame(const CBkSkinImgFrame& skin, const std::string& src, SkinRow& row) {
  if (!HasBitmap(skin.GetImage())) {
    MarkMissing(row, "imgframe", ".bmp", src);
    return;
  }
  LONG cx = 0, cy = 0;
  skin.GetImage().GetSize(cx, cy);
  row.checkerboard = ShowsThrough(skin.GetImage());
  row.detail = "imgframe, " + SizeText(cx, cy) + ModeWord(skin.GetImage().GetMode());
  row.cells.push_back(Cell("natural", SIZE{cx, cy}, BkDrawStateNone));
  AddStretched(row, SIZE{cx, cy}, BkDrawStateNone, true);
}

struct NamedState {
  const char* caption;
  DWORD state;
};
// The order matters: DescribeHorzExtend takes the entries from the front, one for each image in
// the strip. Its upper limit of 4 is the length of this table, so the two have to change together.
constexpr NamedState kButtonStates[] = {
    {"normal", 0}, {"hover", BkDrawStateHover}, {"pushed", BkDrawStatePush}, {"disabled", BkDrawStateDisabled}};

// Never narrower than the whole bitmap, even for a strip: the skin widens
// its rectangle to it.
void DescribeHorzExtend(const CBkSkinImgHorzExtend& skin, const std::string& src, SkinRow& row) {
  if (!HasBitmap(skin.GetImage())) {
    MarkMissing(row, "imghorzex", ".bmp", src);
    return;
  }
  const CBkImage& image = skin.GetImage();
  LONG cx = 0, cy = 0;
  image.GetSize(cx, cy);
  const SIZE natural = {cx, cy};
  row.checkerboard = ShowsThrough(image);
  row.detail = "imghorzex, " + SizeText(cx, cy) + ModeWord(image.GetMode());
  if (image.GetSubWidth() <= 0) {
    row.cells.push_back(Cell("natural", natural, BkDrawStateNone));
    AddStretched(row, natural, BkDrawStateNone, false);
    return;
  }
  row.detail += ", images " + std::to_string(image.GetSubWidth()) + " wide";
  // A bitmap 60 wide with images of 20 gives 3 cells: normal, hover and pushed. Each is still 60
  // wide, not 20, for the reason given above.
  const LONG count = std::clamp<LONG>(cx / image.GetSubWidth(), 1, 4);
  for (LONG i = 0; i < count; ++i) row.cells.push_back(Cell(kButtonStates[i].caption, natural, kButtonStates[i].state));
  AddStretched(row, natural, 0, false);
}

void DescribeButton(SkinRow& row) {
  row.detail = "button";
  for (const NamedState& named : kButtonStates) row.cells.push_back(Cell(named.caption, kButtonSize, named.state));
  AddStretched(row, kButtonSize, 0, true);
}

void DescribeGradation(SkinRow& row) {
  row.detail = "gradation";
  row.cells.push_back(Cell("whole", kGradationSize, BkDrawStateNone));
  AddStretched(row, kGradationSize, BkDrawStateNone, true);
}

// The skin as the class its tag names, or null. The skin kit is compiled
// without run-time type information, so its own class check decides.
template <typename Skin>
const Skin* AsClass(const CBkSkinBase& skin) {
  // The cast itself checks nothing and is valid only because IsClass has matched the tag of the
  // same class.
  return skin.IsClass(Skin::GetXmlTag()) ? static_cast<const Skin*>(&skin) : nullptr;
}

// Skins with images are drawn from them, or shown as missing when their
// image did not load.
SkinRow DescribeSkin(const std::string& name, CBkSkinBase& skin, const std::string& src) {
  // The flags start as false and the cells empty; the branch for the skin's class fills them in.
  // The first class that matches decides.
  SkinRow row{name, std::string(), &skin, false, false, {}};
  if (const auto* list = AsClass<CBkImageSkin>(skin)) {
    DescribeImageList(*list, src, row);
  } else if (const auto* png = AsClass<CBkPngSkin>(skin)) {
    DescribePng(*png, src, row);
  } else if (const auto* frame = AsClass<CBkSkinImgFrame>(skin)) {
    DescribeFrame(*frame, src, row);
  } else if (const auto* horz = AsClass<CBkSkinImgHorzExtend>(skin)) {
    DescribeHorzExtend(*horz, src, row);
  } else if (AsClass<CBkSkinButton>(skin)) {
    DescribeButton(row);
  } else if (AsClass<CBkSkinGradation>(skin)) {
    DescribeGradation(row);
  } else {
    // A class without a branch of its own still gets a row, with its class name as the detail and
    // one cell of 72 x 32, as nothing here tells its size.
    row.detail = skin.GetObjectClass();
    row.cells.push_back(Cell("whole", kGradationSize, BkDrawStateNone));
  }
  return row;
}

std::vector<SkinRow> SkinRows(const KitReport& kit) {
  // The walk hands out const skins, but a row needs one it can draw with. So only the names are
  // collected, and each skin is then fetched by name. GetSkin's result is used without a null
  // check because each name came from the pool itself.
  std::vector<std::string> names;
  BkSkinPool::Instance()->ForEachSkin([&names](const std::string& name, const CBkSkinBase&) { names.push_back(name); });
  std::vector<SkinRow> rows;
  for (const std::string& name : names) {
    const auto source = kit.skinSources.find(name);
    rows.push_back(DescribeSkin(name, *BkSkinPool::Instance()->GetSkin(name),
                                source == kit.skinSources.end() ? std::string() : source->second));
  }
  // The comparison goes by bytes, so "Zoom" comes before "arrow".
  std::sort(rows.begin(), rows.end(), [](const SkinRow& a, const SkinRow& b) { return a.name < b.name; });
  return rows;
}

SIZE TextSize(HDC dc, HFONT font) {
  common::SelectGuard selection(dc, font);
  // If the measuring call fails the size stays zero, and StyleCellSize falls back on its minimum.
  SIZE size = {0, 0};
  ::GetTextExtentPoint32W(dc, kSampleText, static_cast<int>(wcslen(kSampleText)), &size);
  return size;
}

// One size for the three cells: the largest sample text with the margins
// and padding around it.
SIZE StyleCellSize(const BkStyle& style, HDC dc) {
  SIZE text = {0, 0};
  // The hover state can have a font of its own, so measuring the plain text alone could leave the
  // hover cell too small.
  for (DWORD state : {kStylePlain, kStyleHover, kStyleDisabled}) {
    const SIZE size = TextSize(dc, LookOf(style, state).font);
    text.cx = std::max(text.cx, size.cx);
    text.cy = std::max(text.cy, size.cy);
  }
  const SIZE margins = MarginsOf(style);
  // A text of 90 x 16 with margins 10 and 2 gives 90 + 2 * (10 + 4) = 118 by 16 + 2 * (2 + 4) =
  // 28. A short text without margins gets the minimum of 96 x 24.
  return SIZE{std::max(kMinStyleCell.cx, text.cx + 2 * (margins.cx + kStylePadding)),
              std::max(kMinStyleCell.cy, text.cy + 2 * (margins.cy + kStylePadding))};
}

std::string StyleDetail(const BkStyle& style) {
  // These are the margins as the style holds them. One of 100 is listed as 100 here, though
  // MarginsOf cuts it to 64 for measuring and drawing.
  std::string detail = "margins " + std::to_string(style.m_nMarginX) + "/" + std::to_string(style.m_nMarginY);
  if (!style.m_strSkinName.empty()) detail += ", skin " + style.m_strSkinName;
  if (style.m_uCursorId == BkStyle::kHandCursorId) detail += ", hand cursor";
  return detail;
}

std::vector<StyleRow> StyleRows(HDC dc) {
  std::vector<StyleRow> rows;
  BkStylePool::Instance()->ForEachStyle([&](const std::string& name, const BkStyle& style) {
    const SIZE size = StyleCellSize(style, dc);
    rows.push_back(StyleRow{
        name.empty() ? "(default)" : name,
        StyleDetail(style),
        &style,
        {Cell("plain", size, kStylePlain), Cell("hover", size, kStyleHover), Cell("disabled", size, kStyleDisabled)}});
  });
  std::sort(rows.begin(), rows.end(), [](const StyleRow& a, const StyleRow& b) { return a.name < b.name; });
  return rows;
}

// The string table holds its texts in the thread's ANSI code page.
std::string FaceText(const char* face) {
  std::string utf8;
  // A null face or a failed conversion gives an empty text, so the counts line then shows empty
  // quotes.
  return face && common::Utf8FromCodePage(face, CP_THREAD_ACP, &utf8) ? utf8 : std::string();
}

std::string Counts() {
  // String 0 is taken as the face name of the default font.
  const char* face = BkString::Instance()->Get(0);
  return std::to_string(BkString::Instance()->GetCount()) + " strings, " +
         std::to_string(BkSkinPool::Instance()->GetCount()) + " skins, " +
         std::to_string(BkStylePool::Instance()->GetCount()) + " styles; default font \"" + FaceText(face) + "\"";
}

}  // namespace

// Hover falls back in two steps: a style with red text and no hover colour shows red on hover, and
// one with neither shows black. The fonts go the same way, from hover font to style font to base
// font. A state other than hover and disabled gets the plain look.
StyleLook LookOf(const BkStyle& style, DWORD state) {
  const HFONT base = BkFontPool::Instance()->GetFont(0);
  const HFONT font = style.m_hFont ? style.m_hFont : base;
  const COLORREF text = style.m_crText != CLR_INVALID ? style.m_crText : RGB(0, 0, 0);
  if (state == kStyleHover) {
    return StyleLook{style.m_crBgHover != CLR_INVALID ? style.m_crBgHover : style.m_crBg,
                     style.m_crHoverText != CLR_INVALID ? style.m_crHoverText : text,
                     style.m_hHoverFont ? style.m_hHoverFont : font};
  }
  if (state == kStyleDisabled) return StyleLook{style.m_crBg, style.m_crDisabledText, font};
  return StyleLook{style.m_crBg, text, font};
}

SIZE MarginsOf(const BkStyle& style) {
  // A negative margin counts as 0; otherwise the text rectangle would reach outside the cell's
  // box.
  return SIZE{std::clamp<LONG>(style.m_nMarginX, 0, kMaxMargin), std::clamp<LONG>(style.m_nMarginY, 0, kMaxMargin)};
}

UINT TextFormatOf(const BkStyle& style) { return style.m_uTextMode & kSafeTextFlags; }

SheetModel BuildModel(const KitReport& kit, HDC dc) {
  SheetModel model;
  model.title = "Skin sheet of " + kit.folder;
  model.counts = Counts();
  model.notes = kit.notes;
  model.skins = SkinRows(kit);
  model.styles = StyleRows(dc);
  return model;
}

std::wstring Utf8ToWide(const std::string& text) {
  const common::WideText wide = common::Wide(text);
  return std::wstring(wide.begin(), wide.end());
}

}  // namespace skinsheet
