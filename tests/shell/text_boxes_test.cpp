// The edit boxes' text: read back exactly as set, CR LF for what the user
// breaks, no length limit, and long lines cut for display only.
#include "shell/text_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <memory>

#include "qstring_printer.h"

namespace {

void Type(QWidget* box, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(box, &press);
}

class MultiLineBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_ = std::make_unique<MultiLineBox>();
    box_->resize(652, 304);
    box_->show();
  }
  // Puts the cursor at a character position of the document.
  void CursorTo(int position) {
    QTextCursor cursor(box_->document());
    cursor.setPosition(position);
    box_->setTextCursor(cursor);
  }
  std::unique_ptr<MultiLineBox> box_;
};

struct RoundTripCase {
  const char* label;
  QString text;
  int paragraphs;  // as shown
};

TEST_F(MultiLineBoxTest, TextReadsBackAsSetAndBreaksShowAsLines) {
  const QString long_line = QString(3000, u'a');
  const RoundTripCase cases[] = {
      {"empty", QString(), 1},
      {"CR LF", QStringLiteral("a\r\nb\r\n"), 3},
      {"lone LF", QStringLiteral("a\nb"), 2},
      {"lone CR", QStringLiteral("a\rb"), 2},
      {"CR CR LF", QStringLiteral("a\r\r\nb"), 3},
      {"no-break space, line separator, tab", QStringLiteral("a\u00A0b\u2028c\td"), 1},
      {"a long line", long_line, 3},
      {"a long line after a break", QStringLiteral("x\r\n") + long_line + QStringLiteral("\n"), 5},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.label);
    box_->SetWholeText(c.text);
    EXPECT_EQ(box_->WholeText(), c.text);
    EXPECT_EQ(box_->blockCount(), c.paragraphs);
  }
}

TEST_F(MultiLineBoxTest, AfterAnEditBreaksReadAsCrLfAndCutsVanish) {
  struct Case {
    const char* label;
    QString set;
    QString after_typing_x_at_start;
  };
  const QString long_line = QStringLiteral("[") + QString(2500, u'7') + QStringLiteral("]");
  const Case cases[] = {
      {"lone LF", QStringLiteral("a\nb"), QStringLiteral("xa\r\nb")},
      {"lone CR", QStringLiteral("a\rb\r"), QStringLiteral("xa\r\nb\r\n")},
      {"no-break space and line separator kept", QStringLiteral("a\u00A0b\u2028c"),
       QStringLiteral("xa\u00A0b\u2028c")},
      {"a long line stays one line", long_line, QStringLiteral("x") + long_line},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    box_->SetWholeText(c.set);
    CursorTo(0);
    Type(box_.get(), Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(box_->WholeText(), c.after_typing_x_at_start);
  }

  // A direct setPlainText (no SetWholeText) is read from the document.
  box_->setPlainText(QStringLiteral("p\nq"));
  EXPECT_EQ(box_->WholeText(), QStringLiteral("p\r\nq"));
}

TEST_F(MultiLineBoxTest, EnterInsideACutLineBreaksItThere) {
  const QString line = QString(1500, u'a') + QString(1500, u'b');
  box_->SetWholeText(line);
  ASSERT_GT(box_->blockCount(), 1);
  // Enter in the middle of the second shown paragraph, and at the start of the
  // first. The cut takes a document position of its own: position 1200 is
  // behind character 1199 of the text.
  CursorTo(1200);
  Type(box_.get(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(box_->WholeText(), line.left(1199) + QStringLiteral("\r\n") + line.mid(1199));
  CursorTo(0);
  Type(box_.get(), Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_EQ(box_->WholeText(),
            QStringLiteral("\r\n") + line.left(1199) + QStringLiteral("\r\n") + line.mid(1199));
}

TEST_F(MultiLineBoxTest, CopyOfACutLineHasNoBreaks) {
  const QString line = QString(1000, u'a') + QStringLiteral(",") + QString(2000, u'b');
  box_->SetWholeText(line + QStringLiteral("\r\nz"));
  box_->selectAll();
  box_->copy();
  EXPECT_EQ(QApplication::clipboard()->text(), line + QStringLiteral("\nz"));
  // A part of it, across the cut behind the comma (which takes a position).
  QTextCursor cursor(box_->document());
  cursor.setPosition(990);
  cursor.setPosition(1100, QTextCursor::KeepAnchor);
  box_->setTextCursor(cursor);
  box_->copy();
  EXPECT_EQ(QApplication::clipboard()->text(), line.mid(990, 109));
}

TEST(SplitLongLinesTest, CutsEveryLongLineAndNumbersTheContinuations) {
  struct Case {
    const char* label;
    QString text;
    qsizetype max;
    std::vector<int> continuations;
    QString shown;
  };
  const QChar ps = QChar::ParagraphSeparator;
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // a surrogate pair
  const Case cases[] = {
      {"short lines untouched", QStringLiteral("ab\r\ncd"), 4, {}, QStringLiteral("ab\r\ncd")},
      {"exactly the limit", QStringLiteral("abcd"), 4, {}, QStringLiteral("abcd")},
      {"cut at the limit",
       QStringLiteral("abcdefghij"),
       4,
       {1, 2},
       QStringLiteral("abcd") + ps + QStringLiteral("efgh") + ps + QStringLiteral("ij")},
      {"behind a comma near the limit",
       QStringLiteral("abcdefghijklmn,opqrst"),
       16,
       {1},
       QStringLiteral("abcdefghijklmn,") + ps + QStringLiteral("opqrst")},
      {"break kinds count once each",
       QStringLiteral("a\r\nb\rc\nabcdef"),
       4,
       {4},
       QStringLiteral("a\r\nb\rc\nabcd") + ps + QStringLiteral("ef")},
      {"never inside a surrogate pair",
       QStringLiteral("abc") + emoji + QStringLiteral("d"),
       4,
       {1},
       QStringLiteral("abc") + ps + emoji + QStringLiteral("d")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<int> continuations;
    EXPECT_EQ(SplitLongLines(c.text, c.max, &continuations), c.shown);
    EXPECT_EQ(continuations, c.continuations);
  }
}

TEST(OneLineBoxTest, HoldsTextsBeyondQLineEditsDefaultLimit) {
  OneLineBox box;
  const QString path = QStringLiteral("da") + QStringLiteral(".member").repeated(10000);
  box.setText(path);
  EXPECT_EQ(box.text(), path);
  box.end(false);
  Type(&box, Qt::Key_X, QStringLiteral("x"));
  EXPECT_EQ(box.text(), path + QStringLiteral("x"));
}

}  // namespace
