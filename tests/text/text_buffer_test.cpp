// The text buffer of the multi-line boxes: what it reads back, its lines, its
// edits and undo, held against a plain model of the box's document (a string
// whose units each know the part they play in a line break, and a copy of it
// per undo step), and the caret's moves by character.
#include "text/text_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "support/qstring_printer.h"
#include "support/texts.h"
#include "text/added_units.h"
#include "text/file_text.h"
#include "text/shared_text.h"

namespace {

// ---------------------------------------------------------------------------
// The model: a unit is plain text, the last unit of a break, or the CR of a
// CR LF. A text coming in is scanned on its own; an edit between the CR and
// the LF of one break leaves the CR a break of its own.

enum class Role : uint8_t { kPlain, kBreakEnd, kCrOfCrLf };

bool IsBreak(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\r' || u == u'\n' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

std::vector<Role> RolesOf(const QString& text) {
  std::vector<Role> roles(static_cast<size_t>(text.size()), Role::kPlain);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!IsBreak(text[i])) continue;
    const bool crlf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
    roles[static_cast<size_t>(i)] = crlf ? Role::kCrOfCrLf : Role::kBreakEnd;
  }
  return roles;
}

struct ModelText {
  QString units;
  std::vector<Role> roles;
  bool edited = false;

  void Replace(qsizetype from, qsizetype length, const QString& text) {
    if (from > 0 && roles[static_cast<size_t>(from - 1)] == Role::kCrOfCrLf) {
      roles[static_cast<size_t>(from - 1)] = Role::kBreakEnd;
    }
    const std::vector<Role> added = RolesOf(text);
    roles.erase(roles.begin() + from, roles.begin() + from + length);
    roles.insert(roles.begin() + from, added.begin(), added.end());
    units.replace(from, length, text);
    edited = true;
  }

  QString ReadBack() const {
    if (!edited) return units;
    QString text;
    for (qsizetype i = 0; i < units.size(); ++i) {
      const Role role = roles[static_cast<size_t>(i)];
      if (role == Role::kBreakEnd) text += QStringLiteral("\r\n");
      if (role == Role::kPlain) text += units[i];
    }
    return text;
  }

  std::vector<qsizetype> LineStarts() const {
    std::vector<qsizetype> starts = {0};
    for (size_t i = 0; i < roles.size(); ++i) {
      if (roles[i] == Role::kBreakEnd) starts.push_back(static_cast<qsizetype>(i + 1));
    }
    return starts;
  }

  qsizetype LineLength(const std::vector<qsizetype>& starts, size_t line) const {
    if (line + 1 == starts.size()) return units.size() - starts[line];
    const qsizetype end = starts[line + 1];
    const bool crlf = end >= 2 && roles[static_cast<size_t>(end - 2)] == Role::kCrOfCrLf;
    return end - starts[line] - (crlf ? 2 : 1);
  }
};

// The model with its undo history: the text after each step, typed
// characters joined into one step by the rule the buffer documents. A whole
// replacement starts a text of its own, which reads back as set until it is
// edited; each text, once edited, reads back as edited, undone or not.
class ModelHistory {
 public:
  explicit ModelHistory(const QString& text) { ReplaceWhole(text); }

  ModelText Now() const {
    ModelText now = steps_[current_].text;
    now.edited = edited_[steps_[current_].whole_text];
    return now;
  }

  void Replace(qsizetype from, qsizetype length, const QString& text) {
    if (length == 0 && text.isEmpty()) return;
    ModelText next = Now();
    next.Replace(from, length, text);
    edited_[steps_[current_].whole_text] = true;
    const bool typed = IsTyped(text);
    if (typing_ && typed && length == 0 && from == typed_end_) {
      steps_[current_].text = next;
    } else {
      Push({next, steps_[current_].whole_text});
    }
    typing_ = typed;
    typed_end_ = from + text.size();
  }
  void ReplaceWhole(const QString& text) {
    edited_.push_back(false);
    Push({{text, RolesOf(text), false}, edited_.size() - 1});
    typing_ = false;
  }
  bool Undo() { return Move(-1); }
  bool Redo() { return Move(+1); }
  size_t StepCount() const { return steps_.size() - 1; }

  void MarkClean() {
    clean_ = current_;
    typing_ = false;
  }
  bool IsClean() const { return clean_ == current_; }

 private:
  struct Step {
    ModelText text;
    size_t whole_text;  // which text set whole it stems from
  };
  static constexpr size_t kUnreachable = SIZE_MAX;

  static bool IsTyped(const QString& text) {
    if (text.size() == 1) return !IsBreak(text[0]);
    return text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate();
  }
  void Push(Step step) {
    if (steps_.empty()) {
      steps_.push_back(std::move(step));
      return;
    }
    if (clean_ != kUnreachable && clean_ > current_) clean_ = kUnreachable;
    steps_.resize(current_ + 1);
    steps_.push_back(std::move(step));
    ++current_;
  }
  bool Move(int by) {
    if (by < 0 ? current_ == 0 : current_ + 1 == steps_.size()) return false;
    current_ += by;
    typing_ = false;
    return true;
  }

  std::vector<Step> steps_;
  std::vector<bool> edited_;
  size_t current_ = 0;
  size_t clean_ = 0;
  bool typing_ = false;
  qsizetype typed_end_ = -1;
};

// Everything the buffer answers, against the model.
bool HoldsLoneSurrogate(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (text[i].isSurrogate()) {
      return true;
    }
  }
  return false;
}

// A snapshot, read back wherever it goes, gives what Text() gives: as UTF-16
// units, and as UTF-8 bytes unless the text holds a surrogate UTF-8 cannot
// carry.
void ExpectSnapshotReadsAsText(const TextBuffer& buffer) {
  const QString text = buffer.Text();
  const SharedText snapshot = buffer.Snapshot();
  ASSERT_EQ(snapshot.ToUtf16(), text);
  ASSERT_TRUE(snapshot.SameAs(buffer.Snapshot()));
  const SharedText readable = snapshot.Readable();
  // Unedited, it is the text as set, held as it was.
  ASSERT_EQ(readable.IsUtf8(), snapshot.IsEdited() ? !HoldsLoneSurrogate(text) : snapshot.IsUtf8());
  if (readable.IsUtf8()) {
    ASSERT_EQ(readable.Utf8(), text.toUtf8());
  }
  ASSERT_EQ(readable.ToUtf16(), text);
}

void ExpectSame(const TextBuffer& buffer, const ModelText& model) {
  ASSERT_NO_FATAL_FAILURE(ExpectSnapshotReadsAsText(buffer));
  ASSERT_EQ(buffer.Length(), model.units.size());
  ASSERT_EQ(buffer.Slice(0, buffer.Length()), model.units);
  ASSERT_EQ(buffer.Text(), model.ReadBack());
  ASSERT_EQ(buffer.Edited(), model.edited);
  const std::vector<qsizetype> starts = model.LineStarts();
  ASSERT_EQ(buffer.LineCount(), static_cast<qsizetype>(starts.size()));
  for (size_t line = 0; line < starts.size(); ++line) {
    const auto number = static_cast<qsizetype>(line);
    ASSERT_EQ(buffer.LineStart(number), starts[line]) << "line " << line;
    ASSERT_EQ(buffer.LineLength(number), model.LineLength(starts, line)) << "line " << line;
  }
  size_t line = 0;
  for (qsizetype position = 0; position <= model.units.size(); ++position) {
    while (line + 1 < starts.size() && starts[line + 1] <= position) ++line;
    ASSERT_EQ(buffer.LineOf(position), static_cast<qsizetype>(line)) << "position " << position;
    if (position < model.units.size()) {
      ASSERT_EQ(buffer.At(position), model.units[position]);
    }
  }
}

// ---------------------------------------------------------------------------

struct ReadBackCase {
  const char* label;
  QString text;
  qsizetype lines;
  QString edited;  // after "x" is typed in front
};

std::vector<ReadBackCase> ReadBackCases() {
  const QString long_line = QString(100000, u'a') + FromView(u"\U0001F600") + QString(3000, u'b');
  QString many_lines;
  QString many_lines_edited = QStringLiteral("x");
  const QString breaks[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"),
                            FromView(u"\u2029")};
  for (int i = 0; i < 20000; ++i) {
    const QString line = QString::number(i) + QStringLiteral("\t\"v\",");
    many_lines += line + breaks[i % 4];
    many_lines_edited += line + QStringLiteral("\r\n");
  }
  return {
      {"empty", QString(), 1, QStringLiteral("x")},
      {"CR LF", QStringLiteral("a\r\nb\r\n"), 3, QStringLiteral("xa\r\nb\r\n")},
      {"lone CR", QStringLiteral("a\rb\r"), 3, QStringLiteral("xa\r\nb\r\n")},
      {"lone LF", QStringLiteral("a\nb"), 2, QStringLiteral("xa\r\nb")},
      {"CR CR LF", QStringLiteral("a\r\r\nb"), 3, QStringLiteral("xa\r\n\r\nb")},
      {"LF CR", QStringLiteral("a\n\rb"), 3, QStringLiteral("xa\r\n\r\nb")},
      {"NUL", FromView(std::u16string_view(u"a\0b", 3)), 1, FromView(std::u16string_view(u"xa\0b", 4))},
      {"line separator stays", FromView(u"a\u2028b"), 1, FromView(u"xa\u2028b")},
      {"paragraph separator", FromView(u"a\u2029b"), 2, QStringLiteral("xa\r\nb")},
      {"frame marks", FromView(u"a\uFDD0b\uFDD1"), 3, QStringLiteral("xa\r\nb\r\n")},
      {"beyond the BMP", FromView(u"\U0001F600\r\n\U00020000"), 2,
       FromView(u"x\U0001F600\r\n\U00020000")},
      {"lone surrogates",
       FromView(u"\xD800"
             u"a\xDC00\xDC00\xD800"),
       1,
       FromView(u"x\xD800"
             u"a\xDC00\xDC00\xD800")},
      {"a long line", long_line, 1, QStringLiteral("x") + long_line},
      {"many lines, every break kind", many_lines, 20001, many_lines_edited},
  };
}

TEST(TextBufferTest, ReadsBackAsSetUntilEditedThenEveryBreakAsCrLf) {
  for (const ReadBackCase& c : ReadBackCases()) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(c.text);
    EXPECT_EQ(buffer.Text(), c.text);
    EXPECT_EQ(buffer.LineCount(), c.lines);
    EXPECT_FALSE(buffer.Edited());
    buffer.Replace(0, 0, QStringLiteral("x"));
    EXPECT_EQ(buffer.Text(), c.edited);
    EXPECT_EQ(buffer.LineCount(), c.lines);
    // Undone back to the text as set, it still reads as an edited box does.
    ASSERT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), c.edited.mid(1));
    EXPECT_EQ(buffer.Slice(0, buffer.Length()), c.text);
    EXPECT_TRUE(buffer.Edited());
  }
}

// Held as UTF-8 bytes, a text reads back the same, unit for unit.
TEST(TextBufferTest, ATextSetAsUtf8ReadsBackAsSetUntilEditedThenEveryBreakAsCrLf) {
  for (const ReadBackCase& c : ReadBackCases()) {
    if (QString::fromUtf8(c.text.toUtf8()) != c.text) continue;  // lone surrogates: not UTF-8
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(SharedText::FromUtf8(c.text.toUtf8()));
    EXPECT_EQ(buffer.Text(), c.text);
    EXPECT_EQ(buffer.LineCount(), c.lines);
    EXPECT_TRUE(buffer.Snapshot().IsUtf8());
    buffer.Replace(0, 0, QStringLiteral("x"));
    EXPECT_EQ(buffer.Text(), c.edited);
    EXPECT_EQ(buffer.Snapshot().ToUtf16(), c.edited);
    ASSERT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Slice(0, buffer.Length()), c.text);
  }
}

// A snapshot is taken while the box goes on: later edits, undo and more text
// added (in chunks, with a pair and a CR LF across a chunk's end) leave it
// reading as the text was. A snapshot taken again without a change is the
// same one; after a change it is another.
TEST(TextBufferTest, ASnapshotKeepsTheTextAsItWasWhileEditsGoOn) {
  const qsizetype chunk = AddedUnits::kChunkUnits;
  QString original;
  for (int i = 0; i < 500; ++i) original += QStringLiteral("{\"k\": \"\U0001F600\u00e9\"}\r\n");
  QString long_text(2 * chunk + 100, u'a');
  long_text[chunk - 1] = QChar(0xD83D);
  long_text[chunk] = QChar(0xDE00);
  long_text[2 * chunk - 1] = u'\r';
  long_text[2 * chunk] = u'\n';
  long_text[17] = QChar(0x2029);
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "original as UTF-8" : "original as UTF-16");
    TextBuffer buffer;
    buffer.SetText(utf8 ? SharedText::FromUtf8(original.toUtf8()) : SharedText::FromUtf16(original));
    // From between the halves of one pair to between those of the next: the
    // two halves left meet again as a pair across two pieces.
    buffer.Replace(8, 14, QString());
    buffer.Replace(7, 0, QStringLiteral("x"));
    buffer.Replace(100, 3, long_text);
    ASSERT_NO_FATAL_FAILURE(ExpectSnapshotReadsAsText(buffer));
    const SharedText taken = buffer.Snapshot();
    const QString text_then = buffer.Text();
    buffer.Replace(50, 0, QStringLiteral("y"));
    EXPECT_FALSE(buffer.Snapshot().SameAs(taken));
    buffer.Replace(0, 0, long_text);
    buffer.Replace(20, 9000, QString());
    ASSERT_TRUE(buffer.Undo());
    ASSERT_NO_FATAL_FAILURE(ExpectSnapshotReadsAsText(buffer));
    EXPECT_EQ(taken.ToUtf16(), text_then);
    EXPECT_EQ(taken.Readable().Utf8(), text_then.toUtf8());
  }
}

// Reading a snapshot back (some MB of it) stops once asked to, giving an
// empty text, whichever way it goes: from UTF-8 or UTF-16, to UTF-8 or, for a
// lone surrogate typed, to UTF-16. Never asked to, it gives the whole.
TEST(TextBufferTest, AnEditedSnapshotStopsReadingBackWhenAsked) {
  QString text;
  for (int i = 0; i < 200000; ++i) text += QStringLiteral("[1, \"\u00e9\"]\n");
  struct Case {
    const char* label;
    bool utf8;
    QString typed;
  };
  const Case cases[] = {
      {"UTF-8 original", true, QStringLiteral("x")},
      {"UTF-16 original", false, QStringLiteral("x")},
      {"a lone surrogate typed", false, QString(QChar(0xD800))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(c.utf8 ? SharedText::FromUtf8(text.toUtf8()) : SharedText::FromUtf16(text));
    buffer.Replace(5, 0, c.typed);
    const SharedText snapshot = buffer.Snapshot();
    int asked = 0;
    EXPECT_TRUE(snapshot.Readable([&] { return ++asked > 0; }).IsEmpty());
    EXPECT_GT(asked, 0);
    EXPECT_EQ(snapshot.Readable([] { return false; }).ToUtf16(), buffer.Text());
  }
}

// A text of every kind of character and break, some thousands of checkpoints
// long.
QString MixedText(qsizetype length, unsigned seed) {
  const std::u16string_view parts[] = {u"ab",           u"\u00E9",
                                       u"\u4E2D",       u"\U0001F600",
                                       u"\r\n",         u"\n",
                                       u"\r",           u"\u2029",
                                       u"\uFDD0",       u"\uFDD1",
                                       u"\u2028",       u"\uFEFF",
                                       u"\t\"v\": 12,", std::u16string_view(u"\0", 1)};
  std::mt19937 random(seed);
  QString text;
  while (text.size() < length) text += FromView(parts[random() % std::size(parts)]);
  return text;
}

// A text held as UTF-8 bytes is read through checkpoints some KB apart:
// characters of every width and breaks of every kind where one stretch
// between checkpoints ends and the next begins, each answer held against the
// text's units, slices taken in any order, then an edit.
TEST(TextBufferTest, ATextSetAsUtf8AnswersAsItsUnitsDo) {
  struct Case {
    const char* label;
    QString text;
  };
  const auto a = [](qsizetype n) { return QString(n, u'a'); };
  const Case cases[] = {
      {"a CR LF across the first stretch's end", a(4095) + QStringLiteral("\r\nb\r\n")},
      {"a CR LF just after it", a(4096) + QStringLiteral("\r\nb")},
      {"a pair across it", a(4094) + FromView(u"\U0001F600b\U0001F600")},
      {"a three-byte break across it", a(4095) + FromView(u"\u2029b")},
      {"a text that starts with a byte-order mark, with NUL",
       FromView(std::u16string_view(u"\uFEFF{\0}\r\n", 6))},
      {"a mixed text", MixedText(60000, 3)},
      {"one long line", QString(30000, u'x') + FromView(u"\u4E2D\U0001F600") + QString(9000, u'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(SharedText::FromUtf8(c.text.toUtf8()));
    ModelText model{c.text, RolesOf(c.text), false};
    ASSERT_NO_FATAL_FAILURE(ExpectSame(buffer, model));
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i) {
      const qsizetype from = random() % static_cast<unsigned>(c.text.size() + 1);
      const qsizetype length = random() % 9000;
      ASSERT_EQ(buffer.Slice(from, length), c.text.mid(from, length)) << from << "+" << length;
    }
    const qsizetype middle = c.text.size() / 2;
    buffer.Replace(middle, 3, QStringLiteral("\n"));
    model.Replace(middle, 3, QStringLiteral("\n"));
    ASSERT_NO_FATAL_FAILURE(ExpectSame(buffer, model));
  }
}

// A file's bytes come in as the text BytesToText makes of them: held as they
// are when they are UTF-8, decoded with replacement characters when not.
TEST(TextBufferTest, AFileTextReadsAsItsDecodedBytes) {
  struct Case {
    const char* label;
    QByteArray bytes;
    bool held_as_utf8;
  };
  const Case cases[] = {
      {"plain", QByteArray("{\"a\": 1}\r\n"), true},
      {"a byte-order mark stays", QByteArray("\xEF\xBB\xBF[1]\n"), true},
      {"beyond the BMP", QByteArray("[\"\xF0\x9F\x98\x80\"]"), true},
      {"NUL", QByteArray("[\0]", 3), true},
      {"noncharacters are characters", QByteArray("\xEF\xB7\x90\xEF\xBF\xBE"), true},
      {"a lone continuation byte", QByteArray("[\x80]"), false},
      {"an overlong form", QByteArray("\xC0\xAF"), false},
      {"an encoded surrogate", QByteArray("\xED\xA0\x80"), false},
      {"beyond U+10FFFF", QByteArray("\xF4\x90\x80\x80"), false},
      {"cut short at the end", QByteArray("[1]\xF0\x9F\x98"), false},
      {"a byte-order mark, then invalid", QByteArray("\xEF\xBB\xBF\xFF"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const SharedText text = SharedText::FromFileBytes(c.bytes);
    EXPECT_EQ(text.IsUtf8(), c.held_as_utf8);
    const QString expected = BytesToText(c.bytes);
    EXPECT_EQ(text.ToUtf16(), expected);
    TextBuffer buffer;
    buffer.SetText(text);
    EXPECT_EQ(buffer.Text(), expected);
    EXPECT_EQ(buffer.Slice(0, buffer.Length()), expected);
    EXPECT_EQ(buffer.Snapshot().SameAs(text), true);
  }
}

TEST(TextBufferTest, SetTextSharesTheTextAndForgetsTheEdits) {
  const QString text = QStringLiteral("ab\ncd");
  TextBuffer buffer;
  buffer.SetText(QStringLiteral("old"));
  buffer.Replace(0, 1, QStringLiteral("n"));
  buffer.SetText(text);
  EXPECT_EQ(buffer.Text().constData(), text.constData());
  EXPECT_FALSE(buffer.Edited());
  EXPECT_FALSE(buffer.CanUndo());
  EXPECT_FALSE(buffer.CanRedo());
  EXPECT_EQ(buffer.LineCount(), 2);
  EXPECT_EQ(buffer.PieceCount(), 1);
}

// Where an edit meets a CR LF, the breaks come out as the box's document has
// them: it holds paragraph ends, not units.
TEST(TextBufferTest, EditsAtACrLfBreakItAndUndoMendsIt) {
  struct Case {
    const char* label;
    QString text;
    qsizetype from, length;
    QString inserted;
    QString read_back;
    qsizetype lines;
  };
  const Case cases[] = {
      {"CR typed before an LF", QStringLiteral("a\nb"), 1, 0, QStringLiteral("\r"),
       QStringLiteral("a\r\n\r\nb"), 3},
      {"LF typed after a CR", QStringLiteral("a\rb"), 2, 0, QStringLiteral("\n"),
       QStringLiteral("a\r\n\r\nb"), 3},
      {"what lay between CR and LF deleted", QStringLiteral("a\rx\nb"), 2, 1, QString(),
       QStringLiteral("a\r\n\r\nb"), 3},
      {"insert between the CR and LF of one break", QStringLiteral("a\r\nb"), 2, 0,
       QStringLiteral("y"), QStringLiteral("a\r\ny\r\nb"), 3},
      {"the LF of a CR LF deleted", QStringLiteral("a\r\nb"), 2, 1, QString(),
       QStringLiteral("a\r\nb"), 2},
      {"the CR of a CR LF deleted", QStringLiteral("a\r\nb"), 1, 1, QString(),
       QStringLiteral("a\r\nb"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(c.text);
    const qsizetype lines_before = buffer.LineCount();
    buffer.Replace(c.from, c.length, c.inserted);
    EXPECT_EQ(buffer.Text(), c.read_back);
    EXPECT_EQ(buffer.LineCount(), c.lines);
    buffer.Undo();
    EXPECT_EQ(buffer.Slice(0, buffer.Length()), c.text);
    EXPECT_EQ(buffer.LineCount(), lines_before);
    buffer.Redo();
    EXPECT_EQ(buffer.Text(), c.read_back);
  }
}

TEST(TextBufferTest, TypedCharactersMakeOneUndoStep) {
  struct Edit {
    qsizetype from, length;
    const char16_t* text;
  };
  struct Case {
    const char* label;
    std::vector<Edit> edits;
    std::vector<QString> after_each_undo;
  };
  const Case cases[] = {
      {"a word typed",
       {{0, 0, u"a"}, {1, 0, u"b"}, {2, 0, u"\U0001F600"}, {4, 0, u"c"}},
       {QStringLiteral("ab\r\ncd")}},
      {"typed over a selection, then on",
       {{0, 2, u"x"}, {1, 0, u"y"}},
       {QStringLiteral("ab\r\ncd")}},
      {"a break ends the step and is one of its own",
       {{0, 0, u"a"}, {1, 0, u"\r"}, {2, 0, u"b"}, {3, 0, u"c"}},
       {QStringLiteral("a\rab\r\ncd"), QStringLiteral("aab\r\ncd"), QStringLiteral("ab\r\ncd")}},
      {"a character elsewhere starts a step",
       {{0, 0, u"a"}, {1, 0, u"b"}, {0, 0, u"c"}},
       {QStringLiteral("abab\r\ncd"), QStringLiteral("ab\r\ncd")}},
      {"a paste of more than one character is a step",
       {{0, 0, u"a"}, {1, 0, u"bc"}, {3, 0, u"d"}},
       {QStringLiteral("abcab\r\ncd"), QStringLiteral("aab\r\ncd"), QStringLiteral("ab\r\ncd")}},
      {"a deletion is a step",
       {{0, 0, u"a"}, {0, 1, u""}, {0, 0, u"b"}},
       {QStringLiteral("ab\r\ncd"), QStringLiteral("aab\r\ncd"), QStringLiteral("ab\r\ncd")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(QStringLiteral("ab\r\ncd"));
    for (const Edit& edit : c.edits) {
      buffer.Replace(edit.from, edit.length, QStringView(edit.text));
    }
    const QString edited = buffer.Slice(0, buffer.Length());
    for (const QString& expected : c.after_each_undo) {
      ASSERT_TRUE(buffer.Undo());
      EXPECT_EQ(buffer.Slice(0, buffer.Length()), expected);
    }
    EXPECT_FALSE(buffer.CanUndo());
    while (buffer.Redo()) {
    }
    EXPECT_EQ(buffer.Slice(0, buffer.Length()), edited);
  }
}

// Each keystroke goes to the end of the added text, so a typed run stays one
// piece however long it grows.
TEST(TextBufferTest, ATypedRunIsOnePiece) {
  TextBuffer buffer;
  buffer.SetText(QString(1000, u'a'));
  for (qsizetype at = 500; at < 1500; ++at) buffer.Replace(at, 0, QStringLiteral("b"));
  EXPECT_EQ(buffer.PieceCount(), 3);
  buffer.Undo();
  EXPECT_EQ(buffer.PieceCount(), 1);
}

TEST(TextBufferTest, ClosingTheStepKeepsTheNextTypedCharacterApart) {
  TextBuffer buffer;
  buffer.SetText(QString());
  buffer.Replace(0, 0, QStringLiteral("a"));
  buffer.CloseUndoStep();
  buffer.Replace(1, 0, QStringLiteral("b"));
  buffer.Undo();
  EXPECT_EQ(buffer.Slice(0, 10), QStringLiteral("a"));
}

TEST(TextBufferTest, UndoAndRedoSayWhatTheyChanged) {
  TextBuffer buffer;
  buffer.SetText(QStringLiteral("hello world"));
  buffer.Replace(6, 5, QStringLiteral("there, you"));
  const std::optional<TextChange> undone = buffer.Undo();
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->from, 6);
  EXPECT_EQ(undone->removed, 10);
  EXPECT_EQ(undone->inserted, 5);
  const std::optional<TextChange> redone = buffer.Redo();
  ASSERT_TRUE(redone);
  EXPECT_EQ(redone->removed, 5);
  EXPECT_EQ(redone->inserted, 10);
  EXPECT_FALSE(buffer.Redo());
}

// A whole replacement is a text set whole: it reads back exactly as given,
// the very string given, and its undo brings back the state before it as it
// read back, with the steps before it still to undo.
TEST(TextBufferTest, AWholeReplacementReadsBackAsGivenAndUndoesToTheStateBefore) {
  struct Case {
    const char* label;
    bool edit_first;   // type "x" in front of the original first
    QString before;    // what reads back before the replacement
  };
  const QString original = QStringLiteral("[1,\r2\n]\r\n");
  const Case cases[] = {
      {"an original never edited", false, original},
      {"an edited original", true, QStringLiteral("x[1,\r\n2\r\n]\r\n")},
  };
  const QString replacement = FromView(u"[\n\t1,\r\t2\u2029]\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(original);
    if (c.edit_first) buffer.Replace(0, 0, QStringLiteral("x"));
    buffer.ReplaceWhole(replacement);
    EXPECT_EQ(buffer.Text().constData(), replacement.constData());
    EXPECT_FALSE(buffer.Edited());
    EXPECT_EQ(buffer.LineCount(), 5);

    ASSERT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), c.before);
    EXPECT_EQ(buffer.Edited(), c.edit_first);
    EXPECT_EQ(buffer.LineCount(), 4);
    if (!c.edit_first) {
      EXPECT_EQ(buffer.Text().constData(), original.constData());
    }
    // Undo goes on into the typing before the replacement.
    EXPECT_EQ(bool(buffer.Undo()), c.edit_first);
    EXPECT_EQ(buffer.Slice(0, buffer.Length()), original);

    while (buffer.Redo()) {
    }
    EXPECT_EQ(buffer.Text().constData(), replacement.constData());
    // Edited after the replacement, it reads as an edited box does, and the
    // undo of the edit gives the replacement back still edited.
    buffer.Replace(0, 0, QStringLiteral("y"));
    EXPECT_EQ(buffer.Text(), FromView(u"y[\r\n\t1,\r\n\t2\r\n]\r\n"));
    ASSERT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), FromView(u"[\r\n\t1,\r\n\t2\r\n]\r\n"));
    ASSERT_TRUE(buffer.Undo());
    EXPECT_EQ(buffer.Text(), c.before);
  }
}

TEST(TextBufferTest, AnEditAfterUndoingAWholeReplacementDropsItsRedo) {
  TextBuffer buffer;
  buffer.SetText(QStringLiteral("ab"));
  buffer.ReplaceWhole(QStringLiteral("formatted"));
  buffer.ReplaceWhole(QStringLiteral("compressed"));
  ASSERT_TRUE(buffer.Undo());
  ASSERT_TRUE(buffer.Undo());
  buffer.Replace(2, 0, QStringLiteral("c"));
  EXPECT_FALSE(buffer.CanRedo());
  EXPECT_EQ(buffer.Text(), QStringLiteral("abc"));
  ASSERT_TRUE(buffer.Undo());
  EXPECT_EQ(buffer.Text(), QStringLiteral("ab"));
  EXPECT_FALSE(buffer.CanUndo());
}

TEST(TextBufferTest, AWholeReplacementAndItsUndoSayTheyChangedEverything) {
  TextBuffer buffer;
  buffer.SetText(QStringLiteral("abc"));
  buffer.ReplaceWhole(QStringLiteral("wxyz!"));
  const std::optional<TextChange> undone = buffer.Undo();
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->from, 0);
  EXPECT_EQ(undone->removed, 5);
  EXPECT_EQ(undone->inserted, 3);
  EXPECT_TRUE(undone->whole);
  const std::optional<TextChange> redone = buffer.Redo();
  ASSERT_TRUE(redone);
  EXPECT_EQ(redone->removed, 3);
  EXPECT_EQ(redone->inserted, 5);
  EXPECT_TRUE(redone->whole);
}

// Sequences of steps and the clean state after each, as a file's text would
// be told from the box's: "e" edits (a typed character), "t" types one
// character more (joins the step before), "u" undoes, "r" redoes, "w"
// replaces the text whole, "c" marks the clean point.
TEST(TextBufferTest, TheCleanPointFollowsUndoAndRedo) {
  struct Case {
    const char* steps;
    const char* clean;  // after each step: 'y' clean, 'n' not
  };
  const Case cases[] = {
      {"eu", "ny"},
      {"eur", "nyn"},
      {"wu", "ny"},
      {"wur", "nyn"},
      {"ecu", "nyn"},
      {"ecur", "nyny"},
      {"ecuu", "nynn"},
      {"ect", "nyn"},       // typing after the mark starts a step of its own
      {"ectu", "nyny"},
      {"euuee", "nyynn"},    // nothing to undo past the start: still at it
      {"ecue", "nynn"},      // the clean point is undone and then dropped
      {"ecuer", "nynnn"},
      {"ecueu", "nynnn"},    // back where the mark was made from: not clean
      {"ecueuc", "nynnny"},  // marked again
      {"wcuw", "nynn"},
      {"wcuwu", "nynnn"},
      {"wcuwuu", "nynnnn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    TextBuffer buffer;
    buffer.SetText(QStringLiteral("{}"));
    EXPECT_TRUE(buffer.IsClean());
    for (size_t i = 0; c.steps[i] != 0; ++i) {
      switch (c.steps[i]) {
        case 'e':
          buffer.CloseUndoStep();
          [[fallthrough]];
        case 't':
          buffer.Replace(buffer.Length(), 0, QStringLiteral("x"));
          break;
        case 'u':
          buffer.Undo();
          break;
        case 'r':
          buffer.Redo();
          break;
        case 'w':
          buffer.ReplaceWhole(QStringLiteral("[]"));
          break;
        case 'c':
          buffer.MarkClean();
          break;
      }
      EXPECT_EQ(buffer.IsClean(), c.clean[i] == 'y') << "after step " << i + 1;
    }
  }
}

TEST(TextBufferTest, EditsOutsideTheTextAreClipped) {
  struct Case {
    const char* label;
    qsizetype from, length;
    QString expected;
  };
  const Case cases[] = {
      {"before the start", -5, 6, QStringLiteral("xbc")},
      {"beyond the end", 2, 99, QStringLiteral("abx")},
      {"from past the end", 10, 1, QStringLiteral("abcx")},
      {"negative length", 1, -3, QStringLiteral("axbc")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(QStringLiteral("abc"));
    buffer.Replace(c.from, c.length, QStringLiteral("x"));
    EXPECT_EQ(buffer.Text(), c.expected);
  }
}

// How the texts set whole come in: as UTF-16 units, or as UTF-8 bytes (a
// file's), which the buffer keeps as bytes.
enum class Form { kUtf16, kUtf8 };

// Sets the text in the given form. UTF-8 cannot hold a lone surrogate: such a
// text comes in as its UTF-8 form decodes, which is returned.
QString SetWhole(TextBuffer& buffer, const QString& text, Form form, bool replace) {
  const SharedText shared =
      form == Form::kUtf8 ? SharedText::FromUtf8(text.toUtf8()) : SharedText::FromUtf16(text);
  if (replace) {
    buffer.ReplaceWhole(shared);
  } else {
    buffer.SetText(shared);
  }
  return shared.ToUtf16();
}

// Random steps on small texts full of breaks, every answer and the clean
// state checked after every step, then undone to the start and redone to the
// end. Kinds 0 to 9 undo, redo and edit; with more kinds, 10 replaces the
// text whole and 11 marks the clean point.
void RunRandomSteps(unsigned seed, unsigned kinds, Form form = Form::kUtf16) {
  const char16_t alphabet[] = {u'a',   u'b',   u'\r',  u'\n', u'\r',  u'\n',  0x2028,
                               0x2029, 0xFDD0, 0xFDD1, 0,     0xD83D, 0xDE00, 0xD800};
  std::mt19937 random(seed);
  auto some_text = [&](qsizetype max) {
    QString text;
    for (qsizetype n = static_cast<qsizetype>(random() % static_cast<unsigned>(max + 1)); n > 0;
         --n) {
      text += QChar(alphabet[random() % std::size(alphabet)]);
    }
    return text;
  };
  auto expect_same = [](const TextBuffer& buffer, const ModelHistory& model) {
    ASSERT_NO_FATAL_FAILURE(ExpectSame(buffer, model.Now()));
    ASSERT_EQ(buffer.IsClean(), model.IsClean());
  };
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    TextBuffer buffer;
    const QString start = SetWhole(buffer, some_text(40), form, false);
    ModelHistory model(start);
    ExpectSame(buffer, model.Now());
    for (int step = 0; step < 80; ++step) {
      const qsizetype length = model.Now().units.size();
      const unsigned kind = random() % kinds;
      if (kind == 0) {
        ASSERT_EQ(bool(buffer.Undo()), model.Undo());
      } else if (kind == 1) {
        ASSERT_EQ(bool(buffer.Redo()), model.Redo());
      } else if (kind == 10) {
        model.ReplaceWhole(SetWhole(buffer, some_text(40), form, true));
      } else if (kind == 11) {
        buffer.MarkClean();
        model.MarkClean();
      } else {
        const qsizetype from = random() % static_cast<unsigned>(length + 1);
        const qsizetype removed =
            kind < 6 ? 0
                     : random() % static_cast<unsigned>(std::min<qsizetype>(length - from, 4) + 1);
        const QString text = kind < 6 ? some_text(1) : some_text(4);
        buffer.Replace(from, removed, text);
        model.Replace(from, removed, text);
      }
      ASSERT_NO_FATAL_FAILURE(expect_same(buffer, model)) << "step " << step;
    }
    while (model.Undo()) {
      ASSERT_TRUE(buffer.Undo());
      ASSERT_NO_FATAL_FAILURE(expect_same(buffer, model));
    }
    EXPECT_FALSE(buffer.CanUndo());
    while (model.Redo()) {
      ASSERT_TRUE(buffer.Redo());
      ASSERT_NO_FATAL_FAILURE(expect_same(buffer, model));
    }
    EXPECT_FALSE(buffer.CanRedo());
  }
}

TEST(TextBufferTest, RandomEditsMatchTheModelThroughUndoAndRedo) {
  RunRandomSteps(20240611, 10);
}

TEST(TextBufferTest, RandomEditsAndWholeReplacementsMatchTheModelThroughUndoAndRedo) {
  RunRandomSteps(7, 12);
}

TEST(TextBufferTest, RandomEditsOfTextsSetAsUtf8MatchTheModelThroughUndoAndRedo) {
  RunRandomSteps(31, 12, Form::kUtf8);
}

// Typing runs at random places: each run is one step, so that undo goes back
// run by run.
TEST(TextBufferTest, RandomTypingRunsUndoRunByRun) {
  std::mt19937 random(99);
  const QString start = QStringLiteral("first\r\nsecond\nthird");
  TextBuffer buffer;
  buffer.SetText(start);
  ModelHistory model(start);
  for (int run = 0; run < 40; ++run) {
    qsizetype at = random() % static_cast<unsigned>(model.Now().units.size() + 1);
    for (int typed = 1 + random() % 6; typed > 0; --typed) {
      const QString character = random() % 7 == 0 ? QStringLiteral("\n") : QStringLiteral("k");
      buffer.Replace(at, 0, character);
      model.Replace(at, 0, character);
      at += 1;
    }
    buffer.CloseUndoStep();
    model.Undo();
    model.Redo();  // the model's way of closing the step
  }
  ASSERT_NO_FATAL_FAILURE(ExpectSame(buffer, model.Now()));
  size_t undone = 0;
  while (buffer.Undo()) {
    ASSERT_TRUE(model.Undo());
    ASSERT_NO_FATAL_FAILURE(ExpectSame(buffer, model.Now()));
    ++undone;
  }
  EXPECT_EQ(undone, model.StepCount());
  EXPECT_LT(undone, 120u);
}

// Thousands of edits on a longer text keep the pieces in a balanced tree;
// the answers are checked now and then.
TEST(TextBufferTest, ThousandsOfEditsKeepTextAndLinesRight) {
  std::mt19937 random(5);
  QString start;
  for (int i = 0; i < 3000; ++i) start += QStringLiteral("line %1\r\n").arg(i);
  TextBuffer buffer;
  buffer.SetText(start);
  ModelText model{start, RolesOf(start), false};
  for (int edit = 1; edit <= 4000; ++edit) {
    const qsizetype length = model.units.size();
    const qsizetype from = random() % static_cast<unsigned>(length + 1);
    const qsizetype removed =
        random() % static_cast<unsigned>(std::min<qsizetype>(length - from, 9) + 1);
    const QString text = random() % 3 == 0 ? QStringLiteral("n\r\new") : QStringLiteral("zz");
    buffer.Replace(from, removed, text);
    model.Replace(from, removed, text);
    if (edit % 1000 == 0) {
      ASSERT_NO_FATAL_FAILURE(ExpectSame(buffer, model));
    }
  }
  while (buffer.Undo()) {
  }
  EXPECT_EQ(buffer.Slice(0, buffer.Length()), start);
  EXPECT_LE(buffer.PieceCount(), 1);
}

TEST(TextBufferTest, CaretMovesOverSurrogatePairsAndCrLfAsOneCharacter) {
  struct Case {
    const char* label;
    QString text;
    std::vector<qsizetype> stops;  // from the start to the end
  };
  const Case cases[] = {
      {"plain", QStringLiteral("ab"), {0, 1, 2}},
      {"a pair", FromView(u"a\U0001F600b"), {0, 1, 3, 4}},
      {"pairs back to back", FromView(u"\U0001F600\U00020000"), {0, 2, 4}},
      {"CR LF", QStringLiteral("a\r\nb"), {0, 1, 3, 4}},
      {"CR LF, LF, CR, CR LF", QStringLiteral("\r\n\n\r\r\n"), {0, 2, 3, 4, 6}},
      {"lone surrogates",
       FromView(u"\xDC00\xD800"
             u"a\xD800"),
       {0, 1, 2, 3, 4}},
      {"a pair at the end", FromView(u"a\U0001F600"), {0, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TextBuffer buffer;
    buffer.SetText(c.text);
    for (size_t i = 0; i + 1 < c.stops.size(); ++i) {
      EXPECT_EQ(buffer.NextCharacter(c.stops[i]), c.stops[i + 1]) << "from " << c.stops[i];
      EXPECT_EQ(buffer.PreviousCharacter(c.stops[i + 1]), c.stops[i]) << "from " << c.stops[i + 1];
    }
    EXPECT_EQ(buffer.NextCharacter(buffer.Length()), buffer.Length());
    EXPECT_EQ(buffer.PreviousCharacter(0), 0);
  }
}

TEST(TextBufferTest, CaretLeavesTheMiddleOfACrLfOrAPairForTheCharacterEdges) {
  TextBuffer buffer;
  buffer.SetText(FromView(u"a\r\n\U0001F600"));
  EXPECT_EQ(buffer.NextCharacter(2), 3);
  EXPECT_EQ(buffer.PreviousCharacter(2), 1);
  EXPECT_EQ(buffer.NextCharacter(4), 5);
  EXPECT_EQ(buffer.PreviousCharacter(4), 3);
}

TEST(TextBuffer, LineStartsInBulkAreTheLineStartsOneByOne) {
  TextBuffer buffer;
  QString text;
  for (int line = 0; line < 300; ++line) text += QString(line % 9, u'x') + u'\n';
  buffer.SetText(text);
  // Pieces of the original and of typed text, with breaks in both.
  buffer.Replace(buffer.LineStart(40), 0, QStringLiteral("one\ntwo\r\nthree"));
  buffer.Replace(buffer.LineStart(200) + 2, 30, QStringLiteral("\n\n"));
  buffer.Replace(buffer.LineStart(5) + 1, 0, QStringLiteral("\r"));
  std::vector<qsizetype> one_by_one;
  for (qsizetype line = 0; line < buffer.LineCount(); ++line) {
    one_by_one.push_back(buffer.LineStart(line));
  }
  for (const qsizetype first : {qsizetype{0}, qsizetype{1}, qsizetype{39}, qsizetype{41}}) {
    std::vector<qsizetype> bulk(size_t(buffer.LineCount() - first));
    buffer.LineStarts(first, qsizetype(bulk.size()), bulk.data());
    EXPECT_EQ(bulk, std::vector<qsizetype>(one_by_one.begin() + first, one_by_one.end()))
        << "from line " << first;
  }
}

}  // namespace
