#pragma once
// The edit boxes of the window with the text behaviour of a classic multi-line
// edit box: a text is read back exactly as it was set, and what the user typed
// reads with CR LF line breaks.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

// Converts a document's raw text (blocks joined by U+2029) to the box's text:
// every paragraph break becomes CR LF; everything else, no-break spaces and
// line separators included, stays as it is.
QString RawDocumentTextToBoxText(QString raw);

class MultiLineBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit MultiLineBox(QWidget* parent = nullptr);

  // The whole text. Line breaks show as line breaks whatever their form (CR LF,
  // CR, LF); as long as nobody edits the box the text reads back unchanged.
  void SetWholeText(const QString& text);
  QString WholeText() const;

 private:
  QString set_text_;
  bool set_text_current_ = false;
};

// The one-line box: no length limit (QLineEdit's default is 32767).
class OneLineBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit OneLineBox(QWidget* parent = nullptr);
};
