#pragma once
// The path grammar in one place: an absolute path is the root name followed by
// member selectors (.identifier), index selectors ([digits]) and name selectors
// (['...']). The path check and the native resolver both read paths through
// this tokenizer, so they cannot come to disagree about where a selector ends.
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

enum class PathStepKind { Member, Index, Name };

struct PathStep {
  PathStepKind kind = PathStepKind::Member;
  // Member: the identifier; Index: the digits; Name: the body between the
  // quotes, escapes as written.
  QStringView text;
  qsizetype begin = 0;  // offset of the selector's first character ('.' or '[') in the path
  qsizetype end = 0;    // offset just past the selector
};

// Reads the selectors of an absolute path (root name, then selectors) one at a
// time, by the path grammar.
class PathTokenizer {
 public:
  PathTokenizer(QStringView path, QStringView rootName);

  // The next selector; false at the end of the path, or at the first text that
  // is no valid selector (then Failed() is true and FailedAt() gives its
  // offset). A path that does not start with the root name fails at 0.
  bool Next(PathStep& step);
  bool Failed() const { return failed_at_ >= 0; }
  qsizetype FailedAt() const { return failed_at_; }

 private:
  bool Fail();

  QStringView path_;
  qsizetype pos_ = 0;
  qsizetype failed_at_ = -1;
};

// Decodes a name selector's body: only the escapes a literal needs for any
// text (\\ \' \" \r \n \u2028 \u2029, as the tests' ScriptStringLiteral
// writes them); false for any other escape or for a raw U+2028/U+2029, which
// are left to the engine.
bool DecodeNameSelector(QStringView body, QString& key);

// A plain decimal array index (see array_index.h): no leading zero, at most
// 4294967294.
std::optional<quint32> IndexSelectorValue(QStringView digits);
