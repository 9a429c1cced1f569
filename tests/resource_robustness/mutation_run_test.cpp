// A seeded mutation run over a complete res folder, the one a real
// installation carries. Each mutant is loaded through the skin start-up's
// loaders on pools of its own, and every skin it yields is drawn in a row of
// states into a 32-bit DIB. Nothing may crash, drawing must give back every
// GDI object it makes and every setting of the DC, and no load may take
// longer than a ceiling far above what a linear parse of its bytes needs.
//
// A failure names the seed and the mutant. Run the program with
// ORVANE_MUTANT=<seed>:<mutant> to replay that mutant alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "resource/bk_font_pool.h"
#include "resource/bk_string.h"
#include "resource/temp_res_folder.h"
#include "skin/bk_skin_factory.h"
#include "skin/bk_skin_pool.h"
#include "skin/bk_style_pool.h"
#include "skin/skin_drawing.h"
#include "support/gdi_objects.h"
#include "support/hostile_resources.h"
#include "support/sample_resources.h"

using resource::BkFontPool;
using resource::BkString;
using skin::BkDrawStateNone;
using skin::BkSkinPool;
using skin::BkStylePool;
using skin::CBkSkinBase;
using skin::CreateSkinByTag;

namespace {

using fixture::ResourceFile;

constexpr uint32_t kSeed = 0x5EED2026;
constexpr int kMutants = 300;
// Files of the base set are a few kilobytes; the largest mutants, a span
// copied thousands of times, some megabytes. The slowest load seen took under
// a second (thousands of skins asking again and again for a bitmap that does
// not load). The ceiling only catches a hang or a blow-up far beyond linear:
// an element of 100,000 attributes, a megabyte, kept TinyXML busy for twenty
// seconds.
constexpr double kLoadCeilingMs = 10000;
// Image ids move by this much for each mutant: the bitmap and PNG pools keep
// what they loaded under its id for the whole program.
constexpr int kIdStride = 100000;

// ---------------------------------------------------------------------------
// Mutations

using Rng = std::mt19937;

size_t Pick(Rng& rng, size_t count) { return static_cast<size_t>(rng() % count); }

bool EndsWith(const std::string& name, const char* suffix) {
  const std::string tail(suffix);
  return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// The files whose names end with one of the suffixes, by index.
std::vector<size_t> FilesOf(const std::vector<ResourceFile>& files, std::initializer_list<const char*> suffixes) {
  std::vector<size_t> found;
  for (size_t i = 0; i < files.size(); ++i)
    for (const char* suffix : suffixes)
      if (EndsWith(files[i].first, suffix)) found.push_back(i);
  return found;
}

void FlipBytes(Rng& rng, std::string& bytes, std::string& what) {
  if (bytes.empty()) return;
  const int flips = 1 + static_cast<int>(Pick(rng, 8));
  for (int i = 0; i < flips; ++i) {
    const size_t at = Pick(rng, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ static_cast<char>(1 + Pick(rng, 255)));
  }
  what += "flips " + std::to_string(flips) + " bytes";
}

void Truncate(Rng& rng, std::string& bytes, std::string& what) {
  const size_t tenths = Pick(rng, 10);
  bytes.resize(bytes.size() * tenths / 10);
  what += "cut at " + std::to_string(tenths) + "/10";
}

// [begin, end) of every element of the text, found the simple way: a start
// tag up to its '>', then, unless it closes itself, up to the first end
// tag of its name.
std::vector<std::pair<size_t, size_t>> ElementSpans(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    if (at + 1 >= text.size() || !std::isalpha(static_cast<unsigned char>(text[at + 1]))) continue;
    const size_t tagEnd = text.find('>', at);
    if (tagEnd == std::string::npos) break;
    if (text[tagEnd - 1] == '/') {
      spans.emplace_back(at, tagEnd + 1);
      continue;
    }
    const size_t nameEnd = text.find_first_of(" \t\r\n/>", at + 1);
    const std::string endTag = "</" + text.substr(at + 1, nameEnd - at - 1) + ">";
    const size_t close = text.find(endTag, tagEnd);
    if (close != std::string::npos) spans.emplace_back(at, close + endTag.size());
  }
  return spans;
}

void CopyOrDeleteSpan(Rng& rng, std::string& text, std::string& what) {
  const auto spans = ElementSpans(text);
  if (spans.empty()) return;
  const auto span = spans[Pick(rng, spans.size())];
  const std::string element = text.substr(span.first, span.second - span.first);
  if (Pick(rng, 3) == 0) {
    text.erase(span.first, element.size());
    what += "deletes the span at " + std::to_string(span.first);
    return;
  }
  constexpr int kCopies[] = {1, 2, 10, 1000, 5000};
  const int copies = kCopies[Pick(rng, 5)];
  std::string repeated;
  for (int i = 0; i < copies; ++i) repeated += element;
  text.insert(span.second, repeated);
  what += "copies the span at " + std::to_string(span.first) + " " + std::to_string(copies) + " times";
}

// Every quoted attribute value: [begin, end) of its text.
std::vector<std::pair<size_t, size_t>> AttributeValues(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> values;
  for (size_t at = text.find('='); at != std::string::npos; at = text.find('=', at + 1)) {
    if (at + 1 >= text.size() || (text[at + 1] != '"' && text[at + 1] != '\'')) continue;
    const size_t end = text.find(text[at + 1], at + 2);
    if (end == std::string::npos) break;
    values.emplace_back(at + 2, end);
  }
  return values;
}

void ReplaceAttributeValue(Rng& rng, std::string& text, std::string& what) {
  const std::string kValues[] = {
      "0",           "-1", "2147483647",           "-2147483648",          "4294967296",
      "99999999999", "",   std::string(4000, '9'), std::string(4000, 'f'), "\xFF\xFE\x80\xC3\xA9\xE5\x8D\xB8\xF0\x9F"};
  auto values = AttributeValues(text);
  if (values.empty()) return;
  // One value, about one in four, or every value of the file. From the
  // last one back, so that the positions of the others stay.
  const size_t share = Pick(rng, 3);
  std::reverse(values.begin(), values.end());
  const size_t one = Pick(rng, values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    if (share == 0 ? i != one : share == 1 && Pick(rng, 4) != 0) continue;
    const size_t choice = Pick(rng, sizeof(kValues) / sizeof(kValues[0]));
    text.replace(values[i].first, values[i].second - values[i].first, kValues[choice]);
    what += " value@" + std::to_string(values[i].first) + "=#" + std::to_string(choice);
  }
}

void ChangeImageHeader(Rng& rng, std::string& bytes, std::string& what) {
  constexpr int32_t kSizes[] = {0, 1, -1, 2, 3, 60000, -60000, 65536, INT_MAX, INT_MIN};
  if (bytes.size() >= sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) && bytes.compare(0, 2, "BM") == 0) {
    constexpr size_t kInfo = sizeof(BITMAPFILEHEADER);
    constexpr uint16_t kBits[] = {0, 1, 4, 8, 16, 24, 32, 48, 64, 0xFFFF};
    switch (Pick(rng, 3)) {
      case 0:
        fixture::PutLittleEndian(bytes, kInfo + offsetof(BITMAPINFOHEADER, biWidth),
                                 static_cast<uint32_t>(kSizes[Pick(rng, 10)]));
        what += "bmp width";
        break;
      case 1:
        fixture::PutLittleEndian(bytes, kInfo + offsetof(BITMAPINFOHEADER, biHeight),
                                 static_cast<uint32_t>(kSizes[Pick(rng, 10)]));
        what += "bmp height";
        break;
      default: {
        const uint16_t bits = kBits[Pick(rng, 10)];
        bytes[kInfo + offsetof(BITMAPINFOHEADER, biBitCount)] = static_cast<char>(bits & 0xFF);
        bytes[kInfo + offsetof(BITMAPINFOHEADER, biBitCount) + 1] = static_cast<char>(bits >> 8);
        what += "bmp bits " + std::to_string(bits);
      }
    }
    return;
  }
  if (bytes.size() < fixture::kPngIhdrData + fixture::kPngIhdrLength + 4) return;
  constexpr uint8_t kDepths[] = {0, 1, 2, 3, 4, 8, 16, 255};
  const size_t field = Pick(rng, 3);
  if (field < 2) {
    const uint32_t value = static_cast<uint32_t>(kSizes[Pick(rng, 10)]);
    for (int i = 0; i < 4; ++i)
      bytes[fixture::kPngIhdrData + 4 * field + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    what += field == 0 ? "png width" : "png height";
  } else {
    bytes[fixture::kPngIhdrData + 8] = static_cast<char>(kDepths[Pick(rng, 8)]);
    what += "png depth";
  }
  // Mostly with a valid checksum, so that the decoder reads the fields.
  if (Pick(rng, 4) != 0) fixture::FixIhdrCrc(bytes);
}

// The base set with its images under ids of this mutant's own, the skins'
// "src" values following them.
std::vector<ResourceFile> RenumberImages(std::vector<ResourceFile> files, int mutant) {
  std::vector<int> ids;
  for (auto& file : files) {
    if (!EndsWith(file.first, ".bmp") && !EndsWith(file.first, ".png")) continue;
    const int id = std::atoi(file.first.c_str());
    ids.push_back(id);
    file.first = std::to_string(id + (mutant + 1) * kIdStride) + file.first.substr(file.first.find('.'));
  }
  for (auto& file : files) {
    if (!EndsWith(file.first, ".xml")) continue;
    for (int id : ids) {
      for (const char* quote : {"\"", "'"}) {
        const std::string from = std::string("src=") + quote + std::to_string(id) + quote;
        const std::string to = std::string("src=") + quote + std::to_string(id + (mutant + 1) * kIdStride) + quote;
        for (size_t at = file.second.find(from); at != std::string::npos; at = file.second.find(from, at + to.size()))
          file.second.replace(at, from.size(), to);
      }
    }
  }
  return files;
}

struct Mutant {
  std::vector<ResourceFile> files;
  std::string what;
};

// One mutation of one file of the set.
void Mutate(Rng& rng, std::vector<ResourceFile>& files, std::string& what) {
  // Kinds 0 and 1 take any file, 2 to 4 an XML file, 5 an image.
  size_t kind = Pick(rng, 6);
  std::vector<size_t> candidates = kind == 5   ? FilesOf(files, {".bmp", ".png"})
                                   : kind >= 2 ? FilesOf(files, {".xml"})
                                               : FilesOf(files, {""});
  if (candidates.empty()) {
    kind = 0;
    candidates = FilesOf(files, {""});
  }
  ResourceFile& file = files[candidates[Pick(rng, candidates.size())]];
  what += (what.empty() ? "" : "; ") + file.first + ": ";
  switch (kind) {
    case 0:
      FlipBytes(rng, file.second, what);
      break;
    case 1:
      Truncate(rng, file.second, what);
      break;
    case 2:
    case 3:
      CopyOrDeleteSpan(rng, file.second, what);
      break;
    case 4:
      ReplaceAttributeValue(rng, file.second, what);
      break;
    default:
      ChangeImageHeader(rng, file.second, what);
  }
}

// One to three mutations, so that damage of one kind meets damage of
// another: a lying image under skins with extreme values, say.
Mutant MakeMutant(uint32_t seed, int index) {
  std::seed_seq sequence{seed, static_cast<uint32_t>(index)};
  Rng rng(sequence);
  Mutant mutant{RenumberImages(fixture::SampleResourceFiles(), index), ""};
  const size_t mutations = 1 + Pick(rng, 3);
  for (size_t i = 0; i < mutations; ++i) Mutate(rng, mutant.files, mutant.what);
  return mutant;
}

// ---------------------------------------------------------------------------
// Loading and drawing

// Pools of the mutant's own; the process's singletons serve the program.
class FreshStringTable : public BkString {};
class FreshFontPool : public BkFontPool {};

struct Loaded {
  FreshStringTable strings;
  FreshFontPool fonts;
  BkSkinPool skins{&CreateSkinByTag};
  BkStylePool styles;
};

// In the order of the skin start-up.
std::unique_ptr<Loaded> Load(const std::vector<ResourceFile>& files) {
  fixture::TempResFolder folder;
  for (const auto& file : files) folder.Write(file.first, file.second);
  auto loaded = std::make_unique<Loaded>();
  loaded->strings.Load(102);
  loaded->fonts.SetDefaultFont(loaded->strings.Get(0), -12);
  loaded->skins.LoadFromResource(100);
  loaded->styles.LoadFromResource(101);
  return loaded;
}

constexpr DWORD kStates[] = {BkDrawStateNone, 0, 1, 2, 3, 0x10, 0x13, 7, 0x7FFFFFFF, 0x80000000};
constexpr RECT kRects[] = {
    {4, 4, 60, 44},                            // inside the canvas
    {-20, -7, 20, 9},                          // across its top-left corner
    {50, 40, 10, 5},                           // inverted
    {-2000000000, 2, 2000000000, 2000000000},  // far beyond it on three sides
};
constexpr int kCanvasWidth = 64;
constexpr int kCanvasHeight = 48;
constexpr RECT kClip = {0, 0, kCanvasWidth, kCanvasHeight};

void DrawEverySkin(const Loaded& loaded) {
  skin_test::DibCanvas canvas(kCanvasWidth, kCanvasHeight, skin_test::kBackground);
  ASSERT_TRUE(canvas.ok());
  skin_test::DcProbe probe(canvas.dc(), &kClip);
  loaded.skins.ForEachSkin([&](const std::string& name, CBkSkinBase& skin) {
    for (DWORD state : kStates)
      for (const RECT& rect : kRects) skin.Draw(canvas.dc(), rect, state);
    EXPECT_TRUE(probe.Unchanged()) << "skin " << name;
  });
}

// ---------------------------------------------------------------------------
// Naming a crash

// The mutant at work, for a crash to name: set before each step, written
// out without the C library when an exception finds no handler. The process
// then ends at once with the exception's code, instead of waiting for a
// debugger.
char g_currentStep[512] = "";

LONG WINAPI NameTheMutant(EXCEPTION_POINTERS*) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), g_currentStep, static_cast<DWORD>(std::strlen(g_currentStep)), &written,
              nullptr);
  return EXCEPTION_EXECUTE_HANDLER;
}

std::string Name(uint32_t seed, int mutant, const std::string& what) {
  return "seed " + std::to_string(seed) + " mutant " + std::to_string(mutant) + " (" + what + ")";
}

void SetStep(const char* step, const std::string& name) {
  std::snprintf(g_currentStep, sizeof(g_currentStep), "\ncrashed while %s %s\n", step, name.c_str());
}

double MillisecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now = {}, frequency = {};
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The mutants to run: all of them, or the one ORVANE_MUTANT names.
void Selection(uint32_t& seed, int& first, int& end) {
  seed = kSeed;
  first = 0;
  end = kMutants;
  const char* replay = std::getenv("ORVANE_MUTANT");
  unsigned replaySeed = 0;
  int replayMutant = 0;
  if (replay && std::sscanf(replay, "%u:%d", &replaySeed, &replayMutant) == 2) {
    seed = replaySeed;
    first = replayMutant;
    end = replayMutant + 1;
  }
}

TEST(ResourceMutationRun, NoMutantCrashesLeaksOrHangs) {
  uint32_t seed = 0;
  int first = 0, end = 0;
  Selection(seed, first, end);
  const LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = ::SetUnhandledExceptionFilter(&NameTheMutant);

  // One draw of the intact set first: the system's first use of a kind of
  // drawing may keep objects of its own.
  {
    SetStep("drawing the intact set,", Name(seed, -1, "intact"));
    const auto intact = Load(RenumberImages(fixture::SampleResourceFiles(), -1));
    DrawEverySkin(*intact);
  }

  std::vector<std::unique_ptr<Loaded>> loaded;
  std::vector<std::string> names;
  for (int i = first; i < end; ++i) {
    const Mutant mutant = MakeMutant(seed, i);
    names.push_back(Name(seed, i, mutant.what));
    SetStep("loading", names.back());
    LARGE_INTEGER start = {};
    ::QueryPerformanceCounter(&start);
    loaded.push_back(Load(mutant.files));
    EXPECT_LT(MillisecondsSince(start), kLoadCeilingMs) << names.back();
  }

  // Every object a draw makes goes again within it: there are as many
  // objects after all the draws as before them.
  const size_t before = test::CountGdiObjects();
  for (size_t i = 0; i < loaded.size(); ++i) {
    SCOPED_TRACE(names[i]);
    SetStep("drawing", names[i]);
    DrawEverySkin(*loaded[i]);
  }
  const size_t after = test::CountGdiObjects();
  EXPECT_EQ(after, before);
  // Then find the mutants whose draws kept objects.
  for (size_t i = 0; after != before && i < loaded.size(); ++i) {
    const size_t mutantBefore = test::CountGdiObjects();
    DrawEverySkin(*loaded[i]);
    EXPECT_EQ(test::CountGdiObjects(), mutantBefore) << names[i] << " keeps GDI objects";
  }
  ::SetUnhandledExceptionFilter(previousFilter);
}

}  // namespace
