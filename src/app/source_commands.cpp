#include "app/source_commands.h"

#include <QByteArray>
#include <QDir>
#include <optional>

#include "app/sample_documents.h"
#include "text/file_text.h"

QString UnreadableFileMessage(const QString& file_name) {
  return QStringLiteral("无法读取文件，源码框未改动：\r\n") + QDir::toNativeSeparators(file_name);
}

void SourceCommands::Clear() { toolkit_.SetText(EditBox::Source, QString()); }

void SourceCommands::LoadSample1() { toolkit_.SetText(EditBox::Source, SampleDocument1()); }

void SourceCommands::LoadSample2() { toolkit_.SetText(EditBox::Source, SampleDocument2()); }

void SourceCommands::LoadFile(const QString& file_name) {
  const std::optional<QByteArray> bytes = ReadWholeFile(file_name);
  if (!bytes) {
    // Keep the user's text: an unreadable file must not wipe the box.
    toolkit_.MessageBox(UnreadableFileMessage(file_name), kMessageExclamation,
                        QString::fromUtf8(kMainWindowCaption));
    return;
  }
  toolkit_.SetText(EditBox::Source, BytesToText(*bytes));
}

void SourceCommands::OpenFile() {
  const QString file_name = toolkit_.OpenFileName(QStringLiteral("打开JSON文件"));
  if (!file_name.isEmpty()) LoadFile(file_name);
}
