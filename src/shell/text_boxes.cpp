#include "shell/text_boxes.h"

#include <QTextDocument>
#include <limits>

QString RawDocumentTextToBoxText(QString raw) {
  raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  return raw;
}

MultiLineBox::MultiLineBox(QWidget* parent) : QPlainTextEdit(parent) {
  // Any change, by the user or by a direct setPlainText, makes the kept text stale.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { set_text_current_ = false; });
}

void MultiLineBox::SetWholeText(const QString& text) {
  setPlainText(text);
  // QTextDocument takes CR LF, CR and LF all as paragraph breaks and gives all
  // of them back as one form; the text as set is kept so that a dropped file or
  // a reshaped text reads back byte for byte.
  set_text_ = text;
  set_text_current_ = true;
}

QString MultiLineBox::WholeText() const {
  if (set_text_current_) return set_text_;
  // toRawText, not toPlainText: the latter turns no-break spaces into spaces.
  return RawDocumentTextToBoxText(document()->toRawText());
}

OneLineBox::OneLineBox(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
}
