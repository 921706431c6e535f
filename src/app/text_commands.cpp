#include "app/text_commands.h"

#include <QByteArray>
#include <string>
#include <string_view>

#include "text/formatted_length.h"
#include "text/json_text.h"

namespace {

QString FromBytes(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString FormatTooLargeMessage(std::uint64_t formatted_length) {
  const std::uint64_t megabytes = formatted_length >> 20;
  return QStringLiteral("格式化后的文本过大（约 %1 MB，上限 %2 MB），源码框未改动。")
      .arg(megabytes)
      .arg(kLargestFormattedText >> 20);
}

void TextCommands::Format() {
  const QByteArray bytes = toolkit_.Text(EditBox::Source).toUtf8();
  const std::string_view source(bytes.constData(), bytes.size());
  // Format's output grows with the square of the nesting depth: a small text
  // of nothing but opening brackets would take gigabytes. Such a result could
  // not be held or shown, so the source stays as it is and the user is told.
  if (source.size() >= kFormatAlwaysFitsBelow) {
    const std::uint64_t length = FormattedLength(source);
    if (length > kLargestFormattedText) {
      toolkit_.MessageBox(FormatTooLargeMessage(length), kMessageExclamation,
                          QStringLiteral("格式化失败："));
      return;
    }
  }
  toolkit_.SetText(EditBox::Source, FromBytes(FormatJsonText(source)));
}

void TextCommands::Compress() {
  const QByteArray bytes = toolkit_.Text(EditBox::Source).toUtf8();
  toolkit_.SetText(EditBox::Source,
                   FromBytes(CompressJsonText(std::string_view(bytes.constData(), bytes.size()))));
}
