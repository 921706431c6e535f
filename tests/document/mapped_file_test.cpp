// A mapped file that another program shortens, rewrites or deletes while it
// is mapped: reading it never faults, and the mapping tells whether what was
// read may differ from the file as it was opened. The index built from such
// a file tells the same while it is queried afterwards.
#include "document/mapped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <thread>

#include "document/json_index.h"
#include "document/json_walk.h"
#include "support/file_changes.h"
#include "support/temp_file.h"

namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// A few pages of bytes, none of them zero, so zeros show a lost part.
QByteArray PagesOfBytes() {
  QByteArray bytes;
  for (std::size_t i = 0; i < 5 * kPage + 100; ++i) bytes.append(char('a' + i % 26));
  return bytes;
}

// Every byte read, as a reader would; a fault would end the test program.
std::string ReadAll(const MappedFile& file) { return std::string(file.Bytes()); }

struct Change {
  const char* what;
  std::function<void(const QString& path)> change;
  bool reads_as_opened;  // the bytes read are the file's as it was opened
};

const Change kChanges[] = {
    {"nothing", [](const QString&) {}, true},
    {"deleted", DeleteFile, true},
    {"replaced by another file", [](const QString& path) { ReplaceFile(path, "[1]"); }, true},
    {"shortened to nothing", [](const QString& path) { ShortenFile(path, 0); }, false},
    {"shortened within a page", [](const QString& path) { ShortenFile(path, kPage + 10); }, false},
    {"shortened to a page's end", [](const QString& path) { ShortenFile(path, 2 * kPage); }, false},
    {"rewritten in place",
     [](const QString& path) { RewriteFileInPlace(path, QByteArray(int(2 * kPage), 'z')); }, false},
    {"grown", [](const QString& path) { ShortenFile(path, 8 * kPage); }, false},
};

class MappedFileChange : public testing::Test {
 protected:
  QString Fixture(const QByteArray& bytes) {
    return WriteTempFile(folder_, QStringLiteral("mapped.json"), bytes);
  }

  QTemporaryDir folder_;
};

TEST_F(MappedFileChange, ReadsWithoutFaultAndTellsWhetherTheBytesAreStillTheFiles) {
  const QByteArray bytes = PagesOfBytes();
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    const QString path = Fixture(bytes);
    MappedFile file;
    ASSERT_TRUE(file.Open(path, jelvaro::json_walk::kPadding));
    c.change(path);
    const std::string read = ReadAll(file);
    ASSERT_EQ(read.size(), std::size_t(bytes.size()));
    EXPECT_EQ(file.ChangedSinceOpen(), !c.reads_as_opened);
    if (c.reads_as_opened) {
      EXPECT_EQ(read, bytes.toStdString());
    }
  }
}

// The copy with read() that opening a file in the window takes: a change
// shows as a short read or as ChangedSinceOpen, never as other bytes passed off
// as the file's.
TEST_F(MappedFileChange, ReadIntoGivesTheBytesAsOpenedOrTellsOfTheChange) {
  const QByteArray bytes = PagesOfBytes();
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    const QString path = Fixture(bytes);
    MappedFile file;
    ASSERT_TRUE(file.Open(path, jelvaro::json_walk::kPadding));
    c.change(path);
    std::string copy(file.Bytes().size(), '\0');
    const bool whole = file.ReadInto(copy.data());
    const bool as_opened = whole && !file.ChangedSinceOpen();
    EXPECT_EQ(as_opened, c.reads_as_opened);
    if (as_opened) {
      EXPECT_EQ(copy, bytes.toStdString());
    }
  }
}

TEST_F(MappedFileChange, ALostPartReadsAsZerosUpToThePadding) {
  const QByteArray bytes = PagesOfBytes();
  const QString path = Fixture(bytes);
  MappedFile file;
  ASSERT_TRUE(file.Open(path, jelvaro::json_walk::kPadding));
  ShortenFile(path, 2 * kPage);
  const std::string read = ReadAll(file);
  EXPECT_EQ(read.substr(0, 2 * kPage), bytes.left(int(2 * kPage)).toStdString());
  EXPECT_EQ(read.find_first_not_of('\0', 2 * kPage), std::string::npos);
  const char* padding = file.Bytes().data() + file.Bytes().size();
  EXPECT_EQ(std::string(padding, jelvaro::json_walk::kPadding),
            std::string(jelvaro::json_walk::kPadding, '\0'));
}

TEST_F(MappedFileChange, OneFilesLossIsNotAnothers) {
  const QByteArray bytes = PagesOfBytes();
  const QString kept = WriteTempFile(folder_, QStringLiteral("kept.json"), bytes);
  const QString cut = WriteTempFile(folder_, QStringLiteral("cut.json"), bytes);
  MappedFile kept_file, cut_file;
  ASSERT_TRUE(kept_file.Open(kept, 0));
  ASSERT_TRUE(cut_file.Open(cut, 0));
  ShortenFile(cut, 0);
  ReadAll(cut_file);
  EXPECT_EQ(ReadAll(kept_file), bytes.toStdString());
  EXPECT_FALSE(kept_file.ChangedSinceOpen());
  EXPECT_TRUE(cut_file.ChangedSinceOpen());
  // A mapping moved keeps its watch; one closed leaves nothing changed behind.
  MappedFile moved = std::move(cut_file);
  EXPECT_TRUE(moved.ChangedSinceOpen());
  moved.Close();
  EXPECT_FALSE(moved.ChangedSinceOpen());
}

// The window reads a file on a thread of its own: the fault is answered on
// the thread that meets it.
TEST_F(MappedFileChange, AReadOnAnotherThreadIsGuardedToo) {
  const QByteArray bytes = PagesOfBytes();
  const QString path = Fixture(bytes);
  MappedFile file;
  ASSERT_TRUE(file.Open(path, 0));
  ShortenFile(path, kPage);
  std::string read;
  std::thread reader([&] { read = ReadAll(file); });
  reader.join();
  EXPECT_EQ(read.substr(0, kPage), bytes.left(int(kPage)).toStdString());
  EXPECT_TRUE(file.ChangedSinceOpen());
}

// A fault in a mapping of a shortened file made by hand, unwatched. The
// process dies before any destructor runs, so the folder goes first; the file
// lives on through the descriptors until the process ends.
void ReadALostPageUnwatched(const QString& path, QTemporaryDir& folder) {
  const QByteArray name = QFile::encodeName(path);
  const int for_reading = open(name.constData(), O_RDONLY);
  const int for_cutting = open(name.constData(), O_WRONLY);
  void* mapping = mmap(nullptr, 4 * kPage, PROT_READ, MAP_PRIVATE, for_reading, 0);
  folder.remove();
  if (mapping == MAP_FAILED || ftruncate(for_cutting, 0) != 0) return;
  (void)static_cast<const volatile char*>(mapping)[3 * kPage];
}

void SendSigbus(const QString&, QTemporaryDir& folder) {
  folder.remove();
  kill(getpid(), SIGBUS);
}

// A signal the guard does not own still ends the process, as it would have
// without the guard. (Under a sanitizer, whose handler was there first, the
// process ends reporting it.)
TEST_F(MappedFileChange, ABusErrorNotInAWatchedMappingStillEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (void (*signal)(const QString&, QTemporaryDir&) : {ReadALostPageUnwatched, SendSigbus}) {
    const QString path = Fixture(PagesOfBytes());
    MappedFile watched;  // installs the guard
    ASSERT_TRUE(watched.Open(path, 0));
    // A step that fails returns, and the exit that follows is no death.
    EXPECT_DEATH(
        {
          signal(path, folder_);
          _exit(0);
        },
        "");
  }
}

// The index reads names and values through its mapping long after the build.
TEST_F(MappedFileChange, AnIndexQueriedAfterItsFileWasShortenedTellsSo) {
  QByteArray json = "[";
  for (int i = 0; i < 2000; ++i) json += "{\"name\":\"value " + QByteArray::number(i) + "\"},";
  json += "0]";
  const QString path = Fixture(json);
  MappedFile file;
  ASSERT_TRUE(file.Open(path, jelvaro::json_walk::kPadding));
  JsonIndex index;
  ASSERT_EQ(index.BuildFromFile(std::move(file)), JsonIndex::Outcome::Loaded);
  EXPECT_FALSE(index.FileChanged());
  ShortenFile(path, 100);
  std::size_t bytes_read = 0;
  for (IndexNodeId id = 0; id < index.NodeCount(); ++id) {
    bytes_read += index.NameText(id).size();
    if (index.Kind(id) != kKindObject && index.Kind(id) != kKindArray) {
      bytes_read += index.ValueBody(id).size();
    }
  }
  EXPECT_GT(bytes_read, 0u);
  EXPECT_TRUE(index.FileChanged());
}

// A file changed between the mapping and the first read, where the seam puts
// the change.
TEST_F(MappedFileChange, TheOpenedHookRunsBeforeAnyByteIsRead) {
  const QString path = Fixture(PagesOfBytes());
  MappedFile file;
  {
    const ChangeEveryMappedFile shorten([](const QString& opened) { ShortenFile(opened, 0); });
    ASSERT_TRUE(file.Open(path, 0));
  }
  EXPECT_EQ(ReadAll(file), std::string(file.Bytes().size(), '\0'));
  EXPECT_TRUE(file.ChangedSinceOpen());
}

}  // namespace
