// The text buffer under the multi-line boxes reads back what the classic edit
// box read back: the same edits on both, the same text and lines after each.
// The box counts a CR LF as one position, the buffer as two, so positions are
// carried over line by line.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <random>
#include <string_view>

#include "classic_edit_box.h"
#include "support/qstring_printer.h"
#include "support/texts.h"
#include "text/text_buffer.h"

namespace {

// The box's position for a buffer position that is not inside a CR LF.
int BoxPosition(const TextBuffer& buffer, qsizetype position) {
  const qsizetype line = buffer.LineOf(position);
  qsizetype box = position - buffer.LineStart(line);
  for (qsizetype before = 0; before < line; ++before) box += buffer.LineLength(before) + 1;
  return static_cast<int>(box);
}

class TextBufferClassicBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_ = std::make_unique<ClassicEditBox>();
    box_->resize(400, 300);
    box_->show();
  }

  void SetText(const QString& text) {
    box_->SetWholeText(text);
    buffer_.SetText(text);
  }

  void Replace(qsizetype from, qsizetype length, const QString& text) {
    QTextCursor cursor(box_->document());
    cursor.setPosition(BoxPosition(buffer_, from));
    cursor.setPosition(BoxPosition(buffer_, from + length), QTextCursor::KeepAnchor);
    if (text.isEmpty()) {
      cursor.removeSelectedText();
    } else {
      cursor.insertText(text);
    }
    buffer_.Replace(from, length, text);
  }

  void ExpectSameText() {
    ASSERT_EQ(buffer_.Text(), box_->WholeText());
    ASSERT_EQ(buffer_.LineCount(), box_->document()->blockCount());
  }

  std::unique_ptr<ClassicEditBox> box_;
  TextBuffer buffer_;
};

TEST_F(TextBufferClassicBoxTest, EditsWhereBreaksMeetReadBackAlike) {
  struct Case {
    const char* label;
    QString text;
    qsizetype from, length;
    QString inserted;
  };
  const Case cases[] = {
      {"CR typed before an LF", QStringLiteral("a\nb"), 1, 0, QStringLiteral("\r")},
      {"LF typed after a CR", QStringLiteral("a\rb"), 2, 0, QStringLiteral("\n")},
      {"what lay between a CR and an LF deleted", QStringLiteral("a\rx\nb"), 2, 1, QString()},
      {"a CR LF deleted whole", QStringLiteral("a\r\nb"), 1, 2, QString()},
      {"breaks of every kind inserted", QStringLiteral("ab"), 1, 0,
       FromView(u"1\u20292\uFDD03\uFDD14\r\n5\r6\n7\u20288")},
      {"NUL, lone surrogates and a pair kept", FromView(u"\xD800z\xDC00\U0001F600"), 0, 0,
       QString(QChar(0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetText(c.text);
    ASSERT_NO_FATAL_FAILURE(ExpectSameText());
    Replace(c.from, c.length, c.inserted);
    ASSERT_NO_FATAL_FAILURE(ExpectSameText());
  }
}

// Random edits at caret positions of texts full of breaks, then everything
// undone in both: an undone box still reads back as edited.
TEST_F(TextBufferClassicBoxTest, RandomEditsAndUndoReadBackAlike) {
  const char16_t alphabet[] = {u'a',   u'\r',  u'\n', u'\r',  u'\n',  0x2028, 0x2029,
                               0xFDD0, 0xFDD1, 0,     0xD83D, 0xDE00, 0xDC00};
  std::mt19937 random(4242);
  auto some_text = [&](unsigned max) {
    QString text;
    for (unsigned n = random() % (max + 1); n > 0; --n) text += QChar(alphabet[random() % 13]);
    return text;
  };
  // A caret position: never inside a CR LF or a surrogate pair.
  auto caret = [&] {
    const qsizetype p = random() % static_cast<unsigned>(buffer_.Length() + 1);
    return buffer_.NextCharacter(buffer_.PreviousCharacter(p)) == p ? p
                                                                    : buffer_.PreviousCharacter(p);
  };
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    SetText(some_text(30));
    for (int step = 0; step < 25; ++step) {
      const qsizetype from = caret();
      const qsizetype to = std::max(from, caret());
      Replace(from, random() % 2 ? to - from : 0, some_text(3));
      ASSERT_NO_FATAL_FAILURE(ExpectSameText()) << "step " << step;
    }
    while (box_->document()->isUndoAvailable()) box_->document()->undo();
    while (buffer_.Undo()) {
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSameText());
  }
}

}  // namespace
