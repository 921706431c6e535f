#pragma once
// The two texts a piece table's pieces point into, with their line breaks:
// the original text, kept as it was given, and the added text, to which every
// inserted text is appended and which never changes where it has been
// written. A piece is a run of one of them.
//
// Which units form a line break is settled once, when a text comes in: the
// original is scanned as a whole, each inserted text on its own. So a CR at
// the end of one insertion and an LF at the start of the next stay two
// breaks, as they do in a text box's document, which turns every break into a
// paragraph end as it is inserted. A piece holds the breaks of its text that
// end inside it; where a piece ends between the CR and the LF of one break,
// the CR counts as a break of its own in that piece, and the LF as one in the
// piece that starts with it. Two pieces that meet there again are joined only
// when an undo puts back the piece that was cut (see TextBuffer::Undo).
//
// The original is held the way it came (see SharedText): a text of UTF-8
// bytes stays in them and is decoded only where its units are read.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>

#include "text/added_units.h"
#include "text/break_ends.h"
#include "text/shared_text.h"
#include "text/utf8_units.h"

enum class PieceSource : uint8_t { kOriginal, kAdded };

struct Piece {
  qsizetype start = 0;
  qsizetype length = 0;
  qsizetype breaks = 0;       // line breaks that end inside the piece
  qsizetype first_break = 0;  // the index of the first of them in the text's break ends
  PieceSource source = PieceSource::kOriginal;
  bool ends_inside_crlf = false;  // its last break is the CR of a CR LF cut by its end
};

class PieceTexts {
 public:
  // Takes the text by sharing it, scans its line breaks and drops the added
  // text; returns the piece of the whole original.
  Piece SetOriginal(const SharedText& text);
  const SharedText& Original() const { return original_text_; }

  // Appends an inserted text; returns the piece that shows it.
  Piece Add(QStringView text);

  // The unit at `offset` in the piece.
  char16_t UnitAt(const Piece& piece, qsizetype offset) const {
    return UnitOf(piece.source, piece.start + offset);
  }
  // Writes the piece's units [offset, offset + count); returns the end of
  // what it wrote.
  char16_t* CopyUnits(const Piece& piece, qsizetype offset, qsizetype count, char16_t* out) const;

  Piece MakePiece(PieceSource source, qsizetype start, qsizetype length) const;
  std::pair<Piece, Piece> Cut(const Piece& piece, qsizetype offset) const;
  bool Adjoin(const Piece& left, const Piece& right) const {
    return left.source == right.source && left.start + left.length == right.start;
  }
  // Only for pieces that Adjoin.
  Piece Join(const Piece& left, const Piece& right) const {
    return MakePiece(left.source, left.start, left.length + right.length);
  }

  // How many of the piece's breaks end at or before `offset` (< piece.length).
  qsizetype BreaksUpTo(const Piece& piece, qsizetype offset) const;
  // The offset just past the piece's break number `index` (from 0).
  qsizetype BreakEnd(const Piece& piece, qsizetype index) const;

  // Calls visit(offset) with the offset just past each break of the piece, in order.
  template <typename Visit>
  void ForEachBreakEnd(const Piece& piece, Visit visit) const {
    const BreakEnds& ends = EndsOf(piece.source);
    const qsizetype last = piece.first_break + BreaksOfText(piece);
    for (qsizetype i = piece.first_break; i < last; ++i) visit(ends.At(i) - piece.start);
    if (piece.ends_inside_crlf) visit(piece.length);
  }

  qsizetype MemoryBytes() const;

  // At least the longest step from one break end of the piece to the next,
  // over the steps into its breaks first .. last (from 0; first >= 1), read
  // from the breaks' summary; -1 when last is not a break of the piece's text.
  qsizetype LongestStepBound(const Piece& piece, qsizetype first, qsizetype last) const;

  // The two texts as they stand now, shared for reading on another thread:
  // appending goes on behind what they hold, and a new original replaces
  // this one's rather than changing it.
  struct Shared {
    SharedText original;
    std::shared_ptr<const Utf8Scan> original_scan;  // when the original is UTF-8
    AddedUnits added;
  };
  Shared Share() const { return {original_text_, original_utf8_.ScanShared(), added_units_}; }

 private:
  // Units of the original held as UTF-8 are read through original_utf8_,
  // and its breaks too; `text` and `ends` are empty then.
  struct Text {
    QString text;
    BreakEnds ends;
  };

  // The line breaks of a text (an original held as UTF-8 keeps them in its scan).
  const BreakEnds& EndsOf(PieceSource source) const {
    if (source == PieceSource::kAdded) return added_ends_;
    return ReadsUtf8(source) ? original_utf8_.Ends() : original_.ends;
  }
  bool ReadsUtf8(PieceSource source) const {
    return source == PieceSource::kOriginal && original_text_.IsUtf8();
  }
  char16_t UnitOf(PieceSource source, qsizetype position) const;
  bool EndsInsideCrLf(PieceSource source, qsizetype start, qsizetype length) const;
  // The piece's breaks that are breaks of its text as well.
  static qsizetype BreaksOfText(const Piece& piece) {
    return piece.breaks - (piece.ends_inside_crlf ? 1 : 0);
  }

  SharedText original_text_;
  Utf8Units original_utf8_;
  Text original_;
  AddedUnits added_units_;
  BreakEnds added_ends_;
};
