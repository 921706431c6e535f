// Find over the tree: which items a text finds through the index, against the
// items a plain check over the built tree finds, and the fallback over the
// item texts of a tree the engine built.
#include "tree/tree_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <QFile>

#include "app/sample_documents.h"
#include "document/engine_json_text.h"
#include "support/quirky_documents.h"
#include "support/shared_corpus.h"
#include "tree/index_tree_builder.h"
#include "tree/tree_store.h"

namespace {

std::shared_ptr<JsonIndex> IndexOf(const QString& source) {
  auto index = std::make_shared<JsonIndex>();
  if (index->BuildFromUtf16(source) != JsonIndex::Outcome::Loaded) return nullptr;
  return index;
}

std::vector<TreeItem> Search(const JsonIndex& index, const QString& needle, bool case_sensitive) {
  return SearchIndexTree(index, TreeSearchText{needle, case_sensitive}, nullptr).value();
}

TEST(TreeSearch, FindsNamesAndScalarValues) {
  // Items: Name 0, tagA 1, n 2, ok 3, no 4, nil 5, list 6 ([0] 7, [1] 8, [2] 9
  // with inner 10), obj 11 (deep 12 with x 13), ÉCOLE 14.
  const QString source = QString::fromUtf8(
      R"({"Name": "Alice", "tag\u0041": "say \"hi\" \u00e9t\u00e9", "n": 12.50, "ok": true,)"
      R"( "no": false, "nil": null, "list": ["alpha", 3, {"inner": "ALPHA"}],)"
      R"( "obj": {"deep": {"x": "name"}}, "ÉCOLE": "café"})");
  const auto index = IndexOf(source);
  ASSERT_TRUE(index);
  const struct {
    const char* needle;
    bool case_sensitive;
    std::vector<TreeItem> items;
  } cases[] = {
      {"name", false, {0, 13}},  {"name", true, {13}},   {"LIST", false, {6}},
      {"taga", false, {1}},    // an escaped name, decoded
      {"u0041", false, {}},    // ... and never as written
      {"\"hi\"", false, {1}},  // an escaped value, decoded
      {"ÉTÉ", false, {1}},     // folding beyond ASCII
      {"ÉTÉ", true, {}},         {"école", false, {14}}, {"CAFÉ", false, {14}},
      {"12.50", false, {2}},  // a number as written
      {"true", false, {3}},      {"FALSE", false, {4}},  {"nul", false, {5}},
      {"alpha", false, {7, 10}}, {"ALPHA", true, {10}},  // not the array or the object holding it
      {"3", false, {8}},         {"[0]", false, {}},     // elements never by their text
      {"{", false, {}},                                  // containers never by their value
      {"inner", false, {10}},    {"zzz", false, {}},     {"", false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Search(*index, QString::fromUtf8(c.needle), c.case_sensitive), c.items)
        << c.needle << (c.case_sensitive ? " (case)" : "");
  }
}

TEST(TreeSearch, StopsWhenAskedAndReportsProgress) {
  QString source = QStringLiteral("[");
  for (int i = 0; i < 100000; ++i) source += QStringLiteral("{\"a\":1},");
  source += QStringLiteral("2]");
  const auto index = IndexOf(QStringLiteral("{\"big\":") + source + u'}');
  ASSERT_TRUE(index);
  std::vector<int> reports;
  const auto stopped =
      SearchIndexTree(*index, TreeSearchText{QStringLiteral("a"), false}, [&](int permille) {
        reports.push_back(permille);
        return reports.size() < 3;
      });
  EXPECT_FALSE(stopped.has_value());
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_LT(reports[0], reports[2]);
  EXPECT_LE(reports[2], 1000);
}

TEST(TreeSearch, FallbackFindsItemTextsButNotElementTexts) {
  TreeStore store;
  const TreeItem list = store.AddItem(-1, QStringLiteral("List"), 5);
  store.AddItem(list, QStringLiteral("[0]"), 1);
  store.AddItem(list, QStringLiteral("[10]"), 1);
  store.AddItem(-1, QStringLiteral("[x]"), 1);
  EXPECT_EQ(SearchItemNames(store, TreeSearchText{QStringLiteral("list"), false}),
            std::vector<TreeItem>{0});
  EXPECT_EQ(SearchItemNames(store, TreeSearchText{QStringLiteral("list"), true}),
            std::vector<TreeItem>{});
  EXPECT_EQ(SearchItemNames(store, TreeSearchText{QStringLiteral("["), false}),
            std::vector<TreeItem>{3});
}

// The plain check: each item's value found by looking up its name or
// position in its parent's value, and compared as whole texts.
bool IsAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x80) return false;
  }
  return true;
}

QString LowerAsciiLetters(QString text) {
  for (QChar& c : text) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  }
  return text;
}

bool Holds(const QString& text, const QString& needle, bool case_sensitive) {
  if (needle.isEmpty()) return false;
  if (case_sensitive) return text.contains(needle);
  if (!IsAscii(needle)) return text.contains(needle, Qt::CaseInsensitive);
  return LowerAsciiLetters(text).contains(LowerAsciiLetters(needle));
}

QString ScalarText(const JsonIndex& index, IndexNodeId node) {
  const std::string_view body = index.ValueBody(node);
  switch (index.Kind(node)) {
    case kKindString:
      return DecodeJsonString(body);
    case kKindNumber:
    case kKindBoolean:
    case kKindNull:
      return QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    default:
      return QString();
  }
}

std::vector<TreeItem> PlainSearch(const JsonIndex& index, const TreeStore& tree,
                                  const QString& needle, bool case_sensitive) {
  std::vector<TreeItem> found;
  std::vector<IndexNodeId> node_of(static_cast<std::size_t>(tree.ItemCount()));
  for (TreeItem item = 0; item < tree.ItemCount(); ++item) {
    const TreeItem parent = tree.Parent(item);
    const IndexNodeId parent_node = parent < 0 ? JsonIndex::kRoot : node_of[parent];
    const QString text = tree.ItemText(item);
    const bool element = index.Kind(parent_node) == kKindArray;
    const auto node = element ? index.Element(parent_node, text.mid(1, text.size() - 2).toUInt())
                              : index.Member(parent_node, text);
    EXPECT_TRUE(node.has_value()) << text.toStdString();
    if (!node) return found;
    node_of[item] = *node;
    if ((!element && Holds(text, needle, case_sensitive)) ||
        Holds(ScalarText(index, *node), needle, case_sensitive)) {
      found.push_back(item);
    }
  }
  return found;
}

// True when the index built the tree, and so was searched.
bool ExpectSameAsPlainSearch(const QString& source) {
  const auto index = IndexOf(source);
  if (!index || !IndexBuildsTree(*index)) return false;
  TreeStore tree;
  BuildTreeFromIndex(index, tree);
  const char* const needles[] = {"a",  "A", "1", "e", "da",   "[0]", ".", "\\", "\"",
                                 "名", "😀", "É", "é", "true", "nul", "x", "0.", "\u2028"};
  for (const char* needle : needles) {
    for (const bool case_sensitive : {false, true}) {
      const QString text = QString::fromUtf8(needle);
      EXPECT_EQ(Search(*index, text, case_sensitive),
                PlainSearch(*index, tree, text, case_sensitive))
          << needle << (case_sensitive ? " (case)" : "") << " in " << source.toStdString();
    }
  }
  return true;
}

TEST(TreeSearch, GivesThePlainCheckItemsOnSampleAndQuirkyDocuments) {
  EXPECT_TRUE(ExpectSameAsPlainSearch(SampleDocument1()));
  EXPECT_TRUE(ExpectSameAsPlainSearch(SampleDocument2()));
  QuirkyDocuments documents(20261216);
  int searched = 0;
  constexpr int kDocuments = 300;
  for (int i = 0; i < kDocuments && !HasFailure(); ++i) {
    if (ExpectSameAsPlainSearch(documents.Next(1 + i % 60))) ++searched;
  }
  EXPECT_GT(searched, kDocuments / 3);
}

// A span is searched as the whole tree is, keeping only the items of the span,
// and only the first ones when asked for fewer (the whole tree in two halves
// too): from every item of the tree,
// to its end and to a few items on, on the samples and quirky documents
// (objects the engine lists in another order, dead top-level names, ...).
bool ExpectSpansAsTheWholeTree(const QString& source, const QString& needle) {
  const auto index = IndexOf(source);
  if (!index || !IndexBuildsTree(*index)) return false;
  TreeStore tree;
  BuildTreeFromIndex(index, tree);
  const TreeSearchText search{needle, false};
  const std::vector<TreeItem> whole = SearchIndexTree(*index, search, nullptr).value();
  const int count = tree.ItemCount();
  for (TreeItem first = 0; first <= count; ++first) {
    for (const TreeItem end : {first + 3, count}) {
      std::vector<TreeItem> expected;
      for (const TreeItem item : whole) {
        if (item >= first && item < end) expected.push_back(item);
      }
      const SearchSpan span = SpanOfItems(tree, first, end);
      EXPECT_EQ(SearchIndexTreeSpan(*index, search, span, SIZE_MAX, nullptr).value(), expected)
          << first << " .. " << end;
      if (end == count && first == 0) {
        EXPECT_EQ(SearchIndexTreeInHalves(*index, search, HalvesOf(tree), nullptr).value(), whole)
            << "in halves";
      }
      expected.resize(std::min<std::size_t>(expected.size(), 1));
      EXPECT_EQ(SearchIndexTreeSpan(*index, search, span, 1, nullptr).value(), expected)
          << "the first, " << first << " .. " << end;
    }
  }
  return true;
}

// A step from every item (and from none), both ways, goes where the whole
// list of matches says: the next match after it, or the one before, wrapping.
TEST(TreeSearch, AStepGoesToTheNextMatchOfTheWholeList) {
  const auto index = IndexOf(SampleDocument2());
  ASSERT_TRUE(index);
  TreeStore tree;
  BuildTreeFromIndex(index, tree);
  for (const char* needle : {"a", "1", "zzz"}) {
    const TreeSearchText search{QString::fromUtf8(needle), false};
    const std::vector<TreeItem> all = SearchIndexTree(*index, search, nullptr).value();
    for (TreeItem from = -1; from < tree.ItemCount(); ++from) {
      for (const bool forward : {true, false}) {
        TreeItem expected = -1;
        if (!all.empty() && forward) {
          const auto at = std::upper_bound(all.begin(), all.end(), from);
          expected = at == all.end() ? all.front() : *at;
        } else if (!all.empty()) {
          const auto at = std::lower_bound(all.begin(), all.end(), from);
          expected = at == all.begin() ? all.back() : *(at - 1);
        }
        EXPECT_EQ(SearchIndexTreeStep(*index, search, SpansOfStep(tree, from, forward), nullptr),
                  expected)
            << needle << " from " << from << (forward ? " forward" : " back");
      }
    }
  }
}

TEST(TreeSearch, SearchesASpanOfItemsAsTheWholeTreeFindsThem) {
  EXPECT_TRUE(ExpectSpansAsTheWholeTree(SampleDocument1(), QStringLiteral("a")));
  EXPECT_TRUE(ExpectSpansAsTheWholeTree(SampleDocument2(), QStringLiteral("e")));
  QuirkyDocuments documents(20261217);
  for (int i = 0; i < 60 && !HasFailure(); ++i) {
    SCOPED_TRACE(i);
    ExpectSpansAsTheWholeTree(documents.Next(1 + i % 40), QStringLiteral("1"));
  }
}

// A count finds the records that may match in the text as written before it
// checks them: a needle met in the text where no item matches (across a
// name and its value, between items, in an item the tree leaves out) finds
// nothing, and an item that matches only once decoded is found all the same.
// Every case agrees with the check of each item in turn.
TEST(TreeSearch, ACountAgreesWithTheItemByItemCheckWhereTheTextMisleads) {
  const struct {
    const char* what;
    const char* source;
    const char* needle;
    bool case_sensitive;
    std::vector<TreeItem> items;
  } cases[] = {
      {"a value escaped", R"({"k": "a\u0062c"})", "abc", true, {0}},
      {"a name escaped", R"({"\u0055ser": 1, "x": 2})", "user", false, {0}},
      {"escaped, and the escape as written", R"({"k": ["a\nb"]})", "\\n", false, {}},
      {"a quote, escaped", R"({"k": ["say \"hi\"", "hi"]})", "\"hi\"", false, {1}},
      {"across a name and its value", R"({"ab":"cd"})", "b\":\"c", false, {}},
      {"across two values", R"({"k": ["ab","cd"]})", "b\",\"c", false, {}},
      {"across a number and the next", R"({"k": [12,34]})", "2,3", false, {}},
      {"between items", R"({"k": [1, 2]})", ", ", false, {}},
      {"in numbers and literals", R"({"k": [12.50, true, null, false, 3e5]})", "e", false,
       {2, 4, 5}},
      {"a literal's letters, folded", R"({"k": [true, null]})", "RU", false, {1}},
      {"a literal's letters, with case", R"({"k": [true, null]})", "RU", true, {}},
      {"a repeated name's value left out", R"({"a": "xuser", "a": "y", "b": "user"})", "user",
       false, {1}},
      {"a lone empty name left out", R"({"o": {"": "user"}, "p": "users"})", "user", false, {1}},
      {"in the engine's order", R"({"b": "user", "1": "x", "c": "USER"})", "user", false,
       {1, 2}},
      {"overlapping", R"({"k": ["aaa", "a", "xaa"]})", "aa", false, {1, 3}},
      {"near the text's start and at its end", R"({"user":1,"k":"user"})", "user", false, {0, 1}},
      {"the whole document's last value", R"({"k": [1, "end"]})", "end", false, {2}},
      {"a name and its own value", R"({"user": "user"})", "user", false, {0}},
      {"only the needle's first byte", R"({"k": ["u", "us", "use"]})", "user", false, {}},
      {"letters folded, both ends", R"({"k": ["xUsEr", "useR"]})", "user", false, {1, 2}},
      {"beyond ASCII, folded", R"({"k": ["ÉCOLE", "école"]})", "éc", false, {1, 2}},
      {"beyond ASCII, escaped", R"({"k": ["\u00e9t\u00e9"]})", "été", true, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto index = IndexOf(QString::fromUtf8(c.source));
    ASSERT_TRUE(index);
    ASSERT_TRUE(IndexBuildsTree(*index));
    const TreeSearchText search{QString::fromUtf8(c.needle), c.case_sensitive};
    const std::vector<TreeItem> counted = SearchIndexTree(*index, search, nullptr).value();
    EXPECT_EQ(counted, c.items);
    const SearchSpan whole{{}, std::numeric_limits<TreeItem>::max()};
    EXPECT_EQ(SearchIndexTreeSpan(*index, search, whole, SIZE_MAX, nullptr).value(), counted);
    TreeStore tree;
    BuildTreeFromIndex(index, tree);
    EXPECT_EQ(SearchIndexTreeInHalves(*index, search, HalvesOf(tree), nullptr).value(), counted);
    if (const auto items = tree.SharedReferences()) {
      EXPECT_EQ(SearchIndexTreeByReferences(*index, *items, search, nullptr).value(), counted);
    }
  }
}

// The count over the bits of a tree's references finds what the walk of every
// item finds, for every needle: names and values, escaped or not, folded or
// not. False when the tree keeps a reference per item (an object the engine
// lists in another order than written), where the count walks as before.
bool ExpectCountByReferencesAsTheWalk(const QString& source) {
  const auto index = IndexOf(source);
  if (!index || !IndexBuildsTree(*index)) return false;
  TreeStore tree;
  BuildTreeFromIndex(index, tree);
  const std::shared_ptr<const AscendingReferences> items = tree.SharedReferences();
  if (!items) return false;
  const char* const needles[] = {"a", "E", "1", "0.", "id", "name", "[0]", "\\", "\"", "u00",
                                 "名", "😀", "É", "é", "true", "nul", "{", "\u2028", "zzzz"};
  for (const char* needle : needles) {
    for (const bool case_sensitive : {false, true}) {
      const TreeSearchText search{QString::fromUtf8(needle), case_sensitive};
      EXPECT_EQ(SearchIndexTreeByReferences(*index, *items, search, nullptr).value(),
                SearchIndexTree(*index, search, nullptr).value())
          << needle << (case_sensitive ? " (case)" : "");
    }
  }
  return true;
}

TEST(TreeSearch, ACountOverReferenceBitsFindsWhatTheWalkFinds) {
  const struct {
    const char* what;
    const char* source;
    bool bits;
  } cases[] = {
      {"arrays in arrays, their elements no items",
       R"({"a":[[1,"a"],[[2]],{"n":[["E"]]}],"b":[[{"x":"a"}]]})", true},
      {"repeated names", R"({"a":{"k":"a1","k":{"a":[1]}},"a":"E","k":[{"k":"k"}]})", true},
      {"escaped names and values",
       R"({"\u0061b":"\u00c9t\u00e9","q\"":["\\a","\u540d"],"\ud83d\ude00":{"\u0045":1}})", true},
      {"dead and index top-level names", R"({"0":[1,{"a":2}],"1":"E","a b":{"c":"a"}})", true},
      {"index names the engine lists first", R"({"a b":{"c":"a"},"0":[1,{"a":2}]})", false},
      {"the engine's order", R"({"o":{"b":"a","1":"E","a":[1]},"p":"a"})", false},
      {"empty", R"({})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExpectCountByReferencesAsTheWalk(QString::fromUtf8(c.source)), c.bits);
  }
  EXPECT_TRUE(ExpectCountByReferencesAsTheWalk(SampleDocument1()));
  EXPECT_TRUE(ExpectCountByReferencesAsTheWalk(SampleDocument2()));
  QuirkyDocuments documents(20261218);
  int counted = 0;
  constexpr int kDocuments = 300;
  for (int i = 0; i < kDocuments && !HasFailure(); ++i) {
    if (ExpectCountByReferencesAsTheWalk(documents.Next(1 + i % 60))) ++counted;
  }
  // Many generated documents hold an object the engine reorders; most do not.
  EXPECT_GT(counted, kDocuments / 4);
  std::printf("[ counted over bits on %d of %d documents ]\n", counted, kDocuments);
  for (const char* name : {"twitter.json", "citm_catalog.json", "canada.json"}) {
    QFile file(QString::fromStdString((CorpusFolder() / name).string()));
    if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "the corpus is absent";
    SCOPED_TRACE(name);
    const bool bits = ExpectCountByReferencesAsTheWalk(QString::fromUtf8(file.readAll()));
    std::printf("[ %s: %s ]\n", name, bits ? "counted over bits" : "walked");
  }
}

// A stopped count over the bits gives nothing, having asked as it went.
TEST(TreeSearch, ACountOverReferenceBitsStopsWhenAsked) {
  QString source = QStringLiteral("{\"big\":[");
  for (int i = 0; i < 300000; ++i) source += QStringLiteral("{\"a\":1},");
  const auto index = IndexOf(source + QStringLiteral("2]}"));
  ASSERT_TRUE(index);
  TreeStore tree;
  BuildTreeFromIndex(index, tree);
  ASSERT_TRUE(tree.SharedReferences());
  std::atomic<int> asked = 0;
  const auto stopped = SearchIndexTreeByReferences(
      *index, *tree.SharedReferences(), TreeSearchText{QStringLiteral("a"), false},
      [&](int permille) {
        EXPECT_GE(permille, 0);
        EXPECT_LE(permille, 1000);
        return ++asked < 2;
      });
  EXPECT_FALSE(stopped.has_value());
  EXPECT_GE(asked, 2);
}

}  // namespace
