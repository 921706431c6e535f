#include "app/source_commands.h"

#include <QByteArray>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "app/memory_room.h"
#include "app/sample_documents.h"
#include "document/mapped_file.h"
#include "document/padded_bytes.h"
#include "text/file_text.h"
#include "tree/viewed_document.h"

namespace {

using FileRead = SourceCommands::FileRead;

FileRead ReadOfBytes(const QByteArray& bytes, const FileStamp& stamp) {
  return FileRead{SharedText::FromFileBytes(bytes), ShapeOfFile(bytes), stamp};
}

// The text of a file as a drop gives it, with the shape of its bytes. A
// regular file is copied straight from the page cache into padded room,
// with its mapping held only to see a change during the copy; any other is
// read the ordinary way. Bytes
// that are UTF-8 stay the text as they are (SharedText). The stamp is taken
// first, so a change after the read is seen later. A change during the copy
// through the mapping may have given a text that is neither the old nor the
// new: it is dropped, and the box keeps its own.
FileRead ReadFileText(const QString& file_name) {
  const FileStamp stamp = StampOfFile(file_name);
  MappedFile mapped;
  if (mapped.Open(file_name, 0)) {
    // Padded, so that Parse indexes these same bytes rather than a copy.
    QByteArray copy = PaddedArray(static_cast<qsizetype>(mapped.Bytes().size()));
    if (!mapped.ReadInto(copy.data()) || mapped.ChangedSinceOpen()) {
      FileRead changed;
      changed.changed_while_read = true;
      return changed;
    }
    return ReadOfBytes(copy, stamp);
  }
  if (std::optional<QByteArray> bytes = ReadWholeFile(file_name)) return ReadOfBytes(*bytes, stamp);
  return FileRead{};
}

QString Caption() { return QString::fromUtf8(kMainWindowCaption); }

}  // namespace

SourceCommands::SourceCommands(Toolkit& toolkit, SourceFile& file, SaveCommands& save)
    : toolkit_(toolkit), file_(file), save_(save) {
  file_.SetOnDiskActivity([this] {
    if (toolkit_.WindowActive()) CheckFileOnDisk();
  });
}

void SourceCommands::Clear() {
  toolkit_.ReplaceSourceText(QString());
  FreshTextFromNoFile();
}

void SourceCommands::LoadSample1() {
  toolkit_.ReplaceSourceText(SampleDocument1());
  FreshTextFromNoFile();
}

void SourceCommands::LoadSample2() {
  toolkit_.ReplaceSourceText(SampleDocument2());
  FreshTextFromNoFile();
}

void SourceCommands::PastedIntoEmpty() { FreshTextFromNoFile(); }

// A text that only arrived whole holds nothing the user would miss: it can
// be pasted or loaded again. With a file open it is an edit of that file's
// text like any other.
void SourceCommands::FreshTextFromNoFile() {
  if (!file_.HasFile()) toolkit_.MarkSourceUnmodified();
}

void SourceCommands::LoadFile(const QString& file_name) {
  // Files dropped together arrive one after another while the first is
  // still being read; each replaces the text in turn, so they wait their turn
  // behind it rather than being refused.
  if (ReadingFile()) {
    waiting_files_.push_back(file_name);
    return;
  }
  // With no read running, files still waiting belong to a drop whose read was
  // cancelled: cancelling gives up the whole drop, so none of them may land
  // behind this file.
  waiting_files_.clear();
  opening_after_save_ = false;
  switch (save_.KeepEdits(EditsAt::Opening, [this, file_name] {
    opening_after_save_ = false;
    StartReading(file_name);
  })) {
    case EditsKept::GoOn:
      StartReading(file_name);
      break;
    case EditsKept::AfterSave:
      // Files of the same drop arriving meanwhile wait behind this one.
      opening_after_save_ = save_.Saving();
      break;
    case EditsKept::Stay:
      break;
  }
}

void SourceCommands::StartReading(const QString& file_name) {
  auto read = std::make_shared<FileRead>();
  toolkit_.Work().Start(LongWork{
      ReadFileTitle(),
      [file_name, read](ViewedDocument& document, WorkProgress& progress) {
        // The text shown stays (with the tree parsed from it) until the new
        // one replaces it; where memory would run short, only where it is read.
        if (MemoryShortFor(QFileInfo(file_name).size(), AvailableMemoryBytes())) {
          document.LetTextPagesGo(progress.Token());
        }
        *read = ReadFileText(file_name);
      },
      [this, file_name, read] { ShowFile(file_name, *read); }});
}

bool SourceCommands::ReadingFile() const {
  const LongWorkRunner& work = toolkit_.Work();
  return work.Busy() && (work.Title() == ReadFileTitle() || (opening_after_save_ && save_.Saving()));
}

void SourceCommands::ShowFile(const QString& file_name, const FileRead& read) {
  if (read.text) {
    // A file opened is most likely parsed next: its index, and its tree
    // while the box shows none, are built meanwhile, beside the window putting
    // the text in the box. A tree shown stays until Parse, and with it the
    // index it reads: a second tree is not built beside them.
    const ViewedDocument::Ahead ahead = toolkit_.Tree().ItemCount() > 0
                                            ? ViewedDocument::Ahead::IndexOnly
                                            : ViewedDocument::Ahead::IndexAndTree;
    toolkit_.Work().Prepare(
        [source = *read.text, ahead](ViewedDocument& document, WorkProgress& progress) {
          document.Prepare(source, progress.Token(), ahead);
        });
    toolkit_.SetSourceText(*read.text);
    file_.Opened(file_name, read.shape, read.stamp);
  } else {
    // Keep the user's text: an unreadable file must not wipe the box.
    const QString message = read.changed_while_read ? FileChangedWhileReadMessage(file_name)
                                                    : UnreadableFileMessage(file_name);
    toolkit_.MessageBox(message, MessageKind::Warning, Caption());
  }
  if (waiting_files_.empty()) return;
  const QString next = waiting_files_.front();
  waiting_files_.pop_front();
  StartReading(next);
}

void SourceCommands::OpenFile() {
  const QString file_name = toolkit_.OpenFileName(OpenFileTitle());
  if (!file_name.isEmpty()) LoadFile(file_name);
}

void SourceCommands::CheckFileOnDisk() {
  // A reload cannot start while a long part runs (a save of ours among
  // them): the file is looked at again when the window is next active.
  if (checking_disk_ || toolkit_.Work().Busy()) return;
  checking_disk_ = true;
  switch (file_.TakeDiskChange()) {
    case DiskChange::None:
      break;
    case DiskChange::Changed:
      OfferReload();
      break;
    case DiskChange::Deleted:
      toolkit_.MessageBox(FileDeletedMessage(file_.Name()), MessageKind::Warning, Caption());
      break;
  }
  checking_disk_ = false;
}

void SourceCommands::OfferReload() {
  const QString question = toolkit_.SourceModified() ? ReloadLosingEditsQuestion(file_.Name())
                                                     : ReloadQuestion(file_.Name());
  if (!toolkit_.AskQuestion(question, Caption())) return;
  // The question was the one about edits: the file is read without another.
  waiting_files_.clear();
  StartReading(file_.Name());
}
