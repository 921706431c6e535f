#pragma once
// Writing the source text back to a file, so that a failed or cancelled save
// never leaves a half-written file behind: the text goes to a temporary file
// in the same folder, is flushed to disk and only then renamed over the old
// file, which keeps its permissions.
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class WorkProgress;

// How the line breaks of a file are written back.
enum class LineBreakStyle {
  AsHeld,  // as the box holds them (a text that came from no file)
  Lf,
  CrLf,
};

// What a file read into the source box looked like, so that saving it gives
// the same kind of file back.
struct FileShape {
  LineBreakStyle breaks = LineBreakStyle::AsHeld;
  // False when some bytes were not UTF-8: the box shows them replaced, and
  // saving would write the replacements instead of the bytes.
  bool valid_utf8 = true;
};

// The shape of a file's bytes: the style of its first line break (a file
// without any keeps AsHeld), and whether it is UTF-8 throughout (a leading
// byte-order mark is UTF-8 too). A first break that is a lone CR gives CrLf:
// the box reads a lone CR as a break, and of the two styles CR LF keeps the
// CR, so a reader that breaks lines at CR still sees the same lines.
FileShape ShapeOfFile(QByteArrayView bytes);

struct SaveResult {
  enum class Outcome { Saved, Cancelled, Failed };
  Outcome outcome = Outcome::Saved;
  // Why it failed, in words a person understands (the system's reason).
  QString reason;
};

// Writes text to file_name as UTF-8 (a leading U+FEFF becomes the byte-order
// mark), every line break (CR LF, CR or LF) written in `breaks` style unless
// AsHeld. Reports progress and stops early when cancelled; on Cancelled and
// Failed the file on disk is as it was and no temporary file is left.
// A symbolic link stays a link: the file it points to is replaced. A file
// that exists keeps its mode bits (and, where the system lets it, its owner
// and group); a new file gets the usual mode less the process's umask.
SaveResult SaveTextToFile(const QString& file_name, const QString& text, LineBreakStyle breaks,
                          WorkProgress& progress);

// The text is converted and written this many UTF-16 units at a time, into
// one buffer reused for the whole save.
inline constexpr qsizetype kSaveChunkUnits = qsizetype{1} << 20;
