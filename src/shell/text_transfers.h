#pragma once
// Where a box's text goes out to other programs: the clipboard, the primary
// selection (X11's select-to-copy, pasted with a middle click) and drags.
// Each gets a LazyTextMimeData, so a large selection is read out of the
// buffer only when some program asks for it.
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "shell/lazy_text_mime_data.h"

class QMimeData;
class TextBuffer;

// Where a selection goes as the primary selection, and where a middle click
// takes its text from. Tests put their own here; the platforms without one
// (Windows, the offscreen platform) get one that does nothing.
struct PrimarySelection {
  std::function<void(QMimeData*)> publish;  // takes the data over
  std::function<QString()> text;

  // The system's, where it has one.
  static PrimarySelection System();
};

// A stretch of the text: from, length.
struct TextStretch {
  qsizetype from = 0;
  qsizetype length = 0;
  qsizetype End() const { return from + length; }
};

class TextTransfers {
 public:
  explicit TextTransfers(const TextBuffer& buffer);
  ~TextTransfers() { BeforeChange(); }
  TextTransfers(const TextTransfers&) = delete;
  TextTransfers& operator=(const TextTransfers&) = delete;

  void Copy(TextStretch stretch);
  void PublishPrimary(TextStretch stretch);
  QString PrimaryText() const { return primary_.text ? primary_.text() : QString(); }
  void SetPrimarySelection(PrimarySelection primary) { primary_ = std::move(primary); }
  // Data for a drag of the stretch; the caller owns it.
  QMimeData* DragData(TextStretch stretch);
  // The stretch that `data` stands for when it is the last drag of this
  // text, the text unchanged since (read or not by other programs).
  std::optional<TextStretch> OwnStretch(const QMimeData* data) const;
  // Whether the text is as it was when the last drag started.
  bool DragTextUnchanged() const { return drag_ && !drag_text_changed_; }
  // The drag landed on this box, which takes the text itself: the data need
  // not be made real before the change.
  void DragLandedHere() {
    if (drag_) drag_->GiveUp();
  }

  // Before the text changes: the clipboard and a drag take their text now;
  // a small primary selection too, a large one is given up, as the selection
  // it stood for is gone.
  void BeforeChange();

 private:
  LazyTextMimeData* Lazy(TextStretch stretch) const;

  const TextBuffer& buffer_;
  PrimarySelection primary_ = PrimarySelection::System();
  QPointer<LazyTextMimeData> clipboard_;
  QPointer<LazyTextMimeData> primary_data_;
  QPointer<LazyTextMimeData> drag_;
  bool drag_text_changed_ = false;
};
