#pragma once
// A whole text handed on by sharing, never copied: the source box's text on
// its way to Parse, a selection or a save. A file's text stays in the bytes
// that were read when they are UTF-8, so that a reader wanting UTF-8 (the
// index) takes them as they are and only a reader wanting UTF-16 units pays
// for decoding them; any other text is held as UTF-16. A text edited in the
// box is held as its pieces (EditedText) and read back whole only by the one
// that takes it, on its own thread.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

struct Utf8Scan;
class EditedText;
class FileBackedBytes;

class SharedText {
 public:
  SharedText() = default;

  static SharedText FromUtf16(QString text);
  // Bytes that are valid UTF-8 (IsValidUtf8); the text is what they decode to.
  static SharedText FromUtf8(QByteArray bytes);
  // A file's bytes as the source box's text, as BytesToText gives it: kept as
  // they are when they are UTF-8, else decoded (with replacement characters).
  // Bytes kept are scanned here (see Utf8Scan), so that the box that takes
  // the text, on the window's thread, finds the scan done.
  static SharedText FromFileBytes(QByteArray bytes);
  // The bytes [from, from + size) of whole, which must be valid UTF-8 there,
  // as a text of their own: shared, not copied. The share of whole keeps them
  // alive, and with them every other byte of whole; whole must not change
  // (an array shared is never changed in place). Scanned here, as
  // FromFileBytes scans.
  static SharedText FromUtf8Slice(const QByteArray& whole, qsizetype from, qsizetype size);
  static SharedText FromEdited(std::shared_ptr<const EditedText> edited);

  // Held as an edited text's pieces: neither Utf8() nor Utf16() holds it;
  // Readable() gives it in one of those forms.
  bool IsEdited() const { return edited_ != nullptr; }
  // The same text held as UTF-8 bytes or UTF-16 units: an edited text is
  // read back here, as UTF-8 unless it holds a surrogate without its other
  // half; any other is itself. `stop` is asked every MB or so of reading
  // back; once it says true, the text given is empty.
  SharedText Readable(const std::function<bool()>& stop = {}) const;

  bool IsUtf8() const { return is_utf8_; }
  // The scan of a text held as UTF-8, made now unless made already.
  std::shared_ptr<const Utf8Scan> Scan() const;
  // The bytes of a text held as UTF-8.
  const QByteArray& Utf8() const { return utf8_; }
  std::string_view Utf8View() const {
    return {utf8_.constData(), static_cast<std::size_t>(utf8_.size())};
  }
  // The units of a text held as UTF-16.
  const QString& Utf16() const { return utf16_; }
  // The text as UTF-16 units, whichever way it is held: shared when held so,
  // else decoded or read back.
  QString ToUtf16() const;

  // A large text held as UTF-8, a file's or an edit's read back, may move
  // its bytes to a file of their own (FileBackedBytes), so that a reader
  // going through them all, as an edit is read back, lets the pages it has
  // passed leave memory. Moves them once; false while they stay in memory
  // (then releasing does nothing).
  bool MoveBytesToFile(const std::function<bool()>& stop = {}) const;
  // Lets the pages of bytes [from, to) leave memory, once moved.
  void ReleaseBytes(qsizetype from, qsizetype to) const;
  // Moves the bytes (as MoveBytesToFile) and lets all their pages leave
  // memory: a reader afterwards brings back only the pages it reads. False
  // when they stay in memory.
  bool LetBytesGo(const std::function<bool()>& stop = {}) const;
  // Tests give smaller texts a file: the size from which a file's text is
  // file backed; -1 puts back the tool's own.
  static void SetFileBackedFrom(qsizetype size);

  // The bytes the text takes as held.
  qsizetype HeldBytes() const;
  bool IsEmpty() const;
  // The same text held the same way. A text held once as UTF-8 and once as
  // UTF-16 counts as different: telling would mean decoding one of them; an
  // edited text is the same only as itself (the same snapshot shared).
  bool SameAs(const SharedText& other) const;

 private:
  // Gives bytes of a file's size a file of their own to move to.
  void BackLargeBytes();

  QString utf16_;
  QByteArray utf8_;
  std::shared_ptr<const Utf8Scan> scan_;
  std::shared_ptr<const EditedText> edited_;
  std::shared_ptr<FileBackedBytes> backing_;  // for large bytes of a file
  QByteArray whole_;  // the array that utf8_ is a slice of, for a slice
  bool is_utf8_ = false;
};

// Whether bytes are UTF-8 as Unicode defines it (no overlong forms, no
// surrogates, nothing past U+10FFFF): exactly the bytes QString::fromUtf8
// decodes without a replacement character.
bool IsValidUtf8(std::string_view bytes);
