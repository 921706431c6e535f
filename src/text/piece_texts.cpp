#include "text/piece_texts.h"

#include "text/line_breaks.h"

Piece PieceTexts::SetOriginal(const QString& text) {
  original_.text = text;
  original_.ends.Clear();
  AppendLineBreakEnds(text, 0, &original_.ends);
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
  Piece piece{start, length, 0, source};
  piece.breaks = text.ends.CountUpTo(start + length) - text.ends.CountUpTo(start);
  if (EndsInsideCrLf(text, piece)) ++piece.breaks;
  return piece;
}

std::pair<Piece, Piece> PieceTexts::Cut(const Piece& piece, qsizetype offset) const {
  return {MakePiece(piece.source, piece.start, offset),
          MakePiece(piece.source, piece.start + offset, piece.length - offset)};
}

qsizetype PieceTexts::BreaksUpTo(const Piece& piece, qsizetype offset) const {
  const BreakEnds& ends = Of(piece.source).ends;
  return ends.CountUpTo(piece.start + offset) - ends.CountUpTo(piece.start);
}

qsizetype PieceTexts::BreakEnd(const Piece& piece, qsizetype index) const {
  const BreakEnds& ends = Of(piece.source).ends;
  const qsizetype first = ends.CountUpTo(piece.start);
  const qsizetype inside = ends.CountUpTo(piece.start + piece.length) - first;
  // Past the breaks of the text lies only the CR of a cut CR LF, at the end.
  return index < inside ? ends.At(first + index) - piece.start : piece.length;
}

// A CR that is not itself the end of a break is the first half of a CR LF.
bool PieceTexts::EndsInsideCrLf(const Text& text, const Piece& piece) {
  if (piece.length == 0) return false;
  const qsizetype end = piece.start + piece.length;
  return text.text.at(end - 1) == u'\r' && !text.ends.Contains(end);
}

qsizetype PieceTexts::MemoryBytes() const {
  return original_.ends.MemoryBytes() + added_.ends.MemoryBytes() +
         added_.text.capacity() * static_cast<qsizetype>(sizeof(char16_t));
}
