/*
 * Serves a stretch of a text buffer as plain text, copied out at the first request.
 */
#include "shell/lazy_text_mime_data.h"

#include "text/text_buffer.h"

void LazyTextMimeData::MakeReal() const {
  if (buffer_ == nullptr) return;
  text_ = buffer_->Slice(from_, length_);
  // Null marks the stretch as taken, so later calls keep text_.
  buffer_ = nullptr;
}

bool LazyTextMimeData::hasFormat(const QString& mime_type) const {
  return mime_type == QLatin1String("text/plain");
}

QVariant LazyTextMimeData::retrieveData(const QString& mime_type, QMetaType type) const {
  if (mime_type != QLatin1String("text/plain")) return QMimeData::retrieveData(mime_type, type);
  MakeReal();
  return text_;
}
