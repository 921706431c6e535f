/*
 * Keeps the original and the added text together with the ends of their line breaks, and makes
 * pieces as ranges over them. SetOriginal and Add record a text's breaks first and then call
 * MakePiece, which derives the piece's break fields from those ends; later cuts and lookups go by
 * the ends instead of scanning the text again. A new original empties the added text, so pieces
 * made before it must not be used afterwards.
 */
#include "text/piece_texts.h"

#include <algorithm>

#include <cstring>

#include "text/line_breaks.h"

Piece PieceTexts::SetOriginal(const SharedText& given) {
  // An edited text is held as pieces of another box's texts: read it back.
  const SharedText text = given.Readable();
  // ReadsUtf8 asks this field which store to read, so it must be set before MakePiece looks up any
  // breaks.
  original_text_ = text;
  original_.ends.Clear();
  original_utf8_.Clear();
  original_.text = QString();
  qsizetype length = 0;
  if (text.IsUtf8()) {
    // The breaks are the scan's, found where the text was made if it was.
    original_utf8_.Set(text.Utf8(), text.Scan());
    length = original_utf8_.Length();
  } else {
    original_.text = text.Utf16();
    AppendLineBreakEnds(original_.text, 0, &original_.ends);
    original_.ends.ShrinkToFit();
    length = original_.text.size();
  }
  added_units_.Clear();
  added_ends_.Clear();
  return MakePiece(PieceSource::kOriginal, 0, length);
}

char16_t PieceTexts::UnitOf(PieceSource source, qsizetype position) const {
  if (source == PieceSource::kAdded) return added_units_.At(position);
  if (ReadsUtf8(source)) return original_utf8_.At(position);
  return original_.text.at(position).unicode();
}

char16_t* PieceTexts::CopyUnits(const Piece& piece, qsizetype offset, qsizetype count,
                                char16_t* out) const {
  if (piece.source == PieceSource::kAdded) {
    return added_units_.Copy(piece.start + offset, count, out);
  }
  if (ReadsUtf8(piece.source)) return original_utf8_.Copy(piece.start + offset, count, out);
  const QChar* units = original_.text.constData() + piece.start + offset;
  std::memcpy(out, units, static_cast<size_t>(count) * sizeof(char16_t));
  return out + count;
}

Piece PieceTexts::Add(QStringView text) {
  // The size before appending is the piece's start and also the offset that turns its break ends
  // into positions in the whole added text.
  const qsizetype start = added_units_.Size();
  added_units_.Append(text);
  AppendLineBreakEnds(text, start, &added_ends_);
  return MakePiece(PieceSource::kAdded, start, text.size());
}

Piece PieceTexts::MakePiece(PieceSource source, qsizetype start, qsizetype length) const {
  const BreakEnds& ends = EndsOf(source);
  Piece piece;
  piece.start = start;
  piece.length = length;
  piece.source = source;
  piece.first_break = ends.CountUpTo(start);
  piece.ends_inside_crlf = EndsInsideCrLf(source, start, length);
  // Cutting "a\r\nb", whose only break ends at 3, at offset 2 gives "a\r" with 0 - 0 + 1 breaks
  // and "\nb" with 1 - 0, so the halves hold two breaks where the whole held one.
  piece.breaks =
      ends.CountUpTo(start + length) - piece.first_break + (piece.ends_inside_crlf ? 1 : 0);
  return piece;
}

std::pair<Piece, Piece> PieceTexts::Cut(const Piece& piece, qsizetype offset) const {
  return {MakePiece(piece.source, piece.start, offset),
          MakePiece(piece.source, piece.start + offset, piece.length - offset)};
}

qsizetype PieceTexts::BreaksUpTo(const Piece& piece, qsizetype offset) const {
  const BreakEnds& ends = EndsOf(piece.source);
  // The CR of a cut CR LF ends at piece.length, past any offset allowed here, so it needs no
  // counting.
  return ends.CountUpTo(piece.start + offset, piece.first_break,
                        piece.first_break + BreaksOfText(piece)) -
         piece.first_break;
}

qsizetype PieceTexts::LongestStepBound(const Piece& piece, qsizetype first,
                                       qsizetype last) const {
  // Break 0 has no earlier break in the piece to step from.
  if (first < 1 || last >= BreaksOfText(piece)) return -1;
  const BreakEnds& ends = EndsOf(piece.source);
  constexpr qsizetype kEvery = BreakEnds::kSummaryEvery;
  qsizetype longest = 0;
  // Summary blocks are read whole, so steps just outside first .. last can raise the result: it is
  // a bound, not the exact longest step.
  for (qsizetype block = (piece.first_break + first) / kEvery;
       block <= (piece.first_break + last) / kEvery; ++block) {
    longest = std::max(longest, ends.LongestStepIn(block));
  }
  return longest;
}

qsizetype PieceTexts::BreakEnd(const Piece& piece, qsizetype index) const {
  // Past the breaks of the text lies only the CR of a cut CR LF, at the end.
  if (index >= BreaksOfText(piece)) return piece.length;
  return EndsOf(piece.source).At(piece.first_break + index) - piece.start;
}

// A CR that is not itself the end of a break is the first half of a CR LF.
bool PieceTexts::EndsInsideCrLf(PieceSource source, qsizetype start, qsizetype length) const {
  // An empty piece has no last unit to look at.
  if (length == 0) return false;
  const qsizetype end = start + length;
  return UnitOf(source, end - 1) == u'\r' && !EndsOf(source).Contains(end);
}

qsizetype PieceTexts::MemoryBytes() const {
  return original_.ends.MemoryBytes() + original_utf8_.MemoryBytes() + added_ends_.MemoryBytes() +
         added_units_.MemoryBytes();
}
