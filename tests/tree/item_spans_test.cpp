// Tree items against the text they were parsed from, item by item: the value
// part of every item's stretch, read by the engine alone, shows what
// selecting the item shows; a member's stretch opens with its name; and a
// caret anywhere in a stretch finds that item or one inside it (the item
// itself at the stretch's start). On the quirky documents, on the corpus, on
// texts with characters beyond the BMP and CR LF, and on a tree the engine
// built where the index read the text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "document/json_document.h"
#include "support/item_span_check.h"
#include "support/quirky_documents.h"
#include "support/shared_corpus.h"
#include "tree/item_spans.h"
#include "tree/path_items.h"
#include "tree/selection_path.h"
#include "tree/viewed_document.h"

namespace {

struct Parsed {
  ViewedDocument document;
  TreeStore tree;
  std::unique_ptr<ItemSpans> spans;
  bool index_tree = false;
};

std::unique_ptr<Parsed> Parse(const QString& source) {
  auto parsed = std::make_unique<Parsed>();
  parsed->document.Load(source);
  if (parsed->document.Loaded()) parsed->document.BuildTree(parsed->tree);
  parsed->index_tree = parsed->document.IndexNamesItemsOf(parsed->document.TreesBuilt());
  parsed->spans =
      std::make_unique<ItemSpans>(parsed->document.SharedIndex(), parsed->index_tree);
  return parsed;
}

bool HoldsOrIs(const TreeStore& tree, TreeItem above, TreeItem item) {
  for (; item >= 0; item = tree.Parent(item)) {
    if (item == above) return true;
  }
  return false;
}

// What the engine shows for a value's text read alone, as a member's value.
QString ShownAlone(const QString& value_text) {
  static 类_json document;  // one engine for every value: making one costs
  if (!document.解析(QStringLiteral("{\"v\":") + value_text + u'}')) {
    return QStringLiteral("<not JSON: ") + value_text + u'>';
  }
  return document.取通用属性(QStringLiteral("v"), true);
}

// Every position of the stretch when it is short, else every step-th and the
// edges.
std::vector<qint64> PositionsIn(const TextStretchOfItem& stretch, qint64 most) {
  std::vector<qint64> positions;
  const qint64 step = std::max<qint64>(1, (stretch.end - stretch.begin) / most);
  for (qint64 at = stretch.begin; at < stretch.end; at += step) positions.push_back(at);
  positions.push_back(stretch.value_begin);
  positions.push_back(stretch.end);
  return positions;
}

// The engine reads the values of every value_stride-th item (it is slow on
// many items); every item's stretch and places are checked.
void ExpectStretchesOfEveryItem(const QString& source, qint64 positions_per_item = 64,
                                int value_stride = 1) {
  const auto parsed = Parse(source);
  const TreeStore& tree = parsed->tree;
  const ItemSpans& spans = *parsed->spans;
  类_json whole;
  whole.解析(source);
  for (TreeItem item = 0; item < tree.ItemCount(); ++item) {
    SCOPED_TRACE(testing::Message() << "item " << item << " " << ItemPath(tree, item).toStdString());
    const std::optional<TextStretchOfItem> stretch = spans.Stretch(tree, item);
    if (parsed->index_tree) {
      ASSERT_TRUE(stretch.has_value());
    }
    if (!stretch) continue;
    const QString value = source.mid(stretch->value_begin, stretch->end - stretch->value_begin);
    // What the engine shows at the item's place (nothing for a path it
    // cannot read).
    const QString shown =
        item % value_stride == 0 ? whole.取通用属性(QuotedPath(tree, spans, item), true) : QString();
    if (!shown.isEmpty()) {
      ASSERT_EQ(ShownAlone(value), shown) << value.toStdString();
    }
    const QString opening = source.mid(stretch->begin, stretch->value_begin - stretch->begin);
    if (tree.TextIsRow(item)) {
      ASSERT_TRUE(opening.isEmpty()) << opening.toStdString();
    }
    if (!opening.isEmpty()) {
      ASSERT_TRUE(opening.startsWith(u'"')) << opening.toStdString();
    }
    ASSERT_EQ(spans.ItemAt(tree, stretch->begin), item);
    for (const qint64 at : PositionsIn(*stretch, positions_per_item)) {
      const std::optional<TreeItem> found = spans.ItemAt(tree, at);
      ASSERT_TRUE(found && HoldsOrIs(tree, item, *found)) << "position " << at;
    }
  }
}

TEST(ItemSpans, QuirkyDocumentsItemByItem) {
  QuirkyDocuments documents(20261218);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    ExpectStretchesOfEveryItem(documents.Next(1 + i % 50));
    if (HasFailure()) return;
  }
}

TEST(ItemSpans, CorpusItemByItem) {
  const QDir folder(QString::fromStdString(CorpusFolder().string()));
  if (!folder.exists()) GTEST_SKIP() << CorpusAbsentNote();
  for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    SCOPED_TRACE(name.toStdString());
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ExpectStretchesOfEveryItem(QString::fromUtf8(file.readAll()), 8, 97);
    if (HasFailure()) return;
  }
}

TEST(ItemSpans, CharactersBeyondTheBmpAndCrLf) {
  const char* const texts[] = {
      "{\"\xf0\x9f\x98\x80\":\r\n[\"\xf0\x9f\x98\x80\xf0\x9f\x98\x80\", {\"k\xf0\x9f\x98\x80\":1}],"
      "\r\n\"b\":\"\xe4\xb8\xad\\ud83d\\ude00\"}",
      "\r\n{\r\n  \"a\": {\r\n    \"\xc3\xa9\": [1,\r\n 2]\r\n  }\r\n}\r\n",
      "{\"x\":\"\xf0\x90\x80\x80\",\"y\":[{\"\xf0\x90\x80\x80\":{\"z\":null}}]}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ExpectStretchesOfEveryItem(QString::fromUtf8(text));
  }
  // The stretch of "k" after a pair in UTF-16 units: the pair counts two.
  const QString source = QString::fromUtf8("{\"a\":{\"\xf0\x9f\x98\x80\":{\"k\":2}}}");
  const auto parsed = Parse(source);
  ASSERT_EQ(parsed->tree.ItemCount(), 3);
  const std::optional<TextStretchOfItem> k = parsed->spans->Stretch(parsed->tree, 2);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->begin, 12);
  EXPECT_EQ(source.mid(k->begin, k->end - k->begin), QStringLiteral("\"k\":2"));
  // A caret between the halves of a pair is in the character.
  EXPECT_EQ(parsed->spans->ItemAt(parsed->tree, 8), 1);
}

// Names joined by CR LF make the engine build the tree: followed by name and
// row, every item it lists with a name of the text still finds its stretch.
TEST(ItemSpans, TreeTheEngineBuilt) {
  const QString source =
      QStringLiteral("{\"a\\r\\nb\":1,\"c\":{\"d\":[5,{\"e\":true}]},\"f\":[[1,2],\"g\"]}");
  const auto parsed = Parse(source);
  ASSERT_FALSE(parsed->index_tree);
  ASSERT_TRUE(parsed->spans->Ready());
  const TreeStore& tree = parsed->tree;
  int found = 0;
  for (TreeItem item = 0; item < tree.ItemCount(); ++item) {
    if (parsed->spans->Stretch(tree, item)) ++found;
  }
  EXPECT_GE(found, 6);  // c, d, [0], [1], e, f and its elements
  ExpectStretchesOfEveryItem(source);
}

TEST(ItemSpans, NoItemOutsideEveryStretch) {
  const QString source = QStringLiteral("  {\"a\":1, \"a\":[2], \"b\":[[3]]}  ");
  const auto parsed = Parse(source);
  const TreeStore& tree = parsed->tree;
  const ItemSpans& spans = *parsed->spans;
  EXPECT_EQ(spans.ItemAt(tree, 0), std::nullopt);   // before the root
  EXPECT_EQ(spans.ItemAt(tree, 2), std::nullopt);   // the root's brace
  EXPECT_EQ(spans.ItemAt(tree, 4), std::nullopt);   // the name given first, left for the last
  EXPECT_EQ(spans.ItemAt(tree, 12), 0);             // "a":[2], the member the engine keeps
  const std::optional<TreeItem> inner = spans.ItemAt(tree, source.indexOf(u'3'));
  ASSERT_TRUE(inner);
  EXPECT_EQ(tree.ItemText(*inner), QStringLiteral("[0]"));  // [3] lists nothing below it
  EXPECT_EQ(*spans.RawValue(tree, 0), QByteArray("[2]"));
  EXPECT_EQ(spans.ItemAt(tree, source.size()), std::nullopt);
}

TEST(ItemSpans, TextTheIndexRefusedHasNoStretch) {
  // A lone surrogate: only the engine reads it.
  const auto parsed = Parse(QStringLiteral("{\"a\":\"") + QChar(0xd800) + QStringLiteral("\"}"));
  ASSERT_GT(parsed->tree.ItemCount(), 0);
  EXPECT_FALSE(parsed->spans->Ready());
  EXPECT_EQ(parsed->spans->Stretch(parsed->tree, 0), std::nullopt);
  EXPECT_EQ(parsed->spans->ItemAt(parsed->tree, 3), std::nullopt);
}

}  // namespace
