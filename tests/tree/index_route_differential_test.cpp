// The index route against the engine route, which stays the authority: for the
// same source text, the same load result and error position, the same Parse
// items (text, picture, parent) in the same order, and the same displayed value
// for every item. Run over the shared corpus and over generated documents full
// of quirky names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "format/json_text.h"
#include "support/quirky_documents.h"
#include "support/route_comparison.h"
#include "support/shared_corpus.h"

namespace {

// Compares both routes on one text; true when the index answered alone.
bool ExpectSameRoutes(const QString& source, int stride = 1) {
  const RouteComparison comparison = CompareRoutes(source, stride);
  EXPECT_EQ(comparison.difference, "");
  return comparison.index_alone;
}

TEST(IndexRouteDifferential, GeneratedDocumentsWithQuirkyNames) {
  QuirkyDocuments documents(20261216);
  int answered_alone = 0;
  constexpr int kDocuments = 600;
  for (int i = 0; i < kDocuments; ++i) {
    const QString source = documents.Next(1 + i % 60);
    if (ExpectSameRoutes(source)) ++answered_alone;
    // As a file's bytes too, whose values the display box may share (every
    // other document: each runs both routes twice more).
    if (i % 2 == 0) {
      EXPECT_EQ(CompareRoutesOnBytes(source.toUtf8()).difference, "");
    }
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

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

const QString kCorpus = QString::fromStdString(CorpusFolder().string());

TEST(IndexRouteDifferential, TestSuiteFiles) {
  const QDir dir(kCorpus + QStringLiteral("/jsontestsuite"));
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) GTEST_SKIP() << "the corpus folder " << dir.path().toStdString() << " is absent";
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    // As a file's bytes (some are not UTF-8) and as the text of the source box.
    const QByteArray bytes = FileBytes(dir.filePath(name));
    EXPECT_EQ(CompareRoutesOnBytes(bytes).difference, "");
    ExpectSameRoutes(QString::fromUtf8(bytes));
  }
}

TEST(IndexRouteDifferential, BenchmarkCorpusDocuments) {
  for (const char* name : {"twitter.json", "citm_catalog.json", "canada.json"}) {
    const QString path = kCorpus + u'/' + QString::fromLatin1(name);
    if (!QFile::exists(path)) GTEST_SKIP() << "the corpus folder " << kCorpus.toStdString() << " is absent";
    SCOPED_TRACE(name);
    const QByteArray bytes = FileBytes(path);
    EXPECT_TRUE(ExpectSameRoutes(QString::fromUtf8(bytes), 97))
        << "the index left " << name << " to the engine";
    EXPECT_EQ(CompareRoutesOnBytes(bytes, 997).difference, "");
  }
}

// Compressed, most values are written as JSON.stringify writes them: the
// display box takes them from the file's text rather than writing them.
TEST(IndexRouteDifferential, CompressedBenchmarkCorpusDocuments) {
  for (const char* name : {"twitter.json", "citm_catalog.json", "canada.json"}) {
    const QString path = kCorpus + u'/' + QString::fromLatin1(name);
    if (!QFile::exists(path)) GTEST_SKIP() << "the corpus folder " << kCorpus.toStdString() << " is absent";
    SCOPED_TRACE(name);
    const QByteArray bytes = FileBytes(path);
    const std::string compressed = CompressJsonText(std::string_view(bytes.constData(), bytes.size()));
    EXPECT_EQ(CompareRoutesOnBytes(QByteArray::fromStdString(compressed), 97).difference, "");
  }
}

}  // namespace
