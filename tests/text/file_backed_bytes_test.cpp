#include "text/file_backed_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

#include "document/mapped_file.h"
#include "document/padded_bytes.h"
#include "support/file_changes.h"
#include "support/resident_pages.h"
#include "text/shared_text.h"
#include "text/text_buffer.h"

namespace {

const qsizetype kPage = PageBytes();

// Bytes unlike one another page to page, so a page read back from the wrong
// place shows.
QByteArray NumberedBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  char* const out = bytes.data();
  for (qsizetype i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
  return bytes;
}

// The whole pages inside the array's bytes.
qsizetype InnerPages(const QByteArray& bytes) {
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.constData());
  const auto page = static_cast<std::uintptr_t>(kPage);
  const std::uintptr_t first = (begin + page - 1) / page;
  const std::uintptr_t end = (begin + static_cast<std::uintptr_t>(bytes.size())) / page;
  return end > first ? static_cast<qsizetype>(end - first) : 0;
}

TEST(FileBackedBytesTest, MovedBytesReadTheSameAndLeaveMemoryWhenReleased) {
  if (!TemporaryFolderOnADisk()) GTEST_SKIP() << "the temporary folder is not on a disk";
  // A stretch and a bit, and an odd size: the partial pages at both ends stay.
  const qsizetype size = FileBackedBytes::kStretch + 5 * kPage + 123;
  const QByteArray expected = NumberedBytes(size);
  QByteArray bytes = expected;
  bytes.detach();
  const char* const begin = bytes.constData();
  const qsizetype all_pages = ResidentPages(begin, size);
  ASSERT_GE(all_pages, InnerPages(bytes));
  FileBackedBytes backed(begin, size);
  ASSERT_TRUE(backed.MoveToFile());
  EXPECT_TRUE(backed.Moved());
  EXPECT_TRUE(backed.MoveToFile()) << "moved once, a second move does nothing";
  // Moved pages start out of memory; only the partial pages at the ends stay.
  EXPECT_LE(ResidentPages(begin, size), 2);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(ResidentPages(begin, size), all_pages) << "read, they come back";

  const struct {
    const char* what;
    qsizetype from, to;
    qsizetype released_at_least;
  } releases[] = {
      {"a span of whole pages", 10 * kPage, 20 * kPage, 9},
      {"less than a page", 10 * kPage + 1, 11 * kPage - 1, 0},
      {"past the end", size - 3 * kPage, size + 10 * kPage, 1},
      {"everything", 0, size, InnerPages(bytes)},
  };
  for (const auto& r : releases) {
    SCOPED_TRACE(r.what);
    ASSERT_EQ(bytes, expected);  // every page back in memory
    const qsizetype before = ResidentPages(begin, size);
    backed.Release(r.from, r.to);
    EXPECT_GE(before - ResidentPages(begin, size), r.released_at_least);
    EXPECT_EQ(bytes, expected) << "released pages read back the same";
  }
}

TEST(FileBackedBytesTest, AStoppedMoveGoesOnWhereItStoppedAndReleasingUnmovedBytesKeepsThem) {
  if (!TemporaryFolderOnADisk()) GTEST_SKIP() << "the temporary folder is not on a disk";
  const qsizetype size = 3 * FileBackedBytes::kStretch;
  const QByteArray expected = NumberedBytes(size);
  QByteArray bytes = expected;
  bytes.detach();
  FileBackedBytes backed(bytes.constData(), size);
  int asked = 0;
  EXPECT_FALSE(backed.MoveToFile([&] { return ++asked > 1; }));
  EXPECT_FALSE(backed.Moved());
  // The last stretches are not moved yet: releasing them keeps them in memory.
  const char* const tail = bytes.constData() + 2 * FileBackedBytes::kStretch;
  const qsizetype tail_pages = ResidentPages(tail, FileBackedBytes::kStretch);
  backed.Release(2 * FileBackedBytes::kStretch, size);
  EXPECT_EQ(ResidentPages(tail, FileBackedBytes::kStretch), tail_pages);
  EXPECT_EQ(bytes, expected);

  EXPECT_TRUE(backed.MoveToFile());
  EXPECT_TRUE(backed.Moved());
  EXPECT_EQ(bytes, expected);
  // Written after all (the array is its own): the page copies, the rest stays.
  bytes[size / 2] = '!';
  QByteArray changed = expected;
  changed[size / 2] = '!';
  EXPECT_EQ(bytes, changed);
}

TEST(FileBackedBytesTest, BytesOfLessThanAPageHaveNothingToMove) {
  QByteArray bytes = NumberedBytes(kPage / 2);
  FileBackedBytes backed(bytes.constData(), bytes.size());
  EXPECT_FALSE(backed.MoveToFile());
  EXPECT_FALSE(backed.Moved());
  backed.Release(0, bytes.size());
  EXPECT_EQ(bytes, NumberedBytes(kPage / 2));
}

// A large file's text in the box, edited and read back as Parse reads it: the
// original's pages leave memory as the read passes them, and the file they
// came from may then be shortened, rewritten or deleted without the box's
// text changing, its undo, or a later read back.
TEST(FileBackedBytesTest, AReadBackLetsTheOriginalGoAndTheFileChangingAfterwardsChangesNothing) {
  if (!TemporaryFolderOnADisk()) GTEST_SKIP() << "the temporary folder is not on a disk";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.json"));
  const FileBackedFrom every_text(1);
  // Lines of JSON with breaks of both kinds and characters beyond ASCII.
  QByteArray file_bytes;
  const QByteArray line = "[\"abcdefghijklmnopqrstuvwxyz\", 12345, true, null, \"\xc3\xa9\xe2\x82\xac\"],";
  for (int i = 0; file_bytes.size() < (qsizetype{3} << 20); ++i) {
    file_bytes += line;
    file_bytes += i % 3 == 0 ? "\r\n" : "\n";
  }
  file_bytes = "[" + file_bytes + "0]";
  const struct {
    const char* what;
    std::function<void(const QString&)> change;
  } changes[] = {
      {"shortened", [](const QString& p) { ShortenFile(p, 5); }},
      {"rewritten", [](const QString& p) { RewriteFileInPlace(p, QByteArray(4096, 'x')); }},
      {"deleted", DeleteFile},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(file_bytes);
    }
    MappedFile mapped;
    ASSERT_TRUE(mapped.Open(path, 0));
    QByteArray read = PaddedArray(file_bytes.size());
    ASSERT_TRUE(mapped.ReadInto(read.data()));
    const SharedText original = SharedText::FromFileBytes(read);
    read = QByteArray();
    mapped.Close();
    ASSERT_EQ(original.Utf8(), file_bytes);
    TextBuffer buffer;
    buffer.SetText(original);
    buffer.Replace(1, 0, u"7, ");
    QByteArray edited = file_bytes;
    edited.replace("\r\n", "\n").replace("\n", "\r\n").insert(1, "7, ");
    ASSERT_EQ(buffer.Snapshot().Readable().Utf8(), edited);
    const char* const begin = original.Utf8().constData();
    EXPECT_LT(ResidentPages(begin, original.Utf8().size()) * kPage, original.Utf8().size() / 4)
        << "the read back let the pages it passed go";

    c.change(path);
    EXPECT_EQ(buffer.Snapshot().Readable().Utf8(), edited);
    EXPECT_EQ(buffer.Slice(0, 40), QString::fromUtf8(edited.left(40)));
    ASSERT_TRUE(buffer.Undo());
    const QString units = QString::fromUtf8(file_bytes);
    ASSERT_EQ(buffer.Length(), units.size());
    EXPECT_EQ(buffer.Slice(0, 100), units.left(100));
    EXPECT_EQ(buffer.Slice(units.size() - 100, 100), units.right(100));
    EXPECT_EQ(original.Utf8(), file_bytes);
  }
}

}  // namespace
