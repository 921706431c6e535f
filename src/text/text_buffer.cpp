#include "text/text_buffer.h"

#include <algorithm>
#include <cstring>

#include "text/line_breaks.h"

namespace {

qsizetype Clip(qsizetype value, qsizetype low, qsizetype high) {
  return std::min(std::max(value, low), high);
}

// The part of [from, from + length) inside [0, text_length).
struct Range {
  qsizetype from, to;
};
Range ClipRange(qsizetype from, qsizetype length, qsizetype text_length) {
  const qsizetype to = Clip(from + std::max<qsizetype>(length, 0), 0, text_length);
  return {Clip(from, 0, to), to};
}

// One character as typing brings it: one unit or a surrogate pair, not a break.
bool IsTypedCharacter(QStringView text) {
  if (text.size() == 1) return !IsLineBreakUnit(text[0].unicode());
  return text.size() == 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate();
}

char16_t* Copy(const char16_t* from, qsizetype count, char16_t* to) {
  std::memcpy(to, from, static_cast<size_t>(count) * sizeof(char16_t));
  return to + count;
}

}  // namespace

TextBuffer::TextBuffer() : tree_(texts_) {}

void TextBuffer::SetText(const QString& text) {
  tree_.Reset(texts_.SetOriginal(text));
  edited_ = false;
  typing_open_ = false;
  undo_.clear();
  undo_.shrink_to_fit();
  redo_.clear();
  redo_.shrink_to_fit();
}

QChar TextBuffer::At(qsizetype position) const {
  if (position < 0 || position >= Length()) return QChar();
  const PieceTree::Found found = tree_.PieceAt(position);
  return QChar(texts_.Units(found.piece)[position - found.start]);
}

QString TextBuffer::Slice(qsizetype from, qsizetype length) const {
  const Range range = ClipRange(from, length, Length());
  QString slice(range.to - range.from, Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(slice.data());
  tree_.ForEachPiece(range.from, range.to, [&](const Piece& piece, qsizetype start) {
    const qsizetype first = std::max(range.from, start);
    const qsizetype last = std::min(range.to, start + piece.length);
    out = Copy(texts_.Units(piece) + (first - start), last - first, out);
  });
  return slice;
}

QString TextBuffer::Text() const {
  if (!edited_) return texts_.Original();
  // Each break grows by at most one unit (a lone break becomes CR LF).
  QString text = room_.Take(Length() + tree_.BreakCount());
  auto* const begin = reinterpret_cast<char16_t*>(text.data());
  char16_t* out = begin;
  tree_.ForEachPiece(0, Length(),
                     [&](const Piece& piece, qsizetype) { out = WriteWithCrLf(piece, out); });
  text.truncate(out - begin);
  return text;
}

// The piece's units with every break that is not already one CR LF written
// as CR LF. A break's units never span two pieces. A CR and an LF that are
// two breaks have a line start between them, which the check tells from one
// CR LF.
char16_t* TextBuffer::WriteWithCrLf(const Piece& piece, char16_t* out) const {
  const char16_t* units = texts_.Units(piece);
  qsizetype copied_to = 0;
  qsizetype line_start = 0;
  texts_.ForEachBreakEnd(piece, [&](qsizetype end) {
    const bool crlf = end - line_start >= 2 && units[end - 1] == u'\n' && units[end - 2] == u'\r';
    if (!crlf) {
      out = Copy(units + copied_to, end - 1 - copied_to, out);
      *out++ = u'\r';
      *out++ = u'\n';
      copied_to = end;
    }
    line_start = end;
  });
  return Copy(units + copied_to, piece.length - copied_to, out);
}

qsizetype TextBuffer::LineStart(qsizetype line) const {
  line = Clip(line, 0, LineCount() - 1);
  if (line == 0) return 0;
  const PieceTree::Found found = tree_.PieceWithBreak(line);
  return found.start + texts_.BreakEnd(found.piece, line - found.breaks_before - 1);
}

qsizetype TextBuffer::LineLength(qsizetype line) const {
  line = Clip(line, 0, LineCount() - 1);
  const qsizetype start = LineStart(line);
  if (line == LineCount() - 1) return Length() - start;
  const qsizetype end = LineStart(line + 1);
  return end - start - BreakLengthBefore(end, start);
}

// The length of the break that ends at line_end: two units for a CR LF
// inside the line (a CR that was a break of its own would start a line).
qsizetype TextBuffer::BreakLengthBefore(qsizetype line_end, qsizetype line_start) const {
  const bool crlf =
      line_end - line_start >= 2 && At(line_end - 1) == u'\n' && At(line_end - 2) == u'\r';
  return crlf ? 2 : 1;
}

qsizetype TextBuffer::LineOf(qsizetype position) const {
  if (position >= Length()) return LineCount() - 1;
  position = std::max<qsizetype>(position, 0);
  const PieceTree::Found found = tree_.PieceAt(position);
  return found.breaks_before + texts_.BreaksUpTo(found.piece, position - found.start);
}

// A text this large is read back after an edit into memory made ready on a
// worker thread while the person edits; with some slack for more typing.
void TextBuffer::PrepareRoomForText() {
  constexpr qsizetype kRoomFrom = 4 << 20;
  if (room_.Prepared() || Length() < kRoomFrom) return;
  room_.Prepare(Length() + tree_.BreakCount() + Length() / 16);
}

void TextBuffer::Replace(qsizetype from, qsizetype length, QStringView text) {
  const Range range = ClipRange(from, length, Length());
  from = range.from;
  length = range.to - range.from;
  if (length == 0 && text.isEmpty()) return;
  edited_ = true;
  PrepareRoomForText();
  redo_.clear();
  if (ContinuesTyping(from, length, text)) {
    ContinueTyping(from, text);
    return;
  }
  UndoStep step;
  step.from = from;
  if (!text.isEmpty()) step.inserted.push_back(texts_.Add(text));
  step.inserted_length = text.size();
  step.removed = tree_.Replace(from, length, step.inserted, &step.cuts);
  step.removed_length = length;
  undo_.push_back(std::move(step));
  typing_open_ = IsTypedCharacter(text);
}

bool TextBuffer::ContinuesTyping(qsizetype from, qsizetype length, QStringView text) const {
  if (!typing_open_ || length != 0 || !IsTypedCharacter(text)) return false;
  const UndoStep& step = undo_.back();
  return from == step.from + step.inserted_length;
}

// The character goes into the added text right behind the step's last one,
// so the step's piece grows instead of another piece coming.
void TextBuffer::ContinueTyping(qsizetype from, QStringView text) {
  UndoStep& step = undo_.back();
  const Piece piece = texts_.Add(text);
  PieceTree::Cuts cuts;
  tree_.Replace(from, 0, {piece}, &cuts);
  tree_.JoinAt(from);
  step.inserted.back() = texts_.Join(step.inserted.back(), piece);
  step.inserted_length += text.size();
}

std::optional<TextChange> TextBuffer::Undo() {
  if (undo_.empty()) return std::nullopt;
  PrepareRoomForText();
  UndoStep step = std::move(undo_.back());
  undo_.pop_back();
  PieceTree::Cuts cuts;
  tree_.Replace(step.from, step.inserted_length, step.removed, &cuts);
  // The pieces the step cut become whole again, so that their breaks are
  // counted as before (a CR LF cut in two is one break again).
  if (step.cuts.at_end) tree_.JoinAt(step.from + step.removed_length);
  if (step.cuts.at_from) tree_.JoinAt(step.from);
  const TextChange change{step.from, step.inserted_length, step.removed_length};
  redo_.push_back(std::move(step));
  typing_open_ = false;
  return change;
}

std::optional<TextChange> TextBuffer::Redo() {
  if (redo_.empty()) return std::nullopt;
  PrepareRoomForText();
  UndoStep step = std::move(redo_.back());
  redo_.pop_back();
  PieceTree::Cuts cuts;
  tree_.Replace(step.from, step.removed_length, step.inserted, &cuts);
  const TextChange change{step.from, step.removed_length, step.inserted_length};
  undo_.push_back(std::move(step));
  typing_open_ = false;
  return change;
}

qsizetype TextBuffer::NextCharacter(qsizetype position) const {
  if (position >= Length()) return Length();
  position = std::max<qsizetype>(position, 0);
  const qsizetype line = LineOf(position);
  // On a line's break (or between its CR and LF): to the next line.
  if (position >= LineStart(line) + LineLength(line)) return LineStart(line + 1);
  const bool pair = At(position).isHighSurrogate() && At(position + 1).isLowSurrogate();
  return position + (pair ? 2 : 1);
}

qsizetype TextBuffer::PreviousCharacter(qsizetype position) const {
  if (position <= 0) return 0;
  position = std::min(position, Length());
  const qsizetype line = LineOf(position);
  // At a line's start: to the end of the line before, in front of its break.
  if (line > 0 && position == LineStart(line)) return LineStart(line - 1) + LineLength(line - 1);
  const bool pair =
      position >= 2 && At(position - 1).isLowSurrogate() && At(position - 2).isHighSurrogate();
  return position - (pair ? 2 : 1);
}

qsizetype TextBuffer::MemoryBytes() const {
  qsizetype bytes = texts_.MemoryBytes() + tree_.MemoryBytes();
  for (const std::vector<UndoStep>* steps : {&undo_, &redo_}) {
    bytes += static_cast<qsizetype>(steps->capacity() * sizeof(UndoStep));
    for (const UndoStep& step : *steps) {
      bytes += static_cast<qsizetype>((step.removed.capacity() + step.inserted.capacity()) *
                                      sizeof(Piece));
    }
  }
  return bytes;
}
