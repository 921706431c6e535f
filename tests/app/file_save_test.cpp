// Saving the source text to a file: the bytes each line-break style gives,
// the shape read from a file's bytes, and that a save replaces the file whole
// or not at all, keeping its mode and leaving no temporary file behind.
#include "app/file_save.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "app/long_work.h"
#include "support/qstring_printer.h"
#include "support/temp_file.h"

namespace {

// Progress that cancels once it has been told of `reports_before_cancel`
// chunks, and remembers what it was told.
class TestProgress : public WorkProgress {
 public:
  explicit TestProgress(int reports_before_cancel = -1) : cancel_after_(reports_before_cancel) {}
  bool Cancelled() const override {
    return cancel_after_ >= 0 && static_cast<int>(reports.size()) >= cancel_after_;
  }
  void Report(int permille) override { reports.push_back(permille); }
  std::vector<int> reports;

 private:
  int cancel_after_;
};

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll();
}

// Every name in the folder, hidden ones too (a temporary file would be one).
QStringList Listing(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                    QDir::NoDotAndDotDot,
                                QDir::Name);
}

mode_t ModeOf(const QString& path) {
  struct stat status {};
  EXPECT_EQ(stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
  return status.st_mode & 07777;
}

void SetMode(const QString& path, mode_t mode) {
  ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What a save writes, read back from the file.
QByteArray SavedBytes(const QString& text, LineBreakStyle breaks) {
  QTemporaryDir folder;
  const QString path = folder.filePath("saved.json");
  TestProgress progress;
  const SaveResult result = SaveTextToFile(path, text, breaks, progress);
  EXPECT_EQ(result.outcome, SaveResult::Outcome::Saved) << result.reason.toStdString();
  EXPECT_EQ(Listing(folder.path()), QStringList{"saved.json"});
  return ReadBytes(path);
}

// The plain way to the same bytes, for texts without lone surrogates.
QByteArray ExpectedBytes(QString text, LineBreakStyle breaks) {
  if (breaks != LineBreakStyle::AsHeld) {
    text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
    if (breaks == LineBreakStyle::CrLf) text.replace(u"\n"_qs, u"\r\n"_qs);
  }
  return text.toUtf8();
}

struct BytesCase {
  QString text;
  QByteArray as_held;
  QByteArray lf;
  QByteArray crlf;
};

TEST(SaveTextToFile, WritesUtf8WithTheBreaksOfTheStyle) {
  const QString high(QChar(0xD83D));
  const QString low(QChar(0xDE00));
  const BytesCase cases[] = {
      {u""_qs, "", "", ""},
      {QChar(0xFEFF) + u"{}"_qs, "\xEF\xBB\xBF{}", "\xEF\xBB\xBF{}", "\xEF\xBB\xBF{}"},
      {u"a\r\nb\rc\nd"_qs, "a\r\nb\rc\nd", "a\nb\nc\nd", "a\r\nb\r\nc\r\nd"},
      {u"\r\n\r\r\n\n"_qs, "\r\n\r\r\n\n", "\n\n\n\n", "\r\n\r\n\r\n\r\n"},
      {u"\n\rx\r"_qs, "\n\rx\r", "\n\nx\n", "\r\n\r\nx\r\n"},
      {u"é名😀"_qs, "\xC3\xA9\xE5\x90\x8D\xF0\x9F\x98\x80", "\xC3\xA9\xE5\x90\x8D\xF0\x9F\x98\x80",
       "\xC3\xA9\xE5\x90\x8D\xF0\x9F\x98\x80"},
      // A surrogate without its other half is written as U+FFFD.
      {u"a"_qs + high + u"b"_qs, "a\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD" "b"},
      {low + high, "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD",
       "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {high + u"\r\n"_qs, "\xEF\xBF\xBD\r\n", "\xEF\xBF\xBD\n", "\xEF\xBF\xBD\r\n"},
      {u"0123456789abcdef0123456789\n"_qs + high, "0123456789abcdef0123456789\n\xEF\xBF\xBD",
       "0123456789abcdef0123456789\n\xEF\xBF\xBD", "0123456789abcdef0123456789\r\n\xEF\xBF\xBD"},
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(SavedBytes(c.text, LineBreakStyle::AsHeld), c.as_held);
    EXPECT_EQ(SavedBytes(c.text, LineBreakStyle::Lf), c.lf);
    EXPECT_EQ(SavedBytes(c.text, LineBreakStyle::CrLf), c.crlf);
  }
}

// Long runs of ASCII go 16 units at a time: breaks and other characters at
// every place within and across those runs.
TEST(SaveTextToFile, WritesMixedTextsAsThePlainConversionDoes) {
  const QString alphabet[] = {u"a"_qs, u"b"_qs, u"\r"_qs, u"\n"_qs, u"é"_qs, u"名"_qs, u"😀"_qs};
  std::mt19937 random(7);
  // Lines of every length up to 33, so that a break falls at every place of
  // the 16 units converted at once, and across two such steps.
  std::vector<QString> texts;
  for (const QString& line_break : {u"\r\n"_qs, u"\n"_qs, u"\r"_qs}) {
    QStringList lines;
    for (int length = 0; length < 34; ++length) lines.append(QString(length, u'x'));
    texts.push_back(lines.join(line_break));
  }
  // Each save waits for the disk: a few long texts rather than many short.
  for (int round = 0; round < 12; ++round) {
    QString& text = texts.emplace_back();
    const int length = static_cast<int>(random() % 500);
    for (int i = 0; i < length; ++i) {
      // Mostly ASCII letters, as JSON is.
      const unsigned pick = random() % 40;
      text += pick < 34 ? alphabet[pick % 2] : alphabet[2 + (pick - 34) % 5];
    }
  }
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    for (LineBreakStyle breaks :
         {LineBreakStyle::AsHeld, LineBreakStyle::Lf, LineBreakStyle::CrLf}) {
      EXPECT_EQ(SavedBytes(text, breaks), ExpectedBytes(text, breaks));
    }
  }
}

// A text longer than one chunk is cut where neither a surrogate pair nor a
// CR LF is split.
TEST(SaveTextToFile, KeepsPairsAndBreaksWholeAcrossChunks) {
  const QString endings[] = {u"😀"_qs, u"\r\n"_qs, u"\r😀"_qs, u"\r\r\n"_qs};
  for (const QString& ending : endings) {
    for (qsizetype before = 1; before <= 2; ++before) {
      const QString text = QString(kSaveChunkUnits - before, u'a') + ending + u"z\r"_qs;
      for (LineBreakStyle breaks : {LineBreakStyle::AsHeld, LineBreakStyle::Lf}) {
        EXPECT_TRUE(SavedBytes(text, breaks) == ExpectedBytes(text, breaks))
            << ending.toStdString() << " at " << before << " before the chunk's end";
      }
    }
  }
}

struct ShapeCase {
  QByteArray bytes;
  LineBreakStyle breaks;
  bool valid_utf8;
};

TEST(ShapeOfFile, TellsTheFirstBreakAndWhetherTheBytesAreUtf8) {
  const QByteArray long_line(1 << 20, 'a');
  const ShapeCase cases[] = {
      {"", LineBreakStyle::AsHeld, true},
      {"{\"a\": 1}", LineBreakStyle::AsHeld, true},
      {"a\nb\r\n", LineBreakStyle::Lf, true},
      {"a\r\nb\n", LineBreakStyle::CrLf, true},
      {"a\rb\nc", LineBreakStyle::CrLf, true},  // a lone CR first
      {"\xEF\xBB\xBF{}\n", LineBreakStyle::Lf, true},
      {"\xE5\x90\x8D\xF0\x9F\x98\x80\r\n", LineBreakStyle::CrLf, true},
      {"\xFF", LineBreakStyle::AsHeld, false},
      {"a\n\xC3", LineBreakStyle::Lf, false},      // cut short
      {"\xED\xA0\x80", LineBreakStyle::AsHeld, false},  // a surrogate's bytes
      {"\xC0\xAF", LineBreakStyle::AsHeld, false},  // too long a form
      {long_line + "\r\n", LineBreakStyle::CrLf, true},
      {long_line + "\n" + long_line + "\xBF", LineBreakStyle::Lf, false},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.bytes.left(40).toStdString());
    const FileShape shape = ShapeOfFile(c.bytes);
    EXPECT_EQ(shape.breaks, c.breaks);
    EXPECT_EQ(shape.valid_utf8, c.valid_utf8);
  }
}

TEST(SaveTextToFile, ReplacesAnOldFileKeepingItsMode) {
  QTemporaryDir folder;
  const QString path = WriteTempFile(folder, "data.json", "old bytes, longer than the new ones\n");
  SetMode(path, 06741);
  TestProgress progress;
  const SaveResult result = SaveTextToFile(path, u"{}\n"_qs, LineBreakStyle::CrLf, progress);
  ASSERT_EQ(result.outcome, SaveResult::Outcome::Saved) << result.reason.toStdString();
  EXPECT_EQ(ReadBytes(path), "{}\r\n");
  EXPECT_EQ(ModeOf(path), mode_t{06741});
  EXPECT_EQ(Listing(folder.path()), QStringList{"data.json"});
  ASSERT_FALSE(progress.reports.empty());
  EXPECT_EQ(progress.reports.back(), 1000);
}

TEST(SaveTextToFile, GivesANewFileTheModeTheUmaskLeaves) {
  QTemporaryDir folder;
  const mode_t old_umask = umask(027);
  TestProgress progress;
  const SaveResult result =
      SaveTextToFile(folder.filePath("new.json"), u"[]"_qs, LineBreakStyle::AsHeld, progress);
  umask(old_umask);
  ASSERT_EQ(result.outcome, SaveResult::Outcome::Saved) << result.reason.toStdString();
  EXPECT_EQ(ReadBytes(folder.filePath("new.json")), "[]");
  EXPECT_EQ(ModeOf(folder.filePath("new.json")), mode_t{0640});
}

// The link stays a link; the file it names, even one not there yet, gets the text.
TEST(SaveTextToFile, WritesThroughASymbolicLink) {
  QTemporaryDir folder;
  ASSERT_TRUE(QDir(folder.path()).mkdir("real"));
  const QString real = WriteTempFile(folder, "real/data.json", "old");
  SetMode(real, 0604);
  const struct {
    QString link_target;
    QString written;
  } cases[] = {{u"real/data.json"_qs, real},
               {u"real/../real/later.json"_qs, folder.filePath("real/later.json")}};
  for (const auto& c : cases) {
    const QString link = folder.filePath("link.json");
    QFile::remove(link);
    ASSERT_EQ(symlink(QFile::encodeName(c.link_target).constData(),
                      QFile::encodeName(link).constData()),
              0);
    TestProgress progress;
    const SaveResult result = SaveTextToFile(link, u"new"_qs, LineBreakStyle::Lf, progress);
    ASSERT_EQ(result.outcome, SaveResult::Outcome::Saved) << result.reason.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(c.written).absoluteFilePath());
    EXPECT_EQ(ReadBytes(c.written), "new");
  }
  EXPECT_EQ(ModeOf(real), mode_t{0604});
  EXPECT_EQ(Listing(folder.filePath("real")), (QStringList{"data.json", "later.json"}));
}

// Root passes every permission bit, so a root test process steps down to
// nobody (user, group and groups) while it lives, for the bits to count.
class UnprivilegedUser {
 public:
  static constexpr uid_t kNobody = 65534;
  UnprivilegedUser() {
    if (geteuid() != 0) return;
    root_ = true;
    groups_.resize(static_cast<size_t>(getgroups(0, nullptr)));
    groups_.resize(static_cast<size_t>(getgroups(static_cast<int>(groups_.size()), groups_.data())));
    const gid_t nobody_group = kNobody;
    const bool switched =
        setgroups(1, &nobody_group) == 0 && setegid(kNobody) == 0 && seteuid(kNobody) == 0;
    EXPECT_TRUE(switched) << std::strerror(errno);
  }
  ~UnprivilegedUser() {
    if (!root_) return;
    EXPECT_EQ(seteuid(0), 0);
    EXPECT_EQ(setegid(0), 0);
    EXPECT_EQ(setgroups(groups_.size(), groups_.data()), 0);
  }

 private:
  bool root_ = false;
  std::vector<gid_t> groups_;
};

// A folder with an old file in it, in a temporary folder nobody can reach too.
class FailedSave : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base_.isValid());
    SetMode(base_.path(), 0755);
    ASSERT_TRUE(QDir(base_.path()).mkpath("work/sub"));
    old_file_ = WriteTempFile(base_, "work/data.json", kOldBytes);
    SetMode(work(), 0777);
    SetMode(old_file_, 0666);
  }

  QString work() const { return base_.filePath("work"); }

  // Saves as given, then checks that the save failed for `error` and that the
  // folder and the old file are as they were.
  void ExpectFails(const QString& name, int error, bool unprivileged) {
    const QStringList listing = Listing(work());
    SaveResult result;
    {
      std::optional<UnprivilegedUser> user;
      if (unprivileged) user.emplace();
      TestProgress progress;
      result = SaveTextToFile(name, QString(100000, u'x'), LineBreakStyle::Lf, progress);
    }
    SetMode(work(), 0777);
    EXPECT_EQ(result.outcome, SaveResult::Outcome::Failed);
    EXPECT_EQ(result.reason, Reason(error));
    EXPECT_EQ(ReadBytes(old_file_), kOldBytes);
    EXPECT_EQ(Listing(work()), listing);
  }

  static constexpr const char* kOldBytes = "{\"old\": true}\r\n";
  QTemporaryDir base_;
  QString old_file_;
};

// Shows that the unprivileged user reaches the folders, so that the failures
// below come from the bits each case sets.
TEST_F(FailedSave, AnUnprivilegedUserSavesWhereTheBitsAllow) {
  {
    UnprivilegedUser user;
    TestProgress progress;
    const SaveResult result =
        SaveTextToFile(old_file_, u"saved"_qs, LineBreakStyle::AsHeld, progress);
    EXPECT_EQ(result.outcome, SaveResult::Outcome::Saved) << result.reason.toStdString();
  }
  EXPECT_EQ(ReadBytes(old_file_), "saved");
}

TEST_F(FailedSave, LeavesTheOldFileAndNoTemporaryFile) {
  const struct {
    const char* what;
    mode_t folder_mode;
    mode_t file_mode;
    const char* name;
    int error;
  } cases[] = {
      {"a folder without search permission", 0600, 0666, "data.json", EACCES},
      {"a read-only folder", 0555, 0666, "data.json", EACCES},
      {"a read-only file", 0777, 0444, "data.json", EACCES},
      {"a folder as the name", 0777, 0666, "sub", EISDIR},
      {"a missing folder", 0777, 0666, "missing/data.json", ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetMode(old_file_, c.file_mode);
    SetMode(work(), c.folder_mode);
    ExpectFails(work() + '/' + c.name, c.error, /*unprivileged=*/true);
  }
}

// A full disk, played by a limit on the size of the files this process writes.
TEST_F(FailedSave, WhenTheFileCannotGrow) {
  rlimit old_limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ExpectFails(old_file_, EFBIG, /*unprivileged=*/false);
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  signal(SIGXFSZ, old_handler);
}

// Cancelled after the first chunk, or after the last one just before the
// rename: either way the old file stays.
TEST(SaveTextToFile, CancelledLeavesTheOldFile) {
  QTemporaryDir folder;
  const QString path = WriteTempFile(folder, "data.json", "old");
  const QString text(kSaveChunkUnits + 10, u'x');  // two chunks
  for (int chunks_written : {1, 2}) {
    TestProgress progress(chunks_written);
    const SaveResult result = SaveTextToFile(path, text, LineBreakStyle::AsHeld, progress);
    EXPECT_EQ(result.outcome, SaveResult::Outcome::Cancelled);
    EXPECT_EQ(progress.reports.size(), static_cast<size_t>(chunks_written));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(Listing(folder.path()), QStringList{"data.json"});
  }
}

}  // namespace
