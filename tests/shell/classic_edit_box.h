#pragma once
// The edit box the window had before its text boxes carried a TextBuffer: a
// QPlainTextEdit that reads a text back exactly as it was set until the first
// edit, and after one gives every paragraph break as CR LF. It is kept here as
// the reference the buffer's read-back rule is checked against.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

class ClassicEditBox : public QPlainTextEdit {
 public:
  ClassicEditBox() {
    connect(document(), &QTextDocument::contentsChanged, this, [this] { set_text_current_ = false; });
  }

  void SetWholeText(const QString& text) {
    setPlainText(text);
    set_text_ = text;
    set_text_current_ = true;
  }

  // Block by block, not toPlainText: that one turns no-break spaces into spaces.
  QString WholeText() const {
    if (set_text_current_) return set_text_;
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
      if (block != document()->begin()) text += QStringLiteral("\r\n");
      text += block.text();
    }
    return text;
  }

 private:
  QString set_text_;
  bool set_text_current_ = false;
};
