#include "app/text_commands.h"

#include <QByteArray>
#include <memory>
#include <string_view>

#include "format/formatted_length.h"
#include "format/json_text.h"

namespace {

QString FromBytes(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray Utf8Of(const SharedText& text) {
  const SharedText readable = text.Readable();
  return readable.IsUtf8() ? readable.Utf8() : readable.Utf16().toUtf8();
}

}  // namespace

// The pass writes straight into a buffer of its own (no working copy), and
// the UTF-8 source is let go before the result's UTF-16 is made, so that the
// two never take memory at the same time.
FormattedSource FormatSourceText(const SharedText& text) {
  JsonTextBuffer formatted;
  {
    const QByteArray bytes = Utf8Of(text);
    const std::string_view source(bytes.constData(), bytes.size());
    // Format's output grows with the square of the nesting depth: a small
    // text of nothing but opening brackets would take gigabytes. Such a
    // result could not be held or shown, so the source stays as it is and the
    // user is told.
    if (source.size() >= kFormatAlwaysFitsBelow) {
      const std::uint64_t length = FormattedLength(source);
      if (length > kLargestFormattedText) return {QString(), length};
    }
    FormatJsonText(source, formatted);
  }
  return {FromBytes(formatted.View()), 0};
}

QString CompressSourceText(const SharedText& text) {
  JsonTextBuffer compressed;
  {
    const QByteArray bytes = Utf8Of(text);
    CompressJsonText(std::string_view(bytes.constData(), bytes.size()), compressed);
  }
  return FromBytes(compressed.View());
}

void TextCommands::Format() {
  const SharedText source = toolkit_.SourceText();
  auto result = std::make_shared<FormattedSource>();
  toolkit_.Work().Start(
      LongWork{FormatTitle(),
               [source, result](ViewedDocument&, WorkProgress&) {
                 *result = FormatSourceText(source);
               },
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
  const SharedText source = toolkit_.SourceText();
  auto result = std::make_shared<QString>();
  toolkit_.Work().Start(
      LongWork{CompressTitle(),
               [source, result](ViewedDocument&, WorkProgress&) {
                 *result = CompressSourceText(source);
               },
               [this, result] { toolkit_.ReplaceSourceText(*result); }});
}
