// A cancelled index build: the walk stops within one check of being told,
// the index then presents nothing, and the next build of the same buffers
// gives what a fresh index gives. The UTF-16 text is converted in chunks,
// which must not split a pair. The syntax scan that follows a refused build
// stops too.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/cancel_token.h"
#include "document/json_index.h"
#include "document/json_syntax.h"
#include "document/json_walk.h"
#include "support/temp_file.h"

namespace {

using jelvaro::json_walk::kValuesPerStopCheck;

// An array of small numbers spanning many checks of the walk.
std::string ManyValues(std::uint32_t count) {
  std::string text = "[";
  for (std::uint32_t i = 0; i < count; ++i) text += i == 0 ? "1" : ",1";
  return text + "]";
}

// Counts the values it is given and stops the walk once it has seen stop_after.
class CountingSink : public jelvaro::json_walk::Sink {
 public:
  explicit CountingSink(std::uint32_t stop_after) : stop_after_(stop_after) {}
  void Leaf(jelvaro::json_walk::Kind, const jelvaro::json_walk::Name&, std::uint32_t, std::uint32_t,
            bool) override {
    ++values;
  }
  std::uint32_t Open(jelvaro::json_walk::Kind, const jelvaro::json_walk::Name&,
                     std::uint32_t) override {
    return values++;
  }
  void Close(std::uint32_t, std::uint32_t) override {}
  bool Stopped() override { return values >= stop_after_; }

  std::uint32_t values = 0;

 private:
  std::uint32_t stop_after_;
};

TEST(JsonWalk, StopsWithinOneCheckOfTheSinkSayingSo) {
  if (!jelvaro::json_walk::Available()) GTEST_SKIP() << "the walk needs AVX2";
  std::string text = ManyValues(10 * kValuesPerStopCheck);
  text.append(jelvaro::json_walk::kPadding, '\0');
  const std::size_t size = text.size() - jelvaro::json_walk::kPadding;
  jelvaro::json_walk::ParserPtr parser = jelvaro::json_walk::NewParser();

  CountingSink whole(UINT32_MAX);
  EXPECT_TRUE(jelvaro::json_walk::Walk(*parser, text.data(), size, 100, whole));
  EXPECT_EQ(whole.values, 10 * kValuesPerStopCheck + 1);

  CountingSink stopped(3 * kValuesPerStopCheck);
  EXPECT_FALSE(jelvaro::json_walk::Walk(*parser, text.data(), size, 100, stopped));
  EXPECT_GE(stopped.values, 3 * kValuesPerStopCheck);
  EXPECT_LE(stopped.values, 4 * kValuesPerStopCheck);

  // Told before it starts, the walk reads nothing.
  CountingSink at_once(0);
  EXPECT_FALSE(jelvaro::json_walk::Walk(*parser, text.data(), size, 100, at_once));
  EXPECT_EQ(at_once.values, 0u);
}

struct Records {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> nodes;
  bool operator==(const Records&) const = default;
};

Records RecordsOf(const JsonIndex& index) {
  Records records;
  for (IndexNodeId id = 0; id < index.NodeCount(); ++id) {
    const IndexNode& node = index.Node(id);
    records.nodes.emplace_back(node.at, node.bits);
  }
  return records;
}

// Each way of building, cancelled over an index that held another text: the
// index holds nothing, and built again without a cancel it presents the text
// as a fresh index does.
TEST(JsonIndex, ACancelledBuildLeavesNothingLoadedAndTheNextBuildWhole) {
  if (!jelvaro::json_walk::Available()) GTEST_SKIP() << "the index needs AVX2";
  const std::string document = R"([{"b": [1, "x", {"0": null}], "a": {"c": true}}, )" +
                               ManyValues(3 * kValuesPerStopCheck) + "]";
  QTemporaryDir folder;
  const QString path =
      WriteTempFile(folder, QStringLiteral("document.json"), QByteArray::fromStdString(document));
  JsonIndex fresh;
  ASSERT_EQ(fresh.BuildFromUtf8(document), JsonIndex::Outcome::Loaded);

  const QString utf16 = QString::fromStdString(document);
  const struct {
    const char* how;
    std::function<JsonIndex::Outcome(JsonIndex&, const CancelToken*)> build;
  } builds[] = {
      {"from UTF-8",
       [&](JsonIndex& index, const CancelToken* cancel) {
         return index.BuildFromUtf8(document, cancel);
       }},
      {"from UTF-16",
       [&](JsonIndex& index, const CancelToken* cancel) {
         return index.BuildFromUtf16(utf16, cancel);
       }},
      {"from a file",
       [&](JsonIndex& index, const CancelToken* cancel) {
         MappedFile file;
         EXPECT_TRUE(file.Open(path, jelvaro::json_walk::kPadding));
         return index.BuildFromFile(std::move(file), cancel);
       }},
  };
  for (const auto& b : builds) {
    SCOPED_TRACE(b.how);
    JsonIndex index;
    ASSERT_EQ(index.BuildFromUtf8(R"({"earlier": [1, 2]})"), JsonIndex::Outcome::Loaded);
    CancelToken cancelled;
    cancelled.Cancel();
    EXPECT_EQ(b.build(index, &cancelled), JsonIndex::Outcome::Cancelled);
    EXPECT_FALSE(index.Loaded());

    CancelToken untouched;
    ASSERT_EQ(b.build(index, &untouched), JsonIndex::Outcome::Loaded);
    EXPECT_EQ(RecordsOf(index), RecordsOf(fresh));
    EXPECT_EQ(index.Text(), fresh.Text());
  }
}

// The conversion to UTF-8 goes in chunks of 2^21 code units; a pair across
// that edge is one character, while a lone half there is still refused.
TEST(JsonIndex, ConvertsAPairAcrossTheEdgeOfAChunk) {
  if (!jelvaro::json_walk::Available()) GTEST_SKIP() << "the index needs AVX2";
  constexpr qsizetype kChunk = qsizetype{1} << 21;
  const QString before =
      QStringLiteral("[\"") + QString(kChunk - 3, u'a');       // the next unit ends a chunk
  const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600
  const QString kEnd = QStringLiteral("b\"]");
  const struct {
    QString text;
    JsonIndex::Outcome outcome;
  } cases[] = {
      {before + pair + kEnd, JsonIndex::Outcome::Loaded},
      {before + pair.front() + kEnd, JsonIndex::Outcome::Refused},
      {before + u'a' + pair.back() + kEnd, JsonIndex::Outcome::Refused},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.text[kChunk - 1].isSurrogate() || c.text[kChunk].isSurrogate());
    JsonIndex index;
    EXPECT_EQ(index.BuildFromUtf16(c.text), c.outcome);
    if (c.outcome == JsonIndex::Outcome::Loaded) {
      const QByteArray utf8 = c.text.toUtf8();
      EXPECT_EQ(index.Text(), std::string_view(utf8.constData(), utf8.size()));
    }
  }
}

// A text broken at its very end: the scan finds it unless cancelled, when it
// stops long before and finds nothing.
TEST(JsonSyntax, ACancelledScanStopsAndFindsNothing) {
  const QString text = QString::fromStdString(ManyValues(4 * kValuesPerStopCheck)).chopped(1) +
                       QStringLiteral(",]");
  EXPECT_TRUE(FindJsonSyntaxError(text).found);
  CancelToken token;
  token.Cancel();
  EXPECT_FALSE(FindJsonSyntaxError(text, &token).found);
}

}  // namespace
