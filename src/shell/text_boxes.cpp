#include "shell/text_boxes.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <limits>

namespace {

// The characters that end a paragraph when QTextDocument takes a plain text
// (CR LF counts once).
bool IsParagraphBreak(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\r' || u == u'\n' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

// Where to end a piece of the line [start, end) that must be cut.
qsizetype CutPosition(QStringView text, qsizetype start, qsizetype max_chars) {
  const qsizetype limit = start + max_chars;
  const qsizetype look_back = std::min<qsizetype>(max_chars / 8, 128);
  for (qsizetype i = limit; i > limit - look_back; --i) {
    const QChar before = text[i - 1];
    if (before == u',' || before == u' ') return i;
  }
  // Never between the halves of a surrogate pair.
  return text[limit].isLowSurrogate() ? limit - 1 : limit;
}

}  // namespace

QString SplitLongLines(const QString& text, qsizetype max_chars,
                       std::vector<int>* continuation_blocks) {
  continuation_blocks->clear();
  max_chars = std::max<qsizetype>(max_chars, 2);
  const QStringView view(text);
  const qsizetype n = view.size();
  QString shown;
  shown.reserve(n + n / max_chars + 1);
  int block = 0;
  qsizetype i = 0;
  while (true) {
    qsizetype line_end = i;
    while (line_end < n && !IsParagraphBreak(view[line_end])) ++line_end;
    while (line_end - i > max_chars) {
      const qsizetype cut = CutPosition(view, i, max_chars);
      shown += view.sliced(i, cut - i);
      shown += QChar::ParagraphSeparator;
      continuation_blocks->push_back(++block);
      i = cut;
    }
    shown += view.sliced(i, line_end - i);
    if (line_end == n) break;
    qsizetype next = line_end + 1;
    if (view[line_end] == u'\r' && next < n && view[next] == u'\n') ++next;
    shown += view.sliced(line_end, next - line_end);
    ++block;
    i = next;
  }
  return shown;
}

MultiLineBox::MultiLineBox(QWidget* parent) : QPlainTextEdit(parent) {
  // Like a classic multi-line box without a horizontal scroll bar: lines wrap
  // at the box's width, at a blank where there is one.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Tab stops every eight average characters, as in a classic edit box; the
  // formatted text indents with tabs.
  setTabStopDistance(8 * fontMetrics().averageCharWidth());
  // Any change, by the user or by a direct setPlainText, makes the kept text stale.
  connect(document(), &QTextDocument::contentsChanged, this, [this] { set_text_current_ = false; });
}

void MultiLineBox::SetWholeText(const QString& text) {
  std::vector<int> continuations;
  const QString shown = SplitLongLines(text, kMaxParagraphChars, &continuations);
  has_continuations_ = !continuations.empty();
  // Undo would restore a cut paragraph without its state and so put a line
  // break into the text where there was none: no undo while cuts are shown.
  document()->setUndoRedoEnabled(!has_continuations_);
  setPlainText(shown);
  if (has_continuations_) {
    auto next = continuations.begin();
    int number = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && next != continuations.end();
         block = block.next(), ++number) {
      if (number == *next) {
        block.setUserState(kContinuation);
        ++next;
      }
    }
  }
  // QTextDocument takes CR LF, CR and LF all as paragraph breaks and gives all
  // of them back as one form; the text as set is kept so that a dropped file or
  // a reshaped text reads back unchanged.
  set_text_ = text;
  set_text_current_ = true;
}

QString MultiLineBox::WholeText() const {
  if (set_text_current_) return set_text_;
  // Block by block, not toPlainText: that one turns no-break spaces into
  // spaces and knows nothing of the display-only cuts.
  QString text;
  text.reserve(document()->characterCount() + document()->blockCount());
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block != document()->begin() && block.userState() != kContinuation) {
      text += QStringLiteral("\r\n");
    }
    text += block.text();
  }
  return text;
}

QMimeData* MultiLineBox::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  if (!has_continuations_ || !cursor.hasSelection()) {
    return QPlainTextEdit::createMimeDataFromSelection();
  }
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  QString text;
  for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
       block = block.next()) {
    // The break in front of this block lies inside the selection.
    if (block.position() > start && block.userState() != kContinuation) text += u'\n';
    const int from = std::max(start - block.position(), 0);
    const int to = std::min(end - block.position(), block.length() - 1);
    if (to > from) text += block.text().mid(from, to - from);
  }
  auto* mime = new QMimeData;
  mime->setText(text);
  return mime;
}

OneLineBox::OneLineBox(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
}
