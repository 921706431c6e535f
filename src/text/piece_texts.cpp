#include "text/piece_texts.h"

#include "text/line_breaks.h"

Piece PieceTexts::SetOriginal(const QString& text) {
  original_.text = text;
  original_.ends.Clear();
  AppendLineBreakEnds(text, 0, &original_.ends);
  original_.ends.ShrinkToFit();
  added_.text = QString();
  added_.ends.Clear();
  return MakePiece(PieceSource::kOriginal, 0, text.size());
}

Piece PieceTexts::Add(QStringView text) {
  const qsizetype start = added_.text.size();
  added_.text.append(text);
  AppendLineBreakEnds(text, start, &added_.ends);
  return MakePiece(PieceSource::kAdded, start, text.size());
}

Piece PieceTexts::MakePiece(PieceSource source, qsizetype start, qsizetype length) const {
  const Text& text = Of(source);
  Piece piece;
  piece.start = start;
  piece.length = length;
  piece.source = source;
  piece.first_break = text.ends.CountUpTo(start);
  piece.ends_inside_crlf = EndsInsideCrLf(text, start, length);
  piece.breaks =
      text.ends.CountUpTo(start + length) - piece.first_break + (piece.ends_inside_crlf ? 1 : 0);
  return piece;
}

std::pair<Piece, Piece> PieceTexts::Cut(const Piece& piece, qsizetype offset) const {
  return {MakePiece(piece.source, piece.start, offset),
          MakePiece(piece.source, piece.start + offset, piece.length - offset)};
}

qsizetype PieceTexts::BreaksUpTo(const Piece& piece, qsizetype offset) const {
  const BreakEnds& ends = Of(piece.source).ends;
  return ends.CountUpTo(piece.start + offset, piece.first_break,
                        piece.first_break + BreaksOfText(piece)) -
         piece.first_break;
}

qsizetype PieceTexts::BreakEnd(const Piece& piece, qsizetype index) const {
  // Past the breaks of the text lies only the CR of a cut CR LF, at the end.
  if (index >= BreaksOfText(piece)) return piece.length;
  return Of(piece.source).ends.At(piece.first_break + index) - piece.start;
}

// A CR that is not itself the end of a break is the first half of a CR LF.
bool PieceTexts::EndsInsideCrLf(const Text& text, qsizetype start, qsizetype length) {
  if (length == 0) return false;
  const qsizetype end = start + length;
  return text.text.at(end - 1) == u'\r' && !text.ends.Contains(end);
}

qsizetype PieceTexts::MemoryBytes() const {
  return original_.ends.MemoryBytes() + added_.ends.MemoryBytes() +
         added_.text.capacity() * static_cast<qsizetype>(sizeof(char16_t));
}
