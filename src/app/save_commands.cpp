#include "app/save_commands.h"

#include <QFileInfo>
#include <memory>

#include "app/user_texts.h"

namespace {

// What the long part of a save leaves for the window.
struct SaveRun {
  SaveResult result;
  FileStamp stamp;  // the file as written
};

QString Caption() { return QString::fromUtf8(kMainWindowCaption); }

}  // namespace

bool SaveCommands::Saving() const {
  const LongWorkRunner& work = toolkit_.Work();
  return work.Busy() && work.Title() == SaveTitle();
}

bool SaveCommands::RefusedWhileBusy() {
  LongWorkRunner& work = toolkit_.Work();
  if (!work.Busy()) return false;
  toolkit_.MessageBox(BusyMessage(work.Title()), MessageKind::Warning, Caption());
  return true;
}

QString SaveCommands::SaveChangesQuestion(EditsAt when) const {
  const bool closing = when == EditsAt::Closing;
  if (!file_.HasFile())
    return closing ? SaveTextBeforeClosingQuestion() : SaveTextBeforeOpeningQuestion();
  const QString name = QFileInfo(file_.Name()).fileName();
  return closing ? SaveFileBeforeClosingQuestion(name) : SaveFileBeforeOpeningQuestion(name);
}

bool SaveCommands::SaveThen(std::function<void()> after_save) {
  if (!file_.HasFile()) return SaveAsThen(std::move(after_save));
  if (RefusedWhileBusy()) return false;
  return SaveTo(file_.Name(), std::move(after_save));
}

bool SaveCommands::SaveAsThen(std::function<void()> after_save) {
  if (RefusedWhileBusy()) return false;
  const QString file_name = toolkit_.SaveFileName(SaveAsTitle(), file_.Name());
  if (file_name.isEmpty()) return false;
  return SaveTo(file_name, std::move(after_save));
}

bool SaveCommands::SaveTo(const QString& file_name, std::function<void()> after_save) {
  // Bytes that were not UTF-8 show as replacement characters, and those are
  // what a save would write: the user decides whether that may happen.
  if (!file_.Shape().valid_utf8 && !toolkit_.AskQuestion(NotUtf8Question(file_.Name()), Caption()))
    return false;
  // A file's text still held as its bytes is decoded on the save's thread,
  // not the window's.
  const SharedText text = toolkit_.SourceText();
  const LineBreakStyle breaks = file_.Shape().breaks;
  const quint64 changes_before = toolkit_.SourceChangeCount();
  auto run = std::make_shared<SaveRun>();
  const auto write = [file_name, text, breaks, run](ViewedDocument&, WorkProgress& progress) {
    run->result = SaveTextToFile(file_name, text.ToUtf16(), breaks, progress);
    if (run->result.outcome == SaveResult::Outcome::Saved) run->stamp = StampOfFile(file_name);
  };
  const auto finish = [this, file_name, changes_before, run, after_save] {
    if (run->result.outcome == SaveResult::Outcome::Cancelled) return;
    if (run->result.outcome == SaveResult::Outcome::Failed) {
      toolkit_.MessageBox(SaveFailedMessage(file_name, run->result.reason), MessageKind::Warning,
                          SaveFailedTitle());
      return;
    }
    // Typing goes on while a save runs: text typed since it started is not in
    // the file, so the box stays modified and what was to follow waits.
    const bool text_as_saved = toolkit_.SourceChangeCount() == changes_before;
    if (text_as_saved) toolkit_.MarkSourceUnmodified();
    file_.Saved(file_name, run->stamp);
    if (text_as_saved && after_save) after_save();
  };
  return toolkit_.Work().Start(LongWork{SaveTitle(), write, finish});
}

EditsKept SaveCommands::KeepEdits(EditsAt when, std::function<void()> after_save) {
  if (!file_.HoldsUnsavedEdits()) return EditsKept::GoOn;
  switch (toolkit_.AskSaveChanges(SaveChangesQuestion(when))) {
    case SaveChangesAnswer::Save:
      return SaveThen(std::move(after_save)) ? EditsKept::AfterSave : EditsKept::Stay;
    case SaveChangesAnswer::Discard:
      return EditsKept::GoOn;
    case SaveChangesAnswer::Cancel:
      break;
  }
  return EditsKept::Stay;
}

bool SaveCommands::MayClose() {
  // The window waits for a save that runs rather than drop its end.
  if (Saving()) {
    RefusedWhileBusy();
    return false;
  }
  return KeepEdits(EditsAt::Closing, [this] { toolkit_.CloseWindow(); }) == EditsKept::GoOn;
}
