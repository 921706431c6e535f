#pragma once
// A stretch of a box's text as clipboard or drag data, its text made only when
// some program asks for it: a selection of 100 MB costs nothing until then.
// Its owner makes it real (or gives it up) before the text changes, while the
// buffer still holds the stretch.
#include <QMimeData>
#include <QString>

class TextBuffer;

class LazyTextMimeData : public QMimeData {
 public:
  LazyTextMimeData(const TextBuffer* buffer, qsizetype from, qsizetype length)
      : buffer_(buffer), from_(from), length_(length) {}

  // Takes the text from the buffer now.
  void MakeReal() const;
  // Reads as an empty text from now on: the selection it stood for is gone.
  void GiveUp() const { buffer_ = nullptr; }

  // Whether it still stands for a stretch of `buffer`, not yet taken.
  bool IsLazyOf(const TextBuffer* buffer) const { return buffer_ != nullptr && buffer_ == buffer; }
  qsizetype From() const { return from_; }
  qsizetype Length() const { return length_; }

  QStringList formats() const override { return {QStringLiteral("text/plain")}; }
  bool hasFormat(const QString& mime_type) const override;

 protected:
  QVariant retrieveData(const QString& mime_type, QMetaType type) const override;

 private:
  mutable const TextBuffer* buffer_;
  qsizetype from_;
  qsizetype length_;
  mutable QString text_;
};
