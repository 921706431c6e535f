#include "app/source_commands.h"

#include <QByteArray>
#include <memory>
#include <optional>

#include "app/sample_documents.h"
#include "document/mapped_file.h"
#include "text/file_text.h"
#include "tree/viewed_document.h"

namespace {

// The text of a file as a drop gives it. A regular file is decoded straight
// from the page cache through a mapping, held only while it is decoded; any
// other is read the ordinary way.
std::optional<QString> ReadFileText(const QString& file_name) {
  MappedFile mapped;
  if (mapped.Open(file_name, 0)) {
    const std::string_view bytes = mapped.Bytes();
    return BytesToText(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  if (std::optional<QByteArray> bytes = ReadWholeFile(file_name)) return BytesToText(*bytes);
  return std::nullopt;
}

}  // namespace

void SourceCommands::Clear() { toolkit_.ReplaceSourceText(QString()); }

void SourceCommands::LoadSample1() { toolkit_.ReplaceSourceText(SampleDocument1()); }

void SourceCommands::LoadSample2() { toolkit_.ReplaceSourceText(SampleDocument2()); }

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
  StartReading(file_name);
}

void SourceCommands::StartReading(const QString& file_name) {
  auto text = std::make_shared<std::optional<QString>>();
  toolkit_.Work().Start(LongWork{
      ReadFileTitle(),
      [file_name, text](ViewedDocument&, WorkProgress&) { *text = ReadFileText(file_name); },
      [this, file_name, text] { ShowFile(file_name, *text); }});
}

bool SourceCommands::ReadingFile() const {
  const LongWorkRunner& work = toolkit_.Work();
  return work.Busy() && work.Title() == ReadFileTitle();
}

void SourceCommands::ShowFile(const QString& file_name, const std::optional<QString>& text) {
  if (text) {
    // A file opened is most likely parsed next: its index is built meanwhile,
    // beside the window putting the text in the box.
    toolkit_.Work().Prepare(
        [source = *text](ViewedDocument& document) { document.Prepare(source); });
    toolkit_.SetText(EditBox::Source, *text);
  } else {
    // Keep the user's text: an unreadable file must not wipe the box.
    toolkit_.MessageBox(UnreadableFileMessage(file_name), MessageKind::Warning,
                        QString::fromUtf8(kMainWindowCaption));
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
