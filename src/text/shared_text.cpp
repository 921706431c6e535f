#include "text/shared_text.h"

#include <simdjson.h>

#include <atomic>

#include "text/edited_text.h"
#include "text/file_backed_bytes.h"
#include "text/file_text.h"
#include "text/utf8_units.h"

SharedText SharedText::FromUtf16(QString text) {
  SharedText shared;
  shared.utf16_ = std::move(text);
  return shared;
}

SharedText SharedText::FromUtf8(QByteArray bytes) {
  SharedText shared;
  shared.utf8_ = std::move(bytes);
  shared.is_utf8_ = true;
  return shared;
}

namespace {
// Below this a text's bytes stay in memory: what moving them would save is
// small beside the rest of a document, and an allocation this large is
// always memory mapped of its own (malloc's largest threshold is 32 MB).
constexpr qsizetype kFileBackedFrom = qsizetype{64} << 20;
std::atomic<qsizetype> file_backed_from{kFileBackedFrom};
}  // namespace

void SharedText::SetFileBackedFrom(qsizetype size) {
  file_backed_from = size < 0 ? kFileBackedFrom : size;
}

SharedText SharedText::FromFileBytes(QByteArray bytes) {
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (!IsValidUtf8(view)) return FromUtf16(BytesToText(bytes));
  SharedText text = FromUtf8(std::move(bytes));
  text.scan_ = ScanUtf8(text.utf8_);
  text.BackLargeBytes();
  return text;
}

SharedText SharedText::FromUtf8Slice(const QByteArray& whole, qsizetype from, qsizetype size) {
  SharedText text = FromUtf8(QByteArray::fromRawData(whole.constData() + from, size));
  text.whole_ = whole;
  text.scan_ = ScanUtf8(text.utf8_);
  // No file behind a slice: its pages are whole's, which another text may
  // have moved to a file of its own already.
  return text;
}

void SharedText::BackLargeBytes() {
  if (utf8_.size() >= file_backed_from) {
    backing_ = std::make_shared<FileBackedBytes>(utf8_.constData(), utf8_.size());
  }
}

bool SharedText::MoveBytesToFile(const std::function<bool()>& stop) const {
  return backing_ && backing_->MoveToFile(stop);
}

void SharedText::ReleaseBytes(qsizetype from, qsizetype to) const {
  if (backing_) backing_->Release(from, to);
}

bool SharedText::LetBytesGo(const std::function<bool()>& stop) const {
  if (!MoveBytesToFile(stop)) return false;
  ReleaseBytes(0, utf8_.size());
  return true;
}

SharedText SharedText::FromEdited(std::shared_ptr<const EditedText> edited) {
  SharedText shared;
  shared.edited_ = std::move(edited);
  return shared;
}

SharedText SharedText::Readable(const std::function<bool()>& stop) const {
  if (!edited_) return *this;
  std::optional<QByteArray> bytes = edited_->ToUtf8(stop);
  if (stop && stop()) return SharedText();
  if (bytes) {
    // As large as a file's text, and as long kept (by the document parsed
    // from it): its pages may have to make way for the next text too.
    SharedText text = FromUtf8(*std::move(bytes));
    text.BackLargeBytes();
    return text;
  }
  QString units = edited_->ToUtf16(stop);
  if (stop && stop()) return SharedText();
  return FromUtf16(std::move(units));
}

qsizetype SharedText::HeldBytes() const {
  if (edited_) return edited_->HeldBytes();
  return is_utf8_ ? utf8_.size() : utf16_.size() * static_cast<qsizetype>(sizeof(char16_t));
}

bool SharedText::IsEmpty() const {
  if (edited_) return edited_->Length() == 0;
  return is_utf8_ ? utf8_.isEmpty() : utf16_.isEmpty();
}

std::shared_ptr<const Utf8Scan> SharedText::Scan() const {
  return scan_ ? scan_ : ScanUtf8(utf8_);
}

QString SharedText::ToUtf16() const {
  if (edited_) return edited_->ToUtf16();
  return is_utf8_ ? BytesToText(utf8_) : utf16_;
}

bool SharedText::SameAs(const SharedText& other) const {
  if (edited_ || other.edited_) return edited_ == other.edited_;
  if (is_utf8_ != other.is_utf8_) return false;
  if (is_utf8_) {
    // Two shares of one text need no comparing.
    if (utf8_.constData() == other.utf8_.constData()) return utf8_.size() == other.utf8_.size();
    return utf8_ == other.utf8_;
  }
  if (utf16_.constData() == other.utf16_.constData()) return utf16_.size() == other.utf16_.size();
  return utf16_ == other.utf16_;
}

bool IsValidUtf8(std::string_view bytes) {
  return simdjson::validate_utf8(bytes.data(), bytes.size());
}
