#include "app/text_commands.h"

#include <QByteArray>
#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>

#include "format/formatted_length.h"
#include "format/json_text.h"

namespace {

QByteArray Utf8Of(const SharedText& text) {
  const SharedText readable = text.Readable();
  return readable.IsUtf8() ? readable.Utf8() : readable.Utf16().toUtf8();
}

// A pass's text written straight into a byte array, which is handed on as it
// is: no copy, and no UTF-16 made of it.
class ByteArrayTextBuffer : public JsonTextBuffer {
 public:
  QByteArray Take() {
    const auto size = static_cast<qsizetype>(View().size());
    bytes_.truncate(static_cast<qsizetype>(kSpareBefore) + size);
    // Removing from the front moves the array's start; nothing is copied.
    bytes_.remove(0, static_cast<qsizetype>(kSpareBefore));
    return std::move(bytes_);
  }

 protected:
  // Growing keeps the bytes written; the new ones are left as they are.
  char* Reallocate(std::size_t bytes, std::size_t) override {
    bytes_.resize(static_cast<qsizetype>(bytes));
    return bytes_.data();
  }

 private:
  QByteArray bytes_;
};

// The result as the box's text: held as its UTF-8 bytes, scanned here, away
// from the window. A UTF-8 source gives UTF-8 (the passes only drop, add or
// escape ASCII bytes); were it otherwise, the bytes would be decoded as
// QString::fromUtf8 decodes them.
SharedText ResultText(ByteArrayTextBuffer& result) {
  return SharedText::FromFileBytes(result.Take());
}

}  // namespace

// The pass writes straight into the array the box then holds, and the UTF-8
// source is let go before the result is scanned, so that the two never take
// memory at the same time.
FormattedSource FormatSourceText(const SharedText& text) {
  ByteArrayTextBuffer formatted;
  {
    const QByteArray bytes = Utf8Of(text);
    const std::string_view source(bytes.constData(), bytes.size());
    // Format's output grows with the square of the nesting depth: a small
    // text of nothing but opening brackets would take gigabytes. Such a
    // result could not be held or shown, so the source stays as it is and the
    // user is told.
    // The count also notes where a large text splits, so that it is then
    // written in two pieces at once.
    FormatSplit split;
    if (source.size() >= kFormatAlwaysFitsBelow) {
      const std::uint64_t length = FormattedLength(source, split);
      if (length > kLargestFormattedText) return {SharedText(), length};
    }
    FormatJsonText(source, split, formatted);
  }
  return {ResultText(formatted), 0};
}

SharedText CompressSourceText(const SharedText& text) {
  ByteArrayTextBuffer compressed;
  {
    const QByteArray bytes = Utf8Of(text);
    CompressJsonText(std::string_view(bytes.constData(), bytes.size()), compressed);
  }
  return ResultText(compressed);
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
  auto result = std::make_shared<SharedText>();
  toolkit_.Work().Start(
      LongWork{CompressTitle(),
               [source, result](ViewedDocument&, WorkProgress&) {
                 *result = CompressSourceText(source);
               },
               [this, result] { toolkit_.ReplaceSourceText(*result); }});
}
