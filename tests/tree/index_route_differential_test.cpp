// The index route against the engine route, which stays the authority: for the
// same source text, the same load result and error position, the same Parse
// items (text, picture, parent) in the same order, and the same displayed value
// for every item. Run over the shared corpus and over generated documents full
// of quirky names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "document/json_document.h"
#include "quirky_documents.h"
#include "tree/selection_path.h"
#include "tree/tree_builder.h"
#include "tree/tree_store.h"
#include "tree/viewed_document.h"
#include "tree_dump.h"

namespace {

struct RouteResult {
  bool loaded = false;
  ScriptErrorInfo error;
  std::vector<DumpedItem> items;
  std::vector<QString> paths;
  std::vector<QString> values;  // the display box's text for each path
};

// The paths of every stride-th item, and of no item at all (the root).
std::vector<QString> SelectedPaths(const TreeStore& store, int stride) {
  std::vector<QString> paths{QString()};
  for (TreeItem item = 0; item < store.ItemCount(); item += stride) {
    paths.push_back(PathFromRawPath(RawItemPath(store, item)));
  }
  return paths;
}

RouteResult EngineRoute(const QString& source, int stride) {
  RouteResult result;
  类_json document;
  result.loaded = document.解析(source, &result.error);
  TreeStore store;
  if (result.error.Number == 0) BuildTree(document, store);
  result.items = Dump(store);
  result.paths = SelectedPaths(store, stride);
  if (!result.loaded) return result;
  for (const QString& path : result.paths) result.values.push_back(document.取通用属性(path, true));
  return result;
}

RouteResult IndexRoute(const QString& source, int stride, bool& engine_started) {
  RouteResult result;
  ViewedDocument document;
  document.Load(source);
  result.loaded = document.Loaded();
  result.error = document.Error();
  TreeStore store;
  if (result.error.Number == 0) document.BuildTree(store);
  result.items = Dump(store);
  result.paths = SelectedPaths(store, stride);
  if (result.loaded) {
    for (const QString& path : result.paths) result.values.push_back(document.ValueJson(path));
  }
  engine_started = document.EngineLoads() > 0;
  return result;
}

// Compares both routes on one text; true when the index answered alone.
bool ExpectSameRoutes(const QString& source, int stride = 1) {
  const RouteResult expected = EngineRoute(source, stride);
  bool engine_started = false;
  const RouteResult actual = IndexRoute(source, stride, engine_started);
  const std::string shown = source.left(300).toStdString();
  EXPECT_EQ(actual.loaded, expected.loaded) << shown;
  EXPECT_EQ(actual.error.Number, expected.error.Number) << shown;
  EXPECT_EQ(actual.error.Line, expected.error.Line) << shown;
  EXPECT_EQ(actual.error.Column, expected.error.Column) << shown;
  EXPECT_EQ(actual.error.Description, expected.error.Description) << shown;
  EXPECT_EQ(actual.items.size(), expected.items.size()) << shown;
  for (size_t i = 0; i < std::min(actual.items.size(), expected.items.size()); ++i) {
    if (actual.items[i] != expected.items[i]) {
      ADD_FAILURE() << "item " << i << ": " << actual.items[i] << " instead of "
                    << expected.items[i] << " in " << shown;
      break;
    }
  }
  EXPECT_EQ(actual.values.size(), expected.values.size()) << shown;
  for (size_t i = 0; i < std::min(actual.values.size(), expected.values.size()); ++i) {
    if (actual.values[i] != expected.values[i]) {
      ADD_FAILURE() << "value at \"" << expected.paths[i].toStdString() << "\": "
                    << actual.values[i].left(200).toStdString() << " instead of "
                    << expected.values[i].left(200).toStdString() << " in " << shown;
      break;
    }
  }
  return !engine_started;
}

TEST(IndexRouteDifferential, GeneratedDocumentsWithQuirkyNames) {
  QuirkyDocuments documents(20261216);
  int answered_alone = 0;
  constexpr int kDocuments = 600;
  for (int i = 0; i < kDocuments; ++i) {
    const QString source = documents.Next(1 + i % 60);
    if (ExpectSameRoutes(source)) ++answered_alone;
    if (HasFailure()) return;
  }
  // The comparison means something only if the index answers most documents itself.
  EXPECT_GT(answered_alone, kDocuments / 3);
  std::printf("[ index alone on %d of %d documents ]\n", answered_alone, kDocuments);
}

TEST(IndexRouteDifferential, TextsAtTheEdgesOfValidity) {
  const char* const texts[] = {
      "", " ", "null", " null ", "0", "-0", "1.", ".5", "-.5", "01", "1e400", "1e-400",
      "2.5e-324", "1.7976931348623159e308", "[1,]", "{\"a\":1,}", "\xef\xbb\xbf{}", "[\"\\ud800\"]",
      "{\"a\" 1}", "[1 2]", "tru", "nul", "\"abc", "\"a\\x41\"", "\"\\u12\"", "[1e309]",
      "{\"a\":1}x", "{}}", "[[[]]", "\"\t\"", "{\"\\u0000\":1}", "123456789012345678901234567890",
      "[0.0000000000000000000000000000000000000000000000000001e-280]", "  {\"a\":[]}  \r\n"};
  for (const char* text : texts) ExpectSameRoutes(QString::fromUtf8(text));
}

TEST(IndexRouteDifferential, NestingAtTheEngineLimit) {
  for (const int depth : {1023, 1024, 1025}) {
    QString text = QString(depth, u'[') + QString(depth, u']');
    ExpectSameRoutes(QStringLiteral("{\"a\":") + text + u'}');
    ExpectSameRoutes(QStringLiteral("{\"a\":") + QString(depth - 1, u'[') +
                     QString(depth - 1, u']') + u'}');
  }
}

QString FileText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

const QString kCorpus = QStringLiteral(JELVARO_SHARED_DIR "/corpus");

TEST(IndexRouteDifferential, TestSuiteFiles) {
  const QDir dir(kCorpus + QStringLiteral("/jsontestsuite"));
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) GTEST_SKIP() << "the corpus folder " << dir.path().toStdString() << " is absent";
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    ExpectSameRoutes(FileText(dir.filePath(name)));
  }
}

TEST(IndexRouteDifferential, BenchmarkCorpusDocuments) {
  for (const char* name : {"twitter.json", "citm_catalog.json", "canada.json"}) {
    const QString path = kCorpus + u'/' + QString::fromLatin1(name);
    if (!QFile::exists(path)) GTEST_SKIP() << "the corpus folder " << kCorpus.toStdString() << " is absent";
    SCOPED_TRACE(name);
    EXPECT_TRUE(ExpectSameRoutes(FileText(path), 97)) << "the index left " << name << " to the engine";
  }
}

}  // namespace
