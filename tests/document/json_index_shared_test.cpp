// The index reading bytes it shares with their holder (a file's text in the
// source box) rather than a copy of them: which bytes it may share, that it
// answers exactly as over a copy, and that the bytes outlive their holder.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/json_index.h"
#include "document/padded_bytes.h"
#include "support/read_file.h"
#include "support/shared_corpus.h"

namespace {

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

bool SharesBytes(const JsonIndex& index, const QByteArray& bytes) {
  return index.Text().data() == bytes.constData();
}

// Everything the index answers: outcome, records, the engine's member order
// and the bodies, each as a line.
std::vector<std::string> Answers(const JsonIndex& index, JsonIndex::Outcome outcome) {
  std::vector<std::string> lines{std::to_string(static_cast<int>(outcome))};
  if (!index.Loaded()) return lines;
  for (IndexNodeId id = 0; id < index.NodeCount(); ++id) {
    const IndexNode& node = index.Node(id);
    std::string line = std::to_string(node.at) + ' ' + std::to_string(node.bits) + ' ';
    line.append(index.NameBody(id)).append(1, ':');
    if (index.Kind(id) != kKindObject && index.Kind(id) != kKindArray) {
      line.append(index.ValueBody(id));
    }
    index.ForEachMember(id, [&](IndexNodeId member) {
      line += ' ' + std::to_string(member);
      return true;
    });
    lines.push_back(std::move(line));
  }
  return lines;
}

TEST(PaddedBytes, HoldTheBytesWithZeroPaddingAfterThem) {
  for (const std::string& bytes : {std::string(), std::string("[1]"), std::string(5000, 'x')}) {
    const QByteArray padded = PaddedBytes(bytes);
    EXPECT_EQ(View(padded), bytes);
    EXPECT_TRUE(HasZeroPadding(padded)) << bytes.size() << " bytes";
    // A share of the array keeps the room.
    const QByteArray share = padded;
    EXPECT_TRUE(HasZeroPadding(share));
  }
}

TEST(PaddedBytes, NoPaddingWithoutZeroRoomInTheAllocation) {
  QByteArray room_of_x(200, 'x');
  room_of_x.truncate(10);
  static const char kRaw[3 + 128] = "[1]";  // zero after the text, but not the array's
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"no array", QByteArray()},
      {"an array made to its size", QByteArray("[1,2,3]")},
      {"room that is not zero", room_of_x},
      {"bytes not owned by the array", QByteArray::fromRawData(kRaw, 3)},
  };
  for (const auto& c : cases) EXPECT_FALSE(HasZeroPadding(c.bytes)) << c.what;
}

TEST(JsonIndexShared, SharesPaddedBytesAndCopiesOthers) {
  const std::string text = R"({"a":[1,"x"],"b":null})";
  const QByteArray padded = PaddedBytes(text);
  const QByteArray unpadded(text.data(), static_cast<qsizetype>(text.size()));
  JsonIndex index;
  ASSERT_EQ(index.BuildFromSharedUtf8(padded), JsonIndex::Outcome::Loaded);
  EXPECT_TRUE(SharesBytes(index, padded));
  ASSERT_EQ(index.BuildFromSharedUtf8(unpadded), JsonIndex::Outcome::Loaded);
  EXPECT_FALSE(SharesBytes(index, unpadded));
  EXPECT_EQ(index.Text(), text);
}

// Every text of the corpus, shared and copied, in one index built again and
// again (so each build also lets go of what the one before read).
TEST(JsonIndexShared, AnswersAsOverACopyOnEveryCorpusText) {
  if (!std::filesystem::is_directory(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(CorpusFolder())) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  ASSERT_GT(files.size(), 100u);
  JsonIndex copied;
  JsonIndex shared;
  for (const auto& file : files) {
    const std::string text = ReadFile(file);
    const QByteArray padded = PaddedBytes(text);
    const auto shared_outcome = shared.BuildFromSharedUtf8(padded);
    EXPECT_TRUE(SharesBytes(shared, padded)) << file;
    EXPECT_EQ(Answers(shared, shared_outcome), Answers(copied, copied.BuildFromUtf8(text))) << file;
  }
}

TEST(JsonIndexShared, BytesStayAliveWhileTheIndexLives) {
  const std::string text = R"({"name":"value","list":[10,20]})";
  JsonIndex index;
  {
    QByteArray held = PaddedBytes(text);
    ASSERT_EQ(index.BuildFromSharedUtf8(held), JsonIndex::Outcome::Loaded);
    // The holder's text is replaced: the index keeps the bytes it read.
    held = PaddedBytes(R"(["another text"])");
  }
  // Memory let go of would most likely be handed out again here.
  const QByteArray same_size = PaddedBytes(std::string(text.size(), ' '));
  const auto member = index.Member(JsonIndex::kRoot, u"name");
  ASSERT_TRUE(member);
  EXPECT_EQ(index.ValueBody(*member), "value");
  EXPECT_EQ(index.Text(), text);
}

}  // namespace
