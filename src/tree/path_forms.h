#pragma once
// A tree item's path written in the syntaxes other tools speak, and read back
// from them. The path box's own form is the item texts joined (selection_path);
// the other forms name the item by its place in the document's JSON: each
// member by its exact name, each element by its position, so that any name,
// whatever it holds, comes out whole and leads back to the same item.
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <vector>

#include "tree/path_items.h"
#include "tree/tree_reader.h"

enum class PathForm {
  PathBox,   // da's own form, as selection writes it: a.b[0].c
  JsonPath,  // a normalized path: $['a'][0]['b c']
  Pointer,   // /a/0/b c, with ~0 for "~" and ~1 for "/"
  Jq,        // .a[0]["b c"]
  Python,    // ["a"][0]["b c"]
};

// One step from a value to a member or an element of it.
struct PathPiece {
  enum class Kind {
    Name,    // a member of an object
    Index,   // an element of an array; a negative one counts from the end
    Either,  // a pointer's token: an element where the value is an array
  };
  Kind kind = Kind::Name;
  QString name;       // Name and Either
  qint64 index = 0;   // Index, and Either when the token is an array index
  bool has_index = false;  // Either: whether the token is an array index
  // Where the piece stands in the text it was read from.
  qsizetype begin = 0;
  qsizetype end = 0;

  static PathPiece Member(QString name) { return {Kind::Name, std::move(name), 0, false, 0, 0}; }
  static PathPiece Element(qint64 index) { return {Kind::Index, QString(), index, true, 0, 0}; }
};

// The pieces from the root to the item: an element where the item's text is
// its row and its parent's picture is an array's; a member, named by its
// text, otherwise. A top-level item is a member of the root, unless the
// document reads its name as a path of its own (TopLevelPieces).
std::vector<PathPiece> ItemPieces(const TreeReader& box, TreeItem item);

// The pieces of the value a top-level item of this text stands for. The
// document reads a top-level name as a path: where that is not simply the
// root's member of that name (the root name and the empty name read as the
// root, "['a']" as the member a, "a.b" as b of a), the item shows and lists
// the value of that path. An index selector there gives an Either piece.
std::vector<PathPiece> TopLevelPieces(const QString& text);

// Appends one piece as the form writes it; first: the piece opens the path
// (after the form's start, which StartOfPath gives). Not for PathBox, whose
// pieces are item texts (PathOfPieces).
void AppendPathPiece(PathForm form, const PathPiece& piece, bool first, QString& out);
// What a path of the form starts with before its first piece: "$" for
// JSONPath, nothing for the others.
QStringView StartOfPath(PathForm form);
// The whole path of the pieces in the form (not PathBox); jq writes no
// pieces as ".".
QString WritePath(PathForm form, const std::vector<PathPiece>& pieces);

// The item's path in the form; for PathBox, ItemPath.
QString ItemPathIn(PathForm form, const TreeReader& box, TreeItem item);

// A path read in the form its first character tells: "$" JSONPath (names in
// single or double quotes, dot names, indexes), "/" (or the empty text) JSON
// Pointer, "." jq. ok false when the text is not such a path; failed_at is
// then where reading stopped.
struct ReadPieces {
  bool ok = false;
  std::vector<PathPiece> pieces;
  qsizetype failed_at = 0;
};
// Reads a text in quotes (' or ") whose opening quote is at pos, with JSON's
// escapes and \' (JSONPath's); pos ends past the closing quote. False at a
// bad escape or where no quote closes it.
bool ReadQuotedText(QStringView text, qsizetype& pos, QString& name);

// Whether a text starts the way one of the other forms does.
bool LooksLikeOtherForm(QStringView text);
ReadPieces ReadOtherForm(QStringView text);
ReadPieces ReadJsonPath(QStringView text);
ReadPieces ReadJsonPointer(QStringView text);
ReadPieces ReadJqPath(QStringView text);

// The item the pieces lead to, walking the box's children: a Name takes the
// first child (not an element) of that text, an Index the element at that
// row, Either whichever fits the value it steps from.
PathItemLookup FindItemByPieces(const TreeReader& box, const std::vector<PathPiece>& pieces,
                                qsizetype text_size);

// The item the path box's text names: its own form first, then, when that
// names nothing and the text starts as another form does, that form.
PathItemLookup FindPathItemInAnyForm(const TreeReader& box, QStringView path);

// The path in the grammar the document's engine reads (relative: "['a'][0]"),
// naming the same value as the pieces; empty for a negative index, whose
// element only a tree or an index can count.
QString EnginePath(const std::vector<PathPiece>& pieces);
