// The path of a selected item.
#include "tree/selection_path.h"

#include <gtest/gtest.h>

#include "tree/tree_store.h"

namespace {

TEST(IsAllDigits, JudgesEveryByte) {
  const struct {
    const char* text;
    bool digits;
  } cases[] = {
      {"", false},    {"0", true},   {"42", true},  {"007", true}, {"4a", false},
      {"a4", false},  {" 1", false}, {"1 ", false}, {"-1", false}, {"1.5", false},
      {"[1]", false}, {"/", false},  {":", false},  {"１", false},  // full-width one
      {"٣", false},  // Arabic-Indic three: a digit to Unicode, not a byte 48..57
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsAllDigits(QString::fromUtf8(c.text)), c.digits) << c.text;
    EXPECT_EQ(IsAllDigits(QByteArrayView(c.text)), c.digits) << c.text;
  }
  // Bytes above 127 are never digits, whatever they would decode to.
  EXPECT_FALSE(IsAllDigits(QByteArrayView("\xB3\xB1")));
  EXPECT_TRUE(IsAllDigits(QByteArrayView("0123456789")));
}

TEST(PathFromRawPath, BracketsDigitPiecesAndFoldsDotBracket) {
  const struct {
    const char* raw;
    const char* path;
  } cases[] = {
      {"", ""},
      {"a", "a"},
      {"b.[1]", "b[1]"},
      {"b.[1].c", "b[1].c"},
      {"m.42", "m[42]"},
      {"42", "[42]"},
      {"m.[1].[0]", "m[1][0]"},
      {"a.4a", "a.4a"},
      {"a.x.y", "a.x.y"},  // a member name holding a dot reads as two steps
      {"a.first name", "a.first name"},
      {"data.101.n", "data[101].n"},
      {"7.8", "[7][8]"},
      {"a.", "a."},  // an empty last piece (an empty member name) is kept
      {"a..b", "a..b"},
      {".[0]", "[0]"},
      {"a..[0]", "a.[0]"},  // one pass: the fold does not look at its own result
      {"名字.值", "名字.值"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathFromRawPath(QString::fromUtf8(c.raw)), QString::fromUtf8(c.path)) << c.raw;
  }
}

TEST(RawItemPath, JoinsTheAncestorsFromTheTop) {
  TreeStore store;
  const TreeItem m = store.AddItem(-1, "m", 5);
  const TreeItem e1 = store.AddItem(m, "[1]", 5);
  const TreeItem e0 = store.AddItem(e1, "[0]", 1);
  const TreeItem top42 = store.AddItem(-1, "42", 4);
  const TreeItem x = store.AddItem(top42, "x.y", 1);
  EXPECT_EQ(RawItemPath(store, m), "m");
  EXPECT_EQ(RawItemPath(store, e1), "m.[1]");
  EXPECT_EQ(RawItemPath(store, e0), "m.[1].[0]");
  EXPECT_EQ(PathFromRawPath(RawItemPath(store, e0)), "m[1][0]");
  EXPECT_EQ(PathFromRawPath(RawItemPath(store, top42)), "[42]");
  EXPECT_EQ(PathFromRawPath(RawItemPath(store, x)), "[42].x.y");
  // No selection: the tree answers level 0 and an empty text.
  EXPECT_EQ(RawItemPath(store, -1), "");
}

TEST(RawItemPath, DeepItemsNeedNoNativeRecursion) {
  TreeStore store;
  TreeItem item = -1;
  for (int i = 0; i < 5000; ++i) item = store.AddItem(item, "k", 4);
  const QString raw = RawItemPath(store, item);
  EXPECT_EQ(raw.size(), 5000 * 2 - 1);
  EXPECT_TRUE(raw.startsWith("k.k.k"));
}

}  // namespace
