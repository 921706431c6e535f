// Save and Save As on the in-memory toolkit, with real files in a temporary
// folder: the file written, the window's file and title, the line breaks kept,
// the question before edits are lost (closing, opening another file), the
// rules for a text from no file, and a file changed by another program.
#include "app/save_commands.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "app/commands.h"
#include "app/user_texts.h"
#include "support/fake_toolkit.h"
#include "support/qstring_printer.h"
#include "support/temp_file.h"

namespace {

QByteArray FileBytes(const QString& file_name) {
  QFile file(file_name);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
  return file.readAll();
}

using Shown = FakeToolkit::ShownFile;

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // As the window does with the source box's modificationChanged.
    toolkit_.on_modification_changed = [this] { commands_.SourceModificationChanged(); };
  }

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    return WriteTempFile(dir_, name, bytes);
  }
  QString PathOf(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // A file written and opened in the window.
  QString Open(const char* name, const QByteArray& bytes) {
    const QString file = WriteFile(QString::fromUtf8(name), bytes);
    commands_.LoadFile(file);
    EXPECT_EQ(commands_.FileName(), file);
    return file;
  }

  QTemporaryDir dir_;
  FakeToolkit toolkit_;
  Commands commands_{toolkit_};
};

TEST_F(SaveTest, SaveWritesTheTextToTheFileItCameFrom) {
  const QString file = Open("data.json", "[1]");
  toolkit_.TypeInSource(QStringLiteral("[1, 2]"));
  ASSERT_TRUE(toolkit_.SourceModified());
  commands_.Save();
  EXPECT_EQ(FileBytes(file), QByteArray("[1, 2]"));
  EXPECT_FALSE(toolkit_.SourceModified());
  EXPECT_TRUE(toolkit_.save_dialogs.empty()) << "a file's text needs no name";
  EXPECT_EQ(toolkit_.work.titles.back(), SaveTitle());
  EXPECT_TRUE(toolkit_.messages.empty());
}

TEST_F(SaveTest, SaveAsWritesANewFileThatBecomesTheWindowsFile) {
  const QString old_file = Open("old.json", "[1]");
  toolkit_.TypeInSource(QStringLiteral("[2]"));
  toolkit_.file_to_save = PathOf("new.json");
  commands_.SaveAs();
  ASSERT_EQ(toolkit_.save_dialogs.size(), 1u);
  EXPECT_EQ(toolkit_.save_dialogs[0].title, SaveAsTitle());
  EXPECT_EQ(toolkit_.save_dialogs[0].suggested, old_file);
  EXPECT_EQ(FileBytes(PathOf("new.json")), QByteArray("[2]"));
  EXPECT_EQ(FileBytes(old_file), QByteArray("[1]"));
  EXPECT_EQ(commands_.FileName(), PathOf("new.json"));
  EXPECT_EQ(toolkit_.shown_files.back(), (Shown{PathOf("new.json"), false}));

  // The next Save goes to the new file without asking.
  toolkit_.TypeInSource(QStringLiteral("[3]"));
  commands_.Save();
  EXPECT_EQ(FileBytes(PathOf("new.json")), QByteArray("[3]"));
  EXPECT_EQ(toolkit_.save_dialogs.size(), 1u);
}

// A text from no file asks for a name; its line breaks are written as held,
// and a cancelled dialog writes nothing.
TEST_F(SaveTest, SaveOfATextFromNoFileAsksForAName) {
  toolkit_.TypeInSource(QStringLiteral("[1,\r\n2,\n3]"));
  commands_.Save();
  ASSERT_EQ(toolkit_.save_dialogs.size(), 1u);
  EXPECT_EQ(toolkit_.save_dialogs[0].suggested, QString());
  EXPECT_TRUE(commands_.FileName().isEmpty());
  EXPECT_TRUE(toolkit_.SourceModified());

  toolkit_.file_to_save = PathOf("typed.json");
  commands_.Save();
  EXPECT_EQ(FileBytes(PathOf("typed.json")), QByteArray("[1,\r\n2,\n3]"));
  EXPECT_EQ(commands_.FileName(), PathOf("typed.json"));
  EXPECT_FALSE(toolkit_.SourceModified());
}

// The writer's own failures are its tests' business; here the window's side:
// the message names the file and the reason, and nothing else changes.
TEST_F(SaveTest, AFailedSaveSaysWhyAndChangesNothing) {
  const QString file = Open("data.json", "[1]");
  toolkit_.TypeInSource(QStringLiteral("[2]"));
  const QString unwritable = PathOf("no such folder/data.json");
  toolkit_.file_to_save = unwritable;
  commands_.SaveAs();
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(toolkit_.messages[0].title, SaveFailedTitle());
  EXPECT_TRUE(toolkit_.messages[0].text.contains(QDir::toNativeSeparators(unwritable)));
  EXPECT_TRUE(toolkit_.messages[0].text.startsWith(SaveFailedMessage(unwritable, QString())))
      << "the reason follows the name";
  EXPECT_GT(toolkit_.messages[0].text.size(), SaveFailedMessage(unwritable, QString()).size());
  EXPECT_EQ(toolkit_.Source(), QStringLiteral("[2]"));
  EXPECT_TRUE(toolkit_.SourceModified());
  EXPECT_EQ(commands_.FileName(), file);
  EXPECT_EQ(FileBytes(file), QByteArray("[1]"));
}

// The text in the box with every line break written as one style.
QByteArray WithBreaks(const QString& text, const char* style) {
  QByteArray bytes = text.toUtf8();
  bytes.replace("\r\n", "\n");
  bytes.replace('\r', '\n');
  return bytes.replace("\n", style);
}

// A file read, formatted (every line break in the box is CR LF then) and
// saved is the same kind of file: its line breaks as they were; a file read
// and saved keeps its byte-order mark.
TEST_F(SaveTest, ASavedFileKeepsItsLineBreaksAndMark) {
  const struct {
    const char* label;
    QByteArray bytes;
    const char* style;
    bool format;
  } cases[] = {
      {"LF, formatted", "{\"a\":[1,2]}\n", "\n", true},
      {"CR LF, formatted", "{\"a\":[1,2]}\r\n", "\r\n", true},
      {"LF file with a CR LF in it, formatted", "[1,\n2,\r\n3]", "\n", true},
      {"BOM and LF", "\xEF\xBB\xBF{\"a\":\n1}\n", "\n", false},
      {"BOM and CR LF", "\xEF\xBB\xBF[1,\r\n2]\r\n", "\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QString file = Open("shaped.json", c.bytes);
    if (c.format) commands_.Format();
    commands_.Save();
    EXPECT_EQ(FileBytes(file), WithBreaks(toolkit_.Source(), c.style));
    if (!c.format) {
      EXPECT_EQ(FileBytes(file), c.bytes);
    }
  }
}

TEST_F(SaveTest, TheTitleShowsTheFileAndWhetherTheTextDiffersFromIt) {
  toolkit_.TypeInSource(QStringLiteral("[0]"));
  EXPECT_EQ(toolkit_.shown_files.back(), (Shown{QString(), false})) << "no file, no mark";
  const QString file = Open("data.json", "[1]");
  EXPECT_EQ(toolkit_.shown_files.back(), (Shown{file, false}));
  toolkit_.TypeInSource(QStringLiteral("[1, 2]"));
  EXPECT_EQ(toolkit_.shown_files.back(), (Shown{file, true}));
  toolkit_.UndoSource();
  EXPECT_EQ(toolkit_.shown_files.back(), (Shown{file, false}));
  toolkit_.TypeInSource(QStringLiteral("[1, 2]"));
  commands_.Save();
  EXPECT_EQ(toolkit_.shown_files.back(), (Shown{file, false}));
}

// Closing and opening another file with edits ask first; each answer.
TEST_F(SaveTest, EditsAreAskedAboutBeforeClosingOrOpening) {
  const struct {
    const char* label;
    SaveChangesAnswer answer;
    bool saved;
    bool goes_on;
  } answers[] = {
      {"Save", SaveChangesAnswer::Save, true, true},
      {"Discard", SaveChangesAnswer::Discard, false, true},
      {"Cancel", SaveChangesAnswer::Cancel, false, false},
  };
  for (const auto& a : answers) {
    for (const bool closing : {true, false}) {
      SCOPED_TRACE(std::string(a.label) + (closing ? " closing" : " opening"));
      FakeToolkit toolkit;
      Commands commands(toolkit);
      const QString file = WriteFile(QStringLiteral("data.json"), "[1]");
      const QString other = WriteFile(QStringLiteral("other.json"), "[9]");
      commands.LoadFile(file);
      toolkit.TypeInSource(QStringLiteral("[1, 2]"));
      toolkit.save_changes_answer = a.answer;
      bool closed_now = false;
      if (closing)
        closed_now = commands.MayClose();
      else
        commands.LoadFile(other);
      ASSERT_EQ(toolkit.save_questions.size(), 1u);
      EXPECT_EQ(toolkit.save_questions[0],
                closing ? SaveFileBeforeClosingQuestion(QStringLiteral("data.json"))
                        : SaveFileBeforeOpeningQuestion(QStringLiteral("data.json")));
      EXPECT_EQ(FileBytes(file), a.saved ? QByteArray("[1, 2]") : QByteArray("[1]"));
      if (closing) {
        // A save runs first: the window closes once it succeeded.
        EXPECT_EQ(closed_now, a.goes_on && !a.saved);
        EXPECT_EQ(toolkit.close_requests, a.saved ? 1 : 0);
      } else {
        EXPECT_EQ(toolkit.Source(), a.goes_on ? QStringLiteral("[9]") : QStringLiteral("[1, 2]"));
        EXPECT_EQ(commands.FileName(), a.goes_on ? other : file);
      }
    }
  }
}

TEST_F(SaveTest, AnUnchangedTextClosesAndOpensWithoutAQuestion) {
  Open("data.json", "[1]");
  toolkit_.TypeInSource(QStringLiteral("[2]"));
  toolkit_.UndoSource();
  EXPECT_TRUE(commands_.MayClose());
  Open("other.json", "[3]");
  EXPECT_TRUE(toolkit_.save_questions.empty());
}

// Save chosen for a text from no file goes through Save As; a cancelled
// dialog or a failed save keeps the window open.
TEST_F(SaveTest, CloseWithSaveOfATextFromNoFileNeedsAName) {
  toolkit_.TypeInSource(QStringLiteral("[1]"));
  toolkit_.save_changes_answer = SaveChangesAnswer::Save;
  EXPECT_FALSE(commands_.MayClose());
  EXPECT_EQ(toolkit_.save_questions.back(), SaveTextBeforeClosingQuestion());
  EXPECT_EQ(toolkit_.save_dialogs.size(), 1u);
  EXPECT_EQ(toolkit_.close_requests, 0);

  toolkit_.file_to_save = PathOf("no such folder/x.json");
  EXPECT_FALSE(commands_.MayClose());
  EXPECT_EQ(toolkit_.close_requests, 0);
  EXPECT_EQ(toolkit_.messages.size(), 1u);

  toolkit_.file_to_save = PathOf("kept.json");
  EXPECT_FALSE(commands_.MayClose());
  EXPECT_EQ(FileBytes(PathOf("kept.json")), QByteArray("[1]"));
  EXPECT_EQ(toolkit_.close_requests, 1);
}

// A close while a save runs waits for it; the window closes once it is done.
TEST_F(SaveTest, ASaveRunningKeepsTheWindowOpenUntilItSucceeded) {
  const QString file = Open("data.json", "[1]");
  toolkit_.TypeInSource(QStringLiteral("[2]"));
  toolkit_.save_changes_answer = SaveChangesAnswer::Save;
  toolkit_.work.hold_next = true;
  EXPECT_FALSE(commands_.MayClose());
  EXPECT_EQ(toolkit_.close_requests, 0);
  // Asked again while it runs: refused, without a second question.
  EXPECT_FALSE(commands_.MayClose());
  EXPECT_EQ(toolkit_.save_questions.size(), 1u);
  EXPECT_EQ(toolkit_.messages.size(), 1u);
  toolkit_.work.Release();
  EXPECT_EQ(FileBytes(file), QByteArray("[2]"));
  EXPECT_EQ(toolkit_.close_requests, 1);
  EXPECT_TRUE(commands_.MayClose());
}

// Text typed while the save ran is not in the file: it stays modified and
// the window stays open.
TEST_F(SaveTest, TextTypedWhileSavingStaysModified) {
  const QString file = Open("data.json", "[1]");
  toolkit_.TypeInSource(QStringLiteral("[2]"));
  toolkit_.save_changes_answer = SaveChangesAnswer::Save;
  toolkit_.work.hold_next = true;
  EXPECT_FALSE(commands_.MayClose());
  toolkit_.TypeInSource(QStringLiteral("[2, 3]"));
  toolkit_.work.Release();
  EXPECT_EQ(FileBytes(file), QByteArray("[2]"));
  EXPECT_TRUE(toolkit_.SourceModified());
  EXPECT_EQ(toolkit_.close_requests, 0);
}

// A text from no file is asked about only once it was edited after it came
// whole; an empty text never.
TEST_F(SaveTest, TextFromNoFileIsAskedAboutOnlyOnceEdited) {
  using Step = std::function<void(FakeToolkit&, Commands&)>;
  const Step paste_into_empty = [](FakeToolkit& t, Commands& c) {
    t.TypeInSource(QStringLiteral("{\"pasted\":1}"));
    c.SourcePastedIntoEmpty();
  };
  const Step type = [](FakeToolkit& t, Commands&) { t.TypeInSource(QStringLiteral("[1]")); };
  const Step sample = [](FakeToolkit&, Commands& c) { c.LoadSample1(); };
  const Step clear = [](FakeToolkit&, Commands& c) { c.Clear(); };
  const Step format = [](FakeToolkit&, Commands& c) { c.Format(); };
  const Step compress = [](FakeToolkit&, Commands& c) { c.Compress(); };
  const Step undo = [](FakeToolkit& t, Commands&) { t.UndoSource(); };
  const struct {
    const char* label;
    std::vector<Step> steps;
    bool asked;
  } cases[] = {
      {"pasted into the empty box", {paste_into_empty}, false},
      {"a sample", {sample}, false},
      {"Clear", {type, clear}, false},
      {"typed", {type}, true},
      {"pasted, then formatted", {paste_into_empty, format}, true},
      {"a sample, then compressed", {sample, compress}, true},
      {"a sample, then typed over", {sample, type}, true},
      {"typed, then a sample", {type, sample}, false},
      {"typed, a sample, then undone to the typed text", {type, sample, undo}, true},
      {"typed, then undone to the empty box", {type, undo}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakeToolkit toolkit;
    Commands commands(toolkit);
    for (const Step& step : c.steps) step(toolkit, commands);
    toolkit.save_changes_answer = SaveChangesAnswer::Cancel;
    EXPECT_EQ(commands.MayClose(), !c.asked);
    EXPECT_EQ(toolkit.save_questions.size(), c.asked ? 1u : 0u);
  }
}

// Bytes that are not UTF-8 would be written as replacement characters: the
// user is asked, and No leaves the file as it was.
TEST_F(SaveTest, BytesThatAreNotUtf8AreAskedAboutBeforeSaving) {
  const QString file = Open("latin1.json", "[\"caf\xE9\"]");
  commands_.Save();
  ASSERT_EQ(toolkit_.questions.size(), 1u);
  EXPECT_EQ(toolkit_.questions[0].text, NotUtf8Question(file));
  EXPECT_EQ(FileBytes(file), QByteArray("[\"caf\xE9\"]"));

  toolkit_.question_answer = true;
  commands_.Save();
  EXPECT_EQ(FileBytes(file), QByteArray("[\"caf\xEF\xBF\xBD\"]"));
  // The file holds UTF-8 now: nothing more to ask.
  commands_.Save();
  EXPECT_EQ(toolkit_.questions.size(), 2u);
}

// Another program's change is offered for reloading when the window is next
// active, once; the question says when edits would be lost.
TEST_F(SaveTest, AFileChangedOnDiskIsOfferedForReloading) {
  const struct {
    const char* label;
    bool edited;
    bool reload;
  } cases[] = {
      {"no edits, reloaded", false, true},
      {"no edits, kept", false, false},
      {"edits, reloaded", true, true},
      {"edits, kept", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakeToolkit toolkit;
    Commands commands(toolkit);
    const QString file = WriteFile(QStringLiteral("watched.json"), "[1]");
    commands.LoadFile(file);
    if (c.edited) toolkit.TypeInSource(QStringLiteral("[1, 2]"));
    const QString held = toolkit.Source();
    WriteFile(QStringLiteral("watched.json"), "[\"changed\"]");
    toolkit.question_answer = c.reload;
    commands.WindowActivated();
    ASSERT_EQ(toolkit.questions.size(), 1u);
    EXPECT_EQ(toolkit.questions[0].text,
              c.edited ? ReloadLosingEditsQuestion(file) : ReloadQuestion(file));
    EXPECT_EQ(toolkit.Source(), c.reload ? QStringLiteral("[\"changed\"]") : held);
    commands.WindowActivated();
    EXPECT_EQ(toolkit.questions.size(), 1u) << "each change is told once";
  }
}

TEST_F(SaveTest, OurOwnSaveIsNoChangeOnDisk) {
  Open("data.json", "[1]");
  toolkit_.TypeInSource(QStringLiteral("[1, 2, 3]"));
  commands_.Save();
  commands_.WindowActivated();
  EXPECT_TRUE(toolkit_.questions.empty());
  EXPECT_TRUE(toolkit_.messages.empty());
}

// A file deleted on disk is told; the text stays, and Save writes it again.
TEST_F(SaveTest, AFileDeletedOnDiskIsToldAndSavedAgain) {
  const QString file = Open("data.json", "[1]");
  ASSERT_TRUE(QFile::remove(file));
  commands_.WindowActivated();
  ASSERT_EQ(toolkit_.messages.size(), 1u);
  EXPECT_EQ(toolkit_.messages[0].text, FileDeletedMessage(file));
  EXPECT_EQ(toolkit_.Source(), QStringLiteral("[1]"));
  commands_.WindowActivated();
  EXPECT_EQ(toolkit_.messages.size(), 1u);
  commands_.Save();
  EXPECT_EQ(FileBytes(file), QByteArray("[1]"));
}

// An unedited text whose file was deleted is the only copy left: closing
// asks, even before the window noticed the deletion, and Save writes it back.
TEST_F(SaveTest, AnUneditedTextWhoseFileWasDeletedIsAskedAboutBeforeClosing) {
  const QString file = Open("data.json", "[1]");
  ASSERT_TRUE(QFile::remove(file));
  toolkit_.save_changes_answer = SaveChangesAnswer::Cancel;
  EXPECT_FALSE(commands_.MayClose());
  ASSERT_EQ(toolkit_.save_questions.size(), 1u);
  toolkit_.save_changes_answer = SaveChangesAnswer::Save;
  commands_.MayClose();
  EXPECT_EQ(FileBytes(file), QByteArray("[1]"));
  EXPECT_EQ(toolkit_.close_requests, 1);
}

// The watch tells of a change while the window is active, also after our
// own save replaced the file by a rename, which drops it from the watch.
TEST_F(SaveTest, TheWatchSeesChangesAfterOurOwnSave) {
  const QString file = Open("data.json", "[1]");
  toolkit_.TypeInSource(QStringLiteral("[2]"));
  commands_.Save();
  toolkit_.window_active = true;
  QCoreApplication::processEvents();
  ASSERT_TRUE(toolkit_.questions.empty()) << "our own save is no change";
  {
    QFile changed(file);
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write(" ");
  }
  QDeadlineTimer deadline(10000);
  while (toolkit_.questions.empty() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_EQ(toolkit_.questions.size(), 1u);
}

}  // namespace
