#pragma once
// The edit boxes of the window with the text behaviour of a classic edit box:
// a text is read back exactly as it was set, and line breaks the user typed
// read as CR LF.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <vector>

// A text as the multi-line box shows it: every line longer than max_chars is
// cut into pieces of at most max_chars, each piece a paragraph of its own
// (joined by U+2029). continuation_blocks receives, in ascending order, the
// numbers of the paragraphs that continue the line of the paragraph before.
// Cuts fall behind a comma or blank near the limit when there is one, and
// never inside a surrogate pair.
QString SplitLongLines(const QString& text, qsizetype max_chars,
                       std::vector<int>* continuation_blocks);

class MultiLineBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  // A paragraph that carries this block state continues the line before it: it
  // was cut only for display, and the text has no line break there.
  static constexpr int kContinuation = 1;
  // Laying out a paragraph costs time in proportion to its whole length, at
  // every keystroke in it; a 10 MB one-line document would freeze the window.
  static constexpr qsizetype kMaxParagraphChars = 1024;

  explicit MultiLineBox(QWidget* parent = nullptr);

  // The whole text. Line breaks show as line breaks whatever their form (CR LF,
  // CR, LF); as long as nobody edits the box the text reads back unchanged,
  // and after an edit every line break reads as CR LF.
  void SetWholeText(const QString& text);
  QString WholeText() const;

 protected:
  // Copy, cut and drag take the text without the display-only cuts.
  QMimeData* createMimeDataFromSelection() const override;

 private:
  QString set_text_;
  bool set_text_current_ = false;
  bool has_continuations_ = false;
};

// The one-line box: no length limit (QLineEdit's default is 32767).
class OneLineBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit OneLineBox(QWidget* parent = nullptr);
};
