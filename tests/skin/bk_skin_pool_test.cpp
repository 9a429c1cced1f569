/*
 * Checks which tags make a skin and how a pool fills, replaces and destroys its skins when it
 * reads XML text. The table-driven tests give the pool the real factory and compare what it holds,
 * flattened to one string, with the string in the row. The ownership tests swap in a factory whose
 * skins count their own destruction, so replacement and clearing can be told by numbers. The last
 * test works on the one pool shared by the process, and its steps must stay in order because each
 * starts from what the one before left.
 */
#include "skin/bk_skin_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/bk_skin_factory.h"
#include "support/hostile_resources.h"
#include "support/table_rows.h"
#include "tinyxml.h"

using skin::BkSkinPool;
using skin::BkTagEquals;
using skin::CBkSkinBase;
using skin::CreateSkinByTag;

namespace {

// "name:tag name:tag ..." of the skins of those names that the pool holds,
// in the order of `names`.
std::string ContentsOf(const BkSkinPool& pool, const std::vector<std::string>& names) {
  std::string contents;
  // Names the pool lacks are skipped without a trace, and skins under names not asked for don't
  // show. A caller that must rule those out has to check GetCount as well.
  for (const auto& name : names) {
    const CBkSkinBase* skin = pool.GetSkin(name);
    if (!skin) continue;
    contents += (contents.empty() ? "" : " ") + name + ":" + skin->GetObjectClass();
  }
  return contents;
}

struct TagCase {
  const char* what;
  const char* tag;
  BOOL made;  // whether a skin of that class is made
  // Read only where `made` is TRUE; the test returns before this for a tag that makes nothing.
  BOOL stateless;
};

// Tags compare byte for byte: another case or a near miss makes nothing.
const TagCase kTagCases[] = {
    {"imglst", "imglst", TRUE, TRUE},
    {"imgframe", "imgframe", TRUE, TRUE},
    {"button", "button", TRUE, FALSE},
    {"imghorzex", "imghorzex", TRUE, TRUE},
    {"gradation", "gradation", TRUE, TRUE},
    {"png", "png", TRUE, TRUE},
    {"capital B", "Button", FALSE, FALSE},
    {"capitals", "GRADATION", FALSE, FALSE},
    {"capital I", "Imglst", FALSE, FALSE},
    {"cut short", "imghorz", FALSE, FALSE},
    {"one letter more", "buttons", FALSE, FALSE},
    {"the style tag", "style", FALSE, FALSE},
    {"the skins root", "skins", FALSE, FALSE},
};

class SkinByTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(SkinByTag, IsOfTheClassOfTheTagOrNone) {
  const TagCase& c = GetParam();
  std::unique_ptr<CBkSkinBase> skin = CreateSkinByTag(c.tag);
  ASSERT_EQ(skin != nullptr, c.made != FALSE);
  if (!skin) return;
  EXPECT_STREQ(skin->GetObjectClass(), c.tag);
  EXPECT_TRUE(skin->IsClass(c.tag));
  EXPECT_FALSE(skin->IsClass("skin"));
  EXPECT_EQ(skin->IsStateless(), c.stateless);
  // No attribute has been set yet, so even the image skins have no bitmap to take a size from.
  const SIZE size = skin->GetSkinSize();
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
}

INSTANTIATE_TEST_SUITE_P(, SkinByTag, ::testing::ValuesIn(kTagCases), test::RowName());

TEST(CreateSkinByTag, TakesNeitherAnEmptyNorANullTag) {
  EXPECT_FALSE(CreateSkinByTag(""));
  EXPECT_FALSE(CreateSkinByTag(nullptr));
}

struct LoadCase {
  const char* what;
  const char* text;
  // Tells whether the text parsed, not whether it gave any skins: a root named "Skins" loads with
  // TRUE and leaves the pool empty.
  BOOL want_result;
  const char* want;  // as ContentsOf tells it
};

// Far deeper than the parser's stack allows: it fails as malformed text does.
const std::string kTooDeep = "<skins><button name='a'/>" + fixture::NestedXml("b", 200000) + "</skins>";

// The table keeps a pointer into kTooDeep, so that string must stay defined above it in this file
// and must not change afterwards.
const LoadCase kLoadCases[] = {
    {"two skins", "<skins><button name='a'/><gradation name='b'/></skins>", TRUE, "a:button b:gradation"},
    {"root in another case", "<Skins><button name='a'/></Skins>", TRUE, ""},
    {"root of another name", "<skin><button name='a'/></skin>", TRUE, ""},
    {"child without a name", "<skins><button/><button Name='c'/><gradation name='b'/></skins>", TRUE, "b:gradation"},
    {"unknown tag", "<skins><picture name='a'/><button name='b'/></skins>", TRUE, "b:button"},
    {"known tag in capitals", "<skins><BUTTON name='a'/><Gradation name='b'/></skins>", TRUE, ""},
    {"names differ in case", "<skins><button name='a'/><gradation name='A'/></skins>", TRUE, "a:button A:gradation"},
    {"later skin of a name wins", "<skins><button name='a'/><gradation name='a'/></skins>", TRUE, "a:gradation"},
    {"unknown tag does not replace", "<skins><button name='a'/><picture name='a'/></skins>", TRUE, "a:button"},
    {"only children", "<skins>t<!-- c --><button name='a'><gradation name='b'/></button></skins>", TRUE, "a:button"},
    {"declaration only, no root", "<?xml version='1.0'?>", TRUE, ""},
    {"empty text", "", FALSE, ""},
    {"malformed text", "<skins><button name='a'></skins>", FALSE, ""},
    {"nested too deeply", kTooDeep.c_str(), FALSE, ""},
};

class SkinPoolLoad : public ::testing::TestWithParam<LoadCase> {};

// A load replaces what an earlier one left, whatever the text.
TEST_P(SkinPoolLoad, KeepsTheSkinsOfTheTextAlone) {
  const LoadCase& c = GetParam();
  BkSkinPool pool(&CreateSkinByTag);
  // Gives every row something to lose. "old" is among the names asked for below, so a skin that
  // outlived the second load would show up in the contents.
  ASSERT_TRUE(pool.LoadFromText("<skins><button name='old'/></skins>"));
  EXPECT_EQ(pool.LoadFromText(c.text), c.want_result);
  EXPECT_EQ(ContentsOf(pool, {"a", "A", "b", "c", "old"}), c.want);
  // Each skin in `want` has one colon, so "a:button b:gradation" asks for a count of 2 and "" for
  // 0. This catches skins held under a name that the list above leaves out.
  EXPECT_EQ(pool.GetCount(), static_cast<size_t>(std::count(c.want, c.want + std::strlen(c.want), ':')));
}

INSTANTIATE_TEST_SUITE_P(, SkinPoolLoad, ::testing::ValuesIn(kLoadCases), test::RowName());

struct ElementCase {
  const char* what;
  const char* text;
  const char* want;  // as ContentsOf tells it
};

// Unlike a load, adding from a parsed root keeps the skins the pool holds.
const ElementCase kElementCases[] = {
    {"skins root adds beside the skins held", "<skins><button name='a'/><gradation name='old'/></skins>",
     "a:button kept:button old:gradation"},
    {"root in another case adds nothing", "<Skins><button name='a'/></Skins>", "kept:button old:button"},
    {"no root adds nothing", "<?xml version='1.0'?>", "kept:button old:button"},
};

class SkinPoolFromElement : public ::testing::TestWithParam<ElementCase> {};

TEST_P(SkinPoolFromElement, AddsOnlyFromASkinsRoot) {
  const ElementCase& c = GetParam();
  BkSkinPool pool(&CreateSkinByTag);
  // "old" is there to be replaced by a skin of the same name, "kept" to show that a name the new
  // root doesn't mention survives.
  ASSERT_TRUE(pool.LoadFromText("<skins><button name='old'/><button name='kept'/></skins>"));
  TiXmlDocument document;
  document.Parse(c.text, nullptr, TIXML_ENCODING_UTF8);
  ASSERT_FALSE(document.Error()) << document.ErrorDesc();
  // For the row with a declaration alone, RootElement() is null, so this also covers a null
  // element.
  pool.LoadSkinsFromElement(document.RootElement());
  EXPECT_EQ(ContentsOf(pool, {"a", "kept", "old"}), c.want);
}

INSTANTIATE_TEST_SUITE_P(, SkinPoolFromElement, ::testing::ValuesIn(kElementCases), test::RowName());

// A skin that tells its tag and the attributes it was given, and counts its
// destruction.
class CountedSkin : public CBkSkinBase {
 public:
  // `destroyed` is borrowed and written to in the destructor, so the counter must outlive the
  // skin.
  CountedSkin(std::string tag, int* destroyed) : tag_(std::move(tag)), destroyed_(destroyed) {}
  ~CountedSkin() override { ++*destroyed_; }
  BOOL IsClass(const char* tag) const override { return BkTagEquals(tag, tag_.c_str()); }
  const char* GetObjectClass() const override { return tag_.c_str(); }
  HRESULT SetAttribute(const std::string& name, const std::string& value) override {
    attributes.push_back(name + "=" + value);
    // Refusing every attribute, after recording it, shows that the pool goes on to the next
    // attribute when one is declined.
    return E_FAIL;
  }
  void Draw(HDC, RECT, DWORD) override {}
  std::vector<std::string> attributes;

 private:
  std::string tag_;
  int* destroyed_;
};

// A pool whose factory counts the skins it makes and that are destroyed.
class CountingPool : public ::testing::Test {
 protected:
  // The counters are static and outlast each fixture, and a pool torn down after its test still
  // adds to destroyed_. Without this reset, the next test would start from those leftovers.
  void SetUp() override { created_ = destroyed_ = 0; }

  static std::unique_ptr<CBkSkinBase> MakeCounted(const char* tag) {
    if (std::string(tag) == "none") return nullptr;  // as when an allocation fails
    ++created_;
    return std::make_unique<CountedSkin>(tag, &destroyed_);
  }

  // The cast is unchecked. It holds because MakeCounted, which makes nothing but CountedSkin, is
  // this pool's factory. A name not held gives null.
  CountedSkin* Skin(const char* name) { return static_cast<CountedSkin*>(pool_.GetSkin(name)); }

  static int created_;
  static int destroyed_;
  BkSkinPool pool_{&MakeCounted};
};

int CountingPool::created_ = 0;
int CountingPool::destroyed_ = 0;

TEST_F(CountingPool, ReplacementByNameDestroysTheEarlierSkin) {
  ASSERT_TRUE(pool_.LoadFromText("<skins><one name='x'/><two name='x'/><three name='x'/></skins>"));
  EXPECT_EQ(created_, 3);
  // Read while the pool is alive: of three skins made, "one" and "two" have gone and "three"
  // remains.
  EXPECT_EQ(destroyed_, 2);
  EXPECT_EQ(pool_.GetCount(), 1u);
  EXPECT_STREQ(Skin("x")->GetObjectClass(), "three");
}

TEST_F(CountingPool, SkinLoadsEveryAttributeOfItsElement) {
  ASSERT_TRUE(pool_.LoadFromText("<skins><one z='1' name='x' a='&lt;'/><none name='y'/></skins>"));
  ASSERT_NE(Skin("x"), nullptr);
  // "z" comes before "name", so this pins the element's own order, and "name" itself is handed on
  // too. The entity arrives already decoded as "<".
  EXPECT_EQ(Skin("x")->attributes, (std::vector<std::string>{"z=1", "name=x", "a=<"}));
  EXPECT_EQ(pool_.GetSkin("y"), nullptr);
}

TEST_F(CountingPool, SecondLoadDestroysEverySkinOfTheFirst) {
  ASSERT_TRUE(pool_.LoadFromText("<skins><one name='a'/><one name='b'/><one name='c'/></skins>"));
  ASSERT_TRUE(pool_.LoadFromText("<skins><two name='a'/><two name='d'/></skins>"));
  // All three go, including "b" and "c", whose names the second text doesn't reuse.
  EXPECT_EQ(destroyed_, 3);
  EXPECT_EQ(pool_.GetCount(), 2u);
  EXPECT_STREQ(Skin("a")->GetObjectClass(), "two");
  EXPECT_EQ(pool_.GetSkin("b"), nullptr);
}

TEST_F(CountingPool, MalformedTextAfterAGoodLoadEmptiesThePool) {
  ASSERT_TRUE(pool_.LoadFromText("<skins><one name='a'/><one name='b'/></skins>"));
  EXPECT_FALSE(pool_.LoadFromText("<skins><one name='c'>"));
  // Exactly the two earlier skins: had "c" been made from the broken text and then dropped, this
  // would be 3.
  EXPECT_EQ(destroyed_, 2);
  EXPECT_EQ(pool_.GetCount(), 0u);
}

TEST_F(CountingPool, ClearDestroysEverySkin) {
  ASSERT_TRUE(pool_.LoadFromText("<skins><one name='a'/><one name='b'/></skins>"));
  pool_.Clear();
  EXPECT_EQ(destroyed_, 2);
  EXPECT_EQ(pool_.GetCount(), 0u);
}

// The process's pool reads resource 100 of this test program; an id with
// neither file nor resource leaves its skins in place.
TEST(BkSkinPoolInstance, LoadsSkinsByResourceId) {
  BkSkinPool* pool = BkSkinPool::Instance();
  ASSERT_EQ(pool, BkSkinPool::Instance());
  ASSERT_TRUE(BkSkinPool::LoadSkinsById(100));
  EXPECT_EQ(ContentsOf(*pool, {"face", "bar"}), "face:button bar:gradation");

  // A failed lookup keeps the two skins, while the malformed text further down empties the pool:
  // there the load gets as far as parsing.
  EXPECT_FALSE(BkSkinPool::LoadSkinsById(4321));
  EXPECT_EQ(pool->GetCount(), 2u);

  EXPECT_FALSE(BkSkinPool::LoadSkins("<skins>"));
  EXPECT_EQ(pool->GetCount(), 0u);
}

}  // namespace
