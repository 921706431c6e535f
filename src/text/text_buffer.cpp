#include "text/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "text/edited_text.h"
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

// Whether the line of `line_length` units, its break included, written just
// before `end` ends in one CR LF.
bool EndsInCrLf(const char16_t* end, qsizetype line_length) {
  return line_length >= 2 && end[-1] == u'\n' && end[-2] == u'\r';
}

}  // namespace

TextBuffer::TextBuffer() : content_(std::make_unique<Content>()) {}

TextBuffer::~TextBuffer() = default;

void TextBuffer::SetText(const SharedText& text) {
  snapshot_ = SharedText();
  content_->tree.Reset(content_->texts.SetOriginal(text));
  content_->edited = false;
  typing_open_ = false;
  undo_.clear();
  undo_.shrink_to_fit();
  redo_.clear();
  redo_.shrink_to_fit();
  clean_index_ = 0;
}

// The content before goes into the step as it is, line index and all: its
// undo swaps it back without building or copying anything.
void TextBuffer::ReplaceWhole(const SharedText& text) {
  snapshot_ = SharedText();
  auto fresh = std::make_unique<Content>();
  fresh->tree.Reset(fresh->texts.SetOriginal(text));
  UndoStep step;
  step.whole = std::exchange(content_, std::move(fresh));
  PushStep(std::move(step));
  typing_open_ = false;
}

void TextBuffer::MarkClean() {
  clean_index_ = static_cast<qsizetype>(undo_.size());
  // A step that typing could still grow would take the clean point with it.
  typing_open_ = false;
}

// A new step drops the steps undone; a clean point among them is gone.
void TextBuffer::PushStep(UndoStep step) {
  if (clean_index_ > static_cast<qsizetype>(undo_.size())) clean_index_ = -1;
  redo_.clear();
  undo_.push_back(std::move(step));
}

QChar TextBuffer::At(qsizetype position) const {
  if (position < 0 || position >= Length()) return QChar();
  const PieceTree::Found found = content_->tree.PieceAt(position);
  return QChar(content_->texts.UnitAt(found.piece, position - found.start));
}

QString TextBuffer::Slice(qsizetype from, qsizetype length) const {
  const Range range = ClipRange(from, length, Length());
  QString slice(range.to - range.from, Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(slice.data());
  content_->tree.ForEachPiece(range.from, range.to, [&](const Piece& piece, qsizetype start) {
    const qsizetype first = std::max(range.from, start);
    const qsizetype last = std::min(range.to, start + piece.length);
    out = content_->texts.CopyUnits(piece, first - start, last - first, out);
  });
  return slice;
}

QString TextBuffer::Text() const {
  if (!content_->edited) return content_->texts.Original().ToUtf16();
  // Each break grows by at most one unit (a lone break becomes CR LF).
  QString text(Length() + content_->tree.BreakCount(), Qt::Uninitialized);
  auto* const begin = reinterpret_cast<char16_t*>(text.data());
  char16_t* out = begin;
  content_->tree.ForEachPiece(0, Length(),
                     [&](const Piece& piece, qsizetype) { out = WriteWithCrLf(piece, out); });
  text.truncate(out - begin);
  return text;
}

SharedText TextBuffer::Snapshot() const {
  if (!content_->edited) return content_->texts.Original();
  if (snapshot_.IsEdited()) return snapshot_;
  std::vector<Piece> pieces;
  pieces.reserve(static_cast<size_t>(PieceCount()));
  content_->tree.ForEachPiece(0, Length(),
                              [&](const Piece& piece, qsizetype) { pieces.push_back(piece); });
  snapshot_ = SharedText::FromEdited(std::make_shared<const EditedText>(
      content_->texts.Share(), std::move(pieces), Length(), content_->tree.BreakCount()));
  return snapshot_;
}

// The piece's units with every break that is not already one CR LF written
// as CR LF. A break's units never span two pieces. A CR and an LF that are
// two breaks have a line start between them, which the check tells from one
// CR LF. The units are read in one go (decoding UTF-8 runs fastest so),
// placed as far ahead as mending every break could grow them; each line then
// moves back into place behind the lines before, once a break has grown.
// (Text() allows a unit more per break of the text for that.)
char16_t* TextBuffer::WriteWithCrLf(const Piece& piece, char16_t* out) const {
  char16_t* const units = out + piece.breaks;
  content_->texts.CopyUnits(piece, 0, piece.length, units);
  qsizetype line_start = 0;
  const auto move_line = [&](qsizetype end) {
    if (out != units + line_start) {
      std::memmove(out, units + line_start, static_cast<size_t>(end - line_start) * sizeof(char16_t));
    }
    out += end - line_start;
  };
  content_->texts.ForEachBreakEnd(piece, [&](qsizetype end) {
    move_line(end);
    if (!EndsInCrLf(out, end - line_start)) {
      out[-1] = u'\r';
      *out++ = u'\n';
    }
    line_start = end;
  });
  move_line(piece.length);
  return out;
}

qsizetype TextBuffer::LineStart(qsizetype line) const {
  line = Clip(line, 0, LineCount() - 1);
  if (line == 0) return 0;
  const PieceTree::Found found = content_->tree.PieceWithBreak(line);
  return found.start + content_->texts.BreakEnd(found.piece, line - found.breaks_before - 1);
}

void TextBuffer::LineStarts(qsizetype first, qsizetype count, qsizetype* out) const {
  qsizetype line = first;
  const qsizetype end = first + count;
  if (line == 0 && line < end) {
    *out++ = 0;
    ++line;
  }
  while (line < end) {
    // Line n starts where break n ends; the piece holding it holds the
    // breaks after it up to its own last.
    const PieceTree::Found found = content_->tree.PieceWithBreak(line);
    const qsizetype in_piece = found.piece.breaks - (line - found.breaks_before - 1);
    const qsizetype here = std::min(end - line, in_piece);
    for (qsizetype k = 0; k < here; ++k) {
      *out++ = found.start + content_->texts.BreakEnd(found.piece, line + k - found.breaks_before - 1);
    }
    line += here;
  }
}

// Line n ends where break n + 1 ends, so its length and break are the step
// from break n's end to break n + 1's.
qsizetype TextBuffer::LongestLinesBound(qsizetype first, qsizetype count) const {
  if (first < 1 || first + count >= LineCount()) return -1;
  const PieceTree::Found found = content_->tree.PieceWithBreak(first);
  const qsizetype in_piece = first - found.breaks_before - 1;  // break `first`
  const qsizetype longest =
      content_->texts.LongestStepBound(found.piece, in_piece + 1, in_piece + count);
  return longest < 0 ? -1 : longest - 1;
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
  const PieceTree::Found found = content_->tree.PieceAt(position);
  return found.breaks_before + content_->texts.BreaksUpTo(found.piece, position - found.start);
}

void TextBuffer::Replace(qsizetype from, qsizetype length, QStringView text) {
  const Range range = ClipRange(from, length, Length());
  from = range.from;
  length = range.to - range.from;
  if (length == 0 && text.isEmpty()) return;
  snapshot_ = SharedText();
  content_->edited = true;
  if (ContinuesTyping(from, length, text)) {
    ContinueTyping(from, text);
    return;
  }
  UndoStep step;
  step.from = from;
  if (!text.isEmpty()) step.inserted.push_back(content_->texts.Add(text));
  step.inserted_length = text.size();
  step.removed = content_->tree.Replace(from, length, step.inserted, &step.cuts);
  step.removed_length = length;
  PushStep(std::move(step));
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
  const Piece piece = content_->texts.Add(text);
  PieceTree::Cuts cuts;
  content_->tree.Replace(from, 0, {piece}, &cuts);
  content_->tree.JoinAt(from);
  step.inserted.back() = content_->texts.Join(step.inserted.back(), piece);
  step.inserted_length += text.size();
}

std::optional<TextChange> TextBuffer::Undo() {
  if (undo_.empty()) return std::nullopt;
  UndoStep step = std::move(undo_.back());
  undo_.pop_back();
  const TextChange change = step.whole ? SwapWhole(content_, step) : UndoPieces(step);
  redo_.push_back(std::move(step));
  AfterHistoryStep();
  return change;
}

std::optional<TextChange> TextBuffer::Redo() {
  if (redo_.empty()) return std::nullopt;
  UndoStep step = std::move(redo_.back());
  redo_.pop_back();
  const TextChange change = step.whole ? SwapWhole(content_, step) : RedoPieces(step);
  undo_.push_back(std::move(step));
  AfterHistoryStep();
  return change;
}

TextChange TextBuffer::UndoPieces(const UndoStep& step) {
  PieceTree::Cuts cuts;
  content_->tree.Replace(step.from, step.inserted_length, step.removed, &cuts);
  // The pieces the step cut become whole again, so that their breaks are
  // counted as before (a CR LF cut in two is one break again).
  if (step.cuts.at_end) content_->tree.JoinAt(step.from + step.removed_length);
  if (step.cuts.at_from) content_->tree.JoinAt(step.from);
  return TextChange{step.from, step.inserted_length, step.removed_length};
}

TextChange TextBuffer::RedoPieces(const UndoStep& step) {
  PieceTree::Cuts cuts;
  content_->tree.Replace(step.from, step.removed_length, step.inserted, &cuts);
  return TextChange{step.from, step.removed_length, step.inserted_length};
}

void TextBuffer::AfterHistoryStep() {
  snapshot_ = SharedText();
  typing_open_ = false;
}

// The shown content and the step's trade places: the step keeps what is
// taken out for the opposite move.
TextChange TextBuffer::SwapWhole(std::unique_ptr<Content>& content, UndoStep& step) {
  const qsizetype removed = content->tree.Length();
  std::swap(content, step.whole);
  return TextChange{0, removed, content->tree.Length(), true};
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
  qsizetype bytes = ContentBytes(*content_);
  for (const std::vector<UndoStep>* steps : {&undo_, &redo_}) {
    bytes += static_cast<qsizetype>(steps->capacity() * sizeof(UndoStep));
    for (const UndoStep& step : *steps) {
      bytes += static_cast<qsizetype>((step.removed.capacity() + step.inserted.capacity()) *
                                      sizeof(Piece));
      if (step.whole) {
        bytes += ContentBytes(*step.whole) + step.whole->texts.Original().HeldBytes();
      }
    }
  }
  return bytes;
}

qsizetype TextBuffer::ContentBytes(const Content& content) {
  return content.texts.MemoryBytes() + content.tree.MemoryBytes();
}
