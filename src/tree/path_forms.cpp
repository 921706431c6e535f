#include "tree/path_forms.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "document/path_check.h"
#include "document/path_tokens.h"
#include "document/root_name.h"
#include "tree/index_tree_walk.h"
#include "tree/node_image.h"
#include "tree/selection_path.h"
#include "tree/tree_item.h"

namespace {

// ---- Writing --------------------------------------------------------------

// A surrogate with no partner beside it: no UTF-8 text can hold it, so every
// form writes it as an escape of its own code unit.
bool IsLoneSurrogate(QStringView text, qsizetype at) {
  const char16_t c = text[at].unicode();
  if (QChar::isHighSurrogate(c)) {
    return at + 1 >= text.size() || !QChar::isLowSurrogate(text[at + 1].unicode());
  }
  if (QChar::isLowSurrogate(c)) {
    return at == 0 || !QChar::isHighSurrogate(text[at - 1].unicode());
  }
  return false;
}

void AppendHex(QString& out, QStringView prefix, char16_t unit, int digits) {
  out += prefix;
  out += QString::number(unit, 16).rightJustified(digits, u'0');
}

// The one-letter escapes JSON and JSONPath share.
char16_t ShortEscape(char16_t c) {
  switch (c) {
    case u'\b':
      return u'b';
    case u'\f':
      return u'f';
    case u'\n':
      return u'n';
    case u'\r':
      return u'r';
    case u'\t':
      return u't';
    default:
      return 0;
  }
}

// A name between quotes as JSON (quote '"') or a JSONPath normalized path
// (quote '\'') writes it: the quote and the backslash escaped, the five short
// escapes, every other control character as \u00xx in lower-case hex.
void AppendJsonStyleName(QStringView name, char16_t quote, QString& out) {
  out += QChar(quote);
  for (qsizetype at = 0; at < name.size(); ++at) {
    const char16_t c = name[at].unicode();
    if (c == quote || c == u'\\') {
      out += u'\\';
      out += QChar(c);
    } else if (const char16_t letter = ShortEscape(c)) {
      out += u'\\';
      out += QChar(letter);
    } else if (c < 0x20 || IsLoneSurrogate(name, at)) {
      AppendHex(out, u"\\u", c, 4);
    } else {
      out += QChar(c);
    }
  }
  out += QChar(quote);
}

// A Python string literal that reads back as exactly this text: control
// characters and DEL as \xNN, a lone surrogate as \uXXXX (a Python string may
// hold one), everything else as it is.
void AppendPythonName(QStringView name, QString& out) {
  out += u'"';
  for (qsizetype at = 0; at < name.size(); ++at) {
    const char16_t c = name[at].unicode();
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += QChar(c);
    } else if (c == u'\n' || c == u'\r' || c == u'\t') {
      out += u'\\';
      out += QChar(ShortEscape(c));
    } else if (c < 0x20 || c == 0x7f) {
      AppendHex(out, u"\\x", c, 2);
    } else if (IsLoneSurrogate(name, at)) {
      AppendHex(out, u"\\u", c, 4);
    } else {
      out += QChar(c);
    }
  }
  out += u'"';
}

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// jq's own words cannot follow a dot in every version of jq.
bool IsJqKeyword(QStringView name) {
  static constexpr std::array<QStringView, 17> kKeywords = {
      u"and",   u"or",      u"not",   u"if",    u"then",   u"elif",  u"else",
      u"end",   u"as",      u"def",   u"reduce", u"foreach", u"try", u"catch",
      u"label", u"import",  u"include"};
  for (const QStringView keyword : kKeywords) {
    if (name == keyword) return true;
  }
  return name == u"__loc__";
}

bool IsJqIdentifier(QStringView name) {
  if (name.isEmpty() || IsAsciiDigit(name[0].unicode())) return false;
  for (const QChar c : name) {
    if (!IsAsciiLetter(c.unicode()) && !IsAsciiDigit(c.unicode()) && c != u'_') return false;
  }
  return !IsJqKeyword(name);
}

void AppendPointerToken(QStringView name, QString& out) {
  out += u'/';
  for (const QChar c : name) {
    if (c == u'~') {
      out += u"~0";
    } else if (c == u'/') {
      out += u"~1";
    } else {
      out += c;
    }
  }
}

void AppendIndex(qint64 index, QString& out) {
  out += u'[';
  out += QString::number(index);
  out += u']';
}

// A pointer's token names a member or an element alike.
QString PieceToken(const PathPiece& piece) {
  return piece.kind == PathPiece::Kind::Index ? QString::number(piece.index) : piece.name;
}

bool IsElementPiece(const PathPiece& piece) {
  return piece.kind == PathPiece::Kind::Index ||
         (piece.kind == PathPiece::Kind::Either && piece.has_index);
}

// ---- Reading --------------------------------------------------------------

int HexValue(char16_t c) {
  if (IsAsciiDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

bool ReadQuotedText(QStringView text, qsizetype& pos, QString& name) {
  const char16_t quote = text[pos++].unicode();
  name.clear();
  while (pos < text.size()) {
    const char16_t c = text[pos++].unicode();
    if (c == quote) return true;
    if (c != u'\\') {
      name += QChar(c);
      continue;
    }
    if (pos >= text.size()) return false;
    const char16_t letter = text[pos++].unicode();
    if (letter == u'u') {
      if (pos + 4 > text.size()) return false;
      char16_t unit = 0;
      for (int i = 0; i < 4; ++i) {
        const int digit = HexValue(text[pos++].unicode());
        if (digit < 0) return false;
        unit = char16_t(unit * 16 + digit);
      }
      name += QChar(unit);
      continue;
    }
    static constexpr std::u16string_view kLetters = u"bfnrt";
    static constexpr std::u16string_view kMeant = u"\b\f\n\r\t";
    const std::size_t short_at = kLetters.find(letter);
    if (short_at != std::u16string_view::npos) {
      name += QChar(kMeant[short_at]);
    } else if (letter == u'\\' || letter == u'/' || letter == u'\'' || letter == u'"') {
      name += QChar(letter);
    } else {
      return false;
    }
  }
  return false;
}

namespace {

void SkipBlanks(QStringView text, qsizetype& pos) {
  while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t' || text[pos] == u'\n' ||
                               text[pos] == u'\r')) {
    ++pos;
  }
}

// An integer as JSONPath and jq write an index: an optional minus, then "0" or
// digits without a leading zero.
bool ReadInteger(QStringView text, qsizetype& pos, qint64& value) {
  const bool negative = pos < text.size() && text[pos] == u'-';
  qsizetype at = pos + (negative ? 1 : 0);
  const qsizetype digits = at;
  value = 0;
  while (at < text.size() && IsAsciiDigit(text[at].unicode())) {
    if (value > (qint64(1) << 53)) return false;
    value = value * 10 + (text[at++].unicode() - u'0');
  }
  if (at == digits || (text[digits] == u'0' && at - digits > 1)) return false;
  if (negative && value == 0) return false;
  if (negative) value = -value;
  pos = at;
  return true;
}

// "[" name or index "]", blanks allowed inside as JSONPath allows them.
bool ReadBracket(QStringView text, qsizetype& pos, PathPiece& piece) {
  qsizetype at = pos + 1;
  SkipBlanks(text, at);
  if (at >= text.size()) return false;
  if (text[at] == u'\'' || text[at] == u'"') {
    piece.kind = PathPiece::Kind::Name;
    if (!ReadQuotedText(text, at, piece.name)) return false;
  } else {
    piece.kind = PathPiece::Kind::Index;
    if (!ReadInteger(text, at, piece.index)) return false;
  }
  SkipBlanks(text, at);
  if (at >= text.size() || text[at] != u']') return false;
  pos = at + 1;
  return true;
}

bool IsJsonPathNameChar(QChar c, bool first) {
  const char16_t u = c.unicode();
  return IsAsciiLetter(u) || u == u'_' || u >= 0x80 || (!first && IsAsciiDigit(u));
}

bool IsJqNameChar(QChar c, bool first) {
  const char16_t u = c.unicode();
  return IsAsciiLetter(u) || u == u'_' || (!first && IsAsciiDigit(u));
}

// A dot name after the dot at pos, its characters as the form allows them.
bool ReadDotName(QStringView text, qsizetype& pos, bool (*allowed)(QChar, bool),
                 PathPiece& piece) {
  qsizetype at = pos + 1;
  while (at < text.size() && allowed(text[at], at == pos + 1)) ++at;
  if (at == pos + 1) return false;
  piece.kind = PathPiece::Kind::Name;
  piece.name = text.sliced(pos + 1, at - pos - 1).toString();
  pos = at;
  return true;
}

ReadPieces Failed(qsizetype at) { return {false, {}, at}; }

}  // namespace

// ---- Writing, public ---------------------------------------------------------

QStringView StartOfPath(PathForm form) { return form == PathForm::JsonPath ? u"$" : u""; }

void AppendPathPiece(PathForm form, const PathPiece& piece, bool first, QString& out) {
  const bool element = IsElementPiece(piece);
  switch (form) {
    case PathForm::PathBox:
      break;
    case PathForm::JsonPath:
      if (element) return AppendIndex(piece.index, out);
      out += u'[';
      AppendJsonStyleName(piece.name, u'\'', out);
      out += u']';
      return;
    case PathForm::Pointer:
      return AppendPointerToken(PieceToken(piece), out);
    case PathForm::Jq:
      if (!element && IsJqIdentifier(piece.name)) {
        out += u'.';
        out += piece.name;
        return;
      }
      if (first) out += u'.';
      if (element) return AppendIndex(piece.index, out);
      out += u'[';
      AppendJsonStyleName(piece.name, u'"', out);
      out += u']';
      return;
    case PathForm::Python:
      if (element) return AppendIndex(piece.index, out);
      out += u'[';
      AppendPythonName(piece.name, out);
      out += u']';
      return;
  }
}

QString WritePath(PathForm form, const std::vector<PathPiece>& pieces) {
  if (pieces.empty() && form == PathForm::Jq) return QStringLiteral(".");
  QString path = StartOfPath(form).toString();
  bool first = true;
  for (const PathPiece& piece : pieces) {
    AppendPathPiece(form, piece, first, path);
    first = false;
  }
  return path;
}

// ---- Items ----------------------------------------------------------------

namespace {

// The root shows no item of its own, and its items are always its members:
// the tree lists the names of the root's members, and an array root has none.
bool IsArrayItem(const TreeReader& box, TreeItem item) {
  return item >= 0 && box.Image(item) == kImageArray;
}

}  // namespace

// Locate reads a path as absolute where that names a value; a name that
// passes the check as absolute is the root name with selectors after it,
// which names the root's members below (or the root) in every document a
// tree lists them for.
std::vector<PathPiece> TopLevelPieces(const QString& text) {
  const TopName reading = ClassifyTopName(text);
  if (reading != TopName::Engine) return {PathPiece::Member(text)};
  const QString path = PathPassesCheck(text) ? text : RootedPath(text, kRootName);
  PathTokenizer selectors(path, kRootName);
  std::vector<PathPiece> pieces;
  PathStep step;
  QString name;
  while (selectors.Next(step)) {
    if (step.kind == PathStepKind::Index) {
      PathPiece piece{PathPiece::Kind::Either, step.text.toString(), 0, true, 0, 0};
      piece.index = step.text.toLongLong();
      pieces.push_back(std::move(piece));
    } else if (step.kind == PathStepKind::Member || DecodeNameSelector(step.text, name)) {
      pieces.push_back(PathPiece::Member(step.kind == PathStepKind::Member ? step.text.toString()
                                                                            : name));
    } else {
      return {PathPiece::Member(text)};
    }
  }
  if (selectors.Failed()) return {PathPiece::Member(text)};
  return pieces;
}

std::vector<PathPiece> ItemPieces(const TreeReader& box, TreeItem item) {
  const std::vector<ItemPlace> lineage = box.Lineage(item);
  std::vector<PathPiece> pieces;
  pieces.reserve(lineage.size());
  TreeItem parent = -1;
  for (const ItemPlace& place : lineage) {
    const QString text = box.ItemText(place.item);
    if (parent < 0) {
      pieces = TopLevelPieces(text);
      parent = place.item;
      continue;
    }
    if (IsArrayItem(box, parent) && text == ElementItemText(quint32(place.row))) {
      pieces.push_back(PathPiece::Element(place.row));
    } else {
      pieces.push_back(PathPiece::Member(text));
    }
    parent = place.item;
  }
  return pieces;
}

QString ItemPathIn(PathForm form, const TreeReader& box, TreeItem item) {
  if (form == PathForm::PathBox) return ItemPath(box, item);
  return WritePath(form, ItemPieces(box, item));
}

// ---- Reading, public ----------------------------------------------------------

bool LooksLikeOtherForm(QStringView text) {
  return text.startsWith(u'$') || text.startsWith(u'/') || text.startsWith(u'.');
}

ReadPieces ReadOtherForm(QStringView text) {
  if (text.startsWith(u'$')) return ReadJsonPath(text);
  if (text.startsWith(u'.')) return ReadJqPath(text);
  return ReadJsonPointer(text);
}

ReadPieces ReadJsonPath(QStringView text) {
  if (!text.startsWith(u'$')) return Failed(0);
  ReadPieces read{true, {}, 0};
  qsizetype pos = 1;
  while (pos < text.size()) {
    PathPiece piece;
    piece.begin = pos;
    const bool ok = text[pos] == u'['   ? ReadBracket(text, pos, piece)
                    : text[pos] == u'.' ? ReadDotName(text, pos, IsJsonPathNameChar, piece)
                                        : false;
    if (!ok) return Failed(piece.begin);
    piece.end = pos;
    read.pieces.push_back(std::move(piece));
  }
  return read;
}

ReadPieces ReadJsonPointer(QStringView text) {
  ReadPieces read{true, {}, 0};
  if (text.isEmpty()) return read;
  if (text[0] != u'/') return Failed(0);
  qsizetype pos = 0;
  while (pos < text.size()) {
    PathPiece piece;
    piece.kind = PathPiece::Kind::Either;
    piece.begin = pos++;
    for (; pos < text.size() && text[pos] != u'/'; ++pos) {
      if (text[pos] != u'~') {
        piece.name += text[pos];
        continue;
      }
      if (pos + 1 >= text.size() || (text[pos + 1] != u'0' && text[pos + 1] != u'1')) {
        return Failed(pos);
      }
      piece.name += text[++pos] == u'0' ? u'~' : u'/';
    }
    piece.end = pos;
    // An array index: "0" or digits without a leading zero.
    qsizetype at = 0;
    piece.has_index = !piece.name.startsWith(u'-') && ReadInteger(piece.name, at, piece.index) &&
                      at == piece.name.size();
    read.pieces.push_back(std::move(piece));
  }
  return read;
}

// jq: ".a", "."name"", ".[...]", and after the first piece "[...]" alone.
ReadPieces ReadJqPath(QStringView text) {
  if (!text.startsWith(u'.')) return Failed(0);
  ReadPieces read{true, {}, 0};
  if (text == u".") return read;
  qsizetype pos = 0;
  while (pos < text.size()) {
    PathPiece piece;
    piece.begin = pos;
    bool ok = false;
    if (text[pos] == u'[') {
      ok = !read.pieces.empty() && ReadBracket(text, pos, piece);
    } else if (text[pos] == u'.' && pos + 1 < text.size()) {
      const QChar next = text[pos + 1];
      if (next == u'[') {
        ++pos;
        ok = ReadBracket(text, pos, piece);
      } else if (next == u'"') {
        ++pos;
        piece.kind = PathPiece::Kind::Name;
        ok = ReadQuotedText(text, pos, piece.name);
      } else {
        ok = ReadDotName(text, pos, IsJqNameChar, piece);
      }
    }
    if (!ok) return Failed(piece.begin);
    piece.end = pos;
    read.pieces.push_back(std::move(piece));
  }
  return read;
}

// ---- Finding the item ------------------------------------------------------

namespace {

TreeItem ElementChild(const TreeReader& box, TreeItem array, qint64 index) {
  const int count = box.ChildCount(array);
  const qint64 row = index < 0 ? count + index : index;
  if (row < 0 || row >= count) return -1;
  const TreeItem child = box.Child(array, int(row));
  return box.ItemText(child) == ElementItemText(quint32(row)) ? child : -1;
}

TreeItem MemberChild(const TreeReader& box, TreeItem object, const QString& name) {
  for (TreeItem child = box.FirstChild(object); child >= 0; child = box.NextSibling(child)) {
    if (box.ItemText(child) == name) return child;
  }
  return -1;
}

// A name never steps into an array, nor an index into an object: JSONPath
// and jq select nothing there.
TreeItem StepTo(const TreeReader& box, TreeItem from, const PathPiece& piece) {
  const bool array = IsArrayItem(box, from);
  switch (piece.kind) {
    case PathPiece::Kind::Name:
      return array ? -1 : MemberChild(box, from, piece.name);
    case PathPiece::Kind::Index:
      return array ? ElementChild(box, from, piece.index) : -1;
    case PathPiece::Kind::Either:
      if (!array) return MemberChild(box, from, piece.name);
      return piece.has_index ? ElementChild(box, from, piece.index) : -1;
  }
  return -1;
}

// The walk from an item (-1: the root's top level) down the pieces.
PathItemLookup WalkPieces(const TreeReader& box, TreeItem from,
                          const std::vector<PathPiece>& pieces) {
  TreeItem item = from;
  for (const PathPiece& piece : pieces) {
    item = StepTo(box, item, piece);
    if (item < 0) return {-1, PathMiss::NotFound, piece.begin, piece.end};
  }
  return {item, PathMiss::None, 0, 0};
}

}  // namespace

namespace {

// Two pieces the engine reads alike.
bool SamePiece(const PathPiece& a, const PathPiece& b) {
  return EnginePath({a}) == EnginePath({b});
}

// The top-level items whose names the document reads as paths of their own
// (the root name, the empty name, "['a']") stand for the value that path
// names and list its members: each such item whose reading opens the pieces
// is walked for the rest, the longer readings first.
PathItemLookup WalkFromReadTopNames(const TreeReader& box, const std::vector<PathPiece>& pieces) {
  std::vector<std::pair<std::size_t, TreeItem>> starts;
  for (TreeItem top = box.FirstChild(-1); top >= 0; top = box.NextSibling(top)) {
    const QString text = box.ItemText(top);
    if (ClassifyTopName(text) != TopName::Engine) continue;
    const std::vector<PathPiece> reading = TopLevelPieces(text);
    if (reading.size() > pieces.size() ||
        !std::equal(reading.begin(), reading.end(), pieces.begin(), SamePiece)) {
      continue;
    }
    starts.emplace_back(reading.size(), top);
  }
  std::stable_sort(starts.begin(), starts.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [read, top] : starts) {
    const std::vector<PathPiece> rest(pieces.begin() + qsizetype(read), pieces.end());
    if (rest.empty()) return {top, PathMiss::None, 0, 0};
    const PathItemLookup found = WalkPieces(box, top, rest);
    if (found.item >= 0) return found;
  }
  return {-1, PathMiss::NotFound, 0, 0};
}

}  // namespace

PathItemLookup FindItemByPieces(const TreeReader& box, const std::vector<PathPiece>& pieces,
                                qsizetype text_size) {
  // The root has no item of its own, unless a name that reads as the root does.
  if (pieces.empty()) {
    const PathItemLookup read = WalkFromReadTopNames(box, pieces);
    return read.item >= 0 ? read : PathItemLookup{-1, PathMiss::NotFound, 0, text_size};
  }
  // A top-level item whose name reads as another path is not that member.
  // Only where the plain walk fails are the top-level names read, which
  // takes a pass over the top level.
  const PathPiece& first = pieces.front();
  const TreeItem top = StepTo(box, -1, first);
  PathItemLookup plain{-1, PathMiss::NotFound, first.begin, first.end};
  if (top >= 0 && ClassifyTopName(box.ItemText(top)) != TopName::Engine) {
    plain = WalkPieces(box, top, {pieces.begin() + 1, pieces.end()});
  }
  if (plain.item >= 0) return plain;
  const PathItemLookup read = WalkFromReadTopNames(box, pieces);
  return read.item >= 0 ? read : plain;
}

PathItemLookup FindPathItemInAnyForm(const TreeReader& box, QStringView path) {
  const PathItemLookup own = FindPathItem(box, path);
  if (own.item >= 0 || !LooksLikeOtherForm(path)) return own;
  const ReadPieces read = ReadOtherForm(path);
  if (!read.ok) return {-1, PathMiss::NotAPath, read.failed_at, path.size()};
  return FindItemByPieces(box, read.pieces, path.size());
}

// The escapes DecodeNameSelector takes, so that the native resolver and the
// index read the name as the engine does.
QString EnginePath(const std::vector<PathPiece>& pieces) {
  QString path;
  for (const PathPiece& piece : pieces) {
    // A name that is an array index reads as that index: written so, a
    // pointer's token and a name come out the same either way.
    const std::optional<quint32> index_name =
        piece.kind == PathPiece::Kind::Index ? std::nullopt : IndexSelectorValue(piece.name);
    if (piece.kind == PathPiece::Kind::Index || index_name) {
      const qint64 index = index_name ? qint64(*index_name) : piece.index;
      if (index < 0) return QString();
      AppendIndex(index, path);
      continue;
    }
    path += u"['";
    for (const QChar c : piece.name) {
      switch (c.unicode()) {
        case u'\\':
        case u'\'':
        case u'"':
          path += u'\\';
          path += c;
          break;
        case u'\r':
          path += u"\\r";
          break;
        case u'\n':
          path += u"\\n";
          break;
        case 0x2028:
        case 0x2029:
          AppendHex(path, u"\\u", c.unicode(), 4);
          break;
        default:
          path += c;
      }
    }
    path += u"']";
  }
  return path;
}
