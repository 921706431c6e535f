#include "app/text_commands.h"

#include <QByteArray>
#include <memory>
#include <string>
#include <string_view>

#include "format/formatted_length.h"
#include "format/json_text.h"

namespace {

QString FromBytes(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Format's result, or the length it would have had when too large to build.
struct Formatted {
  QString text;
  std::uint64_t too_large_length = 0;
};

Formatted FormatText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  const std::string_view source(bytes.constData(), bytes.size());
  // Format's output grows with the square of the nesting depth: a small text
  // of nothing but opening brackets would take gigabytes. Such a result could
  // not be held or shown, so the source stays as it is and the user is told.
  if (source.size() >= kFormatAlwaysFitsBelow) {
    const std::uint64_t length = FormattedLength(source);
    if (length > kLargestFormattedText) return {QString(), length};
  }
  return {FromBytes(FormatJsonText(source)), 0};
}

QString CompressText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return FromBytes(CompressJsonText(std::string_view(bytes.constData(), bytes.size())));
}

}  // namespace

void TextCommands::Format() {
  const QString source = toolkit_.Text(EditBox::Source);
  auto result = std::make_shared<Formatted>();
  toolkit_.Work().Start(
      LongWork{FormatTitle(),
               [source, result](ViewedDocument&, WorkProgress&) { *result = FormatText(source); },
               [this, result] {
                 if (result->too_large_length > 0) {
                   toolkit_.MessageBox(FormatTooLargeMessage(result->too_large_length),
                                       MessageKind::Warning, FormatFailedTitle());
                   return;
                 }
                 toolkit_.ReplaceSourceText(result->text);
               }});
}

void TextCommands::Compress() {
  const QString source = toolkit_.Text(EditBox::Source);
  auto result = std::make_shared<QString>();
  toolkit_.Work().Start(
      LongWork{CompressTitle(),
               [source, result](ViewedDocument&, WorkProgress&) { *result = CompressText(source); },
               [this, result] { toolkit_.ReplaceSourceText(*result); }});
}
