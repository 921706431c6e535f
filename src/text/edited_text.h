#pragma once
// An edited text as the box held it at one moment, taken on the window's
// thread at the cost of copying its list of pieces, and read back whole on
// any thread: as the UTF-16 units TextBuffer::Text() gives (every line break
// written as CR LF), or straight as the UTF-8 bytes of those units, without
// making the UTF-16 first.
//
// The pieces point into the original text (shared) and into the added text's
// chunks (shared; the box only appends behind what this snapshot reads).
// Each piece's breaks are found again from its own units: a piece never
// holds a CR and an LF that came in as two breaks, so a CR LF inside one
// piece is one break and any other break unit is a break of its own.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "text/piece_texts.h"
#include "text/utf8_units.h"

class EditedText {
 public:
  // `breaks` is the number of breaks of the pieces, `length` their units.
  EditedText(PieceTexts::Shared texts, std::vector<Piece> pieces, qsizetype length,
             qsizetype breaks);

  // The units of the pieces as they are (before breaks become CR LF).
  qsizetype Length() const { return length_; }
  qsizetype HeldBytes() const {
    return static_cast<qsizetype>(pieces_.capacity() * sizeof(Piece));
  }

  // Asked every MB or so of a read back; once it says true the read stops
  // and gives an empty text.
  using Stop = std::function<bool()>;

  QString ToUtf16(const Stop& stop = {}) const;
  // Nothing when the units hold a surrogate without its other half, which
  // UTF-8 cannot carry.
  std::optional<QByteArray> ToUtf8(const Stop& stop = {}) const;

 private:
  enum class Outcome { kWritten, kLoneSurrogate, kStopped };
  template <typename Writer>
  Outcome WriteAll(Writer& writer, const Stop& stop) const;
  template <typename Visit>
  void ForEachStretch(const Piece& piece, const Utf8Units& utf8, Visit visit) const;
  qsizetype Utf8BytesAtMost() const;
  qsizetype Utf8BytesAround(const Piece& piece) const;

  PieceTexts::Shared texts_;
  std::vector<Piece> pieces_;
  qsizetype length_ = 0;
  qsizetype breaks_ = 0;
};
