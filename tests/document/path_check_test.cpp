/*
 * Runs PathPassesCheck over path texts and compares its verdict with the one each case states. One
 * table holds paths that can be written as literals; a second is built at run time, because its
 * paths carry a lone surrogate. A last test passes a root name of its own instead of the default.
 * No engine or document takes part, so a path that passes is well formed but need not lead to any
 * value.
 */
#include "document/path_check.h"

#include <gtest/gtest.h>

#include <QString>
#include <string_view>

#include "support/texts.h"

namespace {

using namespace std::literals;

// The view carries its own length, which lets a case hold a NUL: the two written with sv keep
// theirs, while a plain literal ends at its first NUL.
struct PathCase {
  std::u16string_view path;
  bool passes;
  const char* why;
};

// Paths built from code units where the literal cannot hold them (lone surrogates).
QString WithUnit(const char16_t* before, char16_t unit, const char16_t* after) {
  // fromUtf16 without a length stops at the terminating zero, so neither part can hold a NUL. The
  // unit between them goes in as it is: "da.", 0xD840 and "a" give five units.
  return QString::fromUtf16(before) + QChar(unit) + QString::fromUtf16(after);
}

// C++ halves the backslashes before the check sees them. The rejected "da['a\\']" arrives as
// da['a\'], where the backslash takes the quote and the name never closes; the accepted
// "da['a\\\\b']" arrives as da['a\\b'], an escaped backslash followed by b.
const PathCase kPathCases[] = {
    // Accepted forms.
    {u"da", true, "the root alone"},
    {u"da.value[0].name", true, "member, index, member"},
    {u"da['first name'][2]", true, "name selector with a space, then an index"},
    {u"da['it\\'s']", true, "escaped single quote"},
    {u"da['']", true, "empty name"},
    {u"da['a\\\\b']", true, "escaped backslash"},
    {u"da['\\t\\x41\\u0041']", true, "any escape other than a line break"},
    {u"da['\"']", true, "double quote needs no escape"},
    {u"da['.[]']", true, "brackets and dots inside a name"},
    {u"da._", true, "underscore identifier"},
    {u"da.$", true, "dollar identifier"},
    {u"da.a1_$", true, "digits after the first character"},
    {u"da.da.da", true, "root name as member"},
    {u"da[0][00][007]", true, "leading zeros are digits"},
    {u"da[12345678901234567890]", true, "huge index is still digits"},
    {u"da.名字", true, "CJK letters"},
    {u"da.été", true, "Latin letters above U+007F"},
    {u"da.ª", true, "U+00AA is a letter (Lo)"},
    {u"da.𠀀", true, "U+20000 outside the BMP, category Lo"},
    {u"da.𝐀x", true, "U+1D400 mathematical bold A, category Lu"},
    {u"da.a𠀀b", true, "non-BMP letter inside an identifier"},
    {u"da['😀']", true, "any character inside a name selector"},
    {u"da.a.b[1]['c'].d", true, "long mixed chain"},

    // Rejected forms.
    {u"", false, "empty text"},
    {u"d", false, "prefix of the root name"},
    {u"db", false, "another name"},
    {u"dax", false, "root name followed by letters"},
    {u" da", false, "space before"},
    {u"da ", false, "space after"},
    {u"da .a", false, "space between"},
    {u"da. a", false, "space after the dot"},
    {u"da.", false, "dot without identifier"},
    {u"da..a", false, "two dots"},
    {u"da.1a", false, "identifier beginning with a digit"},
    {u"da.a-b", false, "minus in identifier"},
    {u"da.a b", false, "space in identifier"},
    {u"da.٣", false, "Arabic-Indic digit is not a letter"},
    {u"da.a٣", false, "non-ASCII digit after the first character"},
    {u"da.😀", false, "emoji is not a letter"},
    {u"da.a\u00A0", false, "no-break space"},
    {u"da[]", false, "empty index"},
    {u"da[-1]", false, "minus in index"},
    {u"da[+1]", false, "plus in index"},
    {u"da[1 ]", false, "space in index"},
    {u"da[1", false, "unclosed index"},
    {u"da[1.5]", false, "fraction in index"},
    {u"da[a]", false, "bare name inside brackets"},
    {u"da[\"a\"]", false, "double-quoted name"},
    {u"da['a]", false, "unclosed name"},
    {u"da['a'", false, "name without bracket"},
    {u"da['a' ]", false, "space before the bracket"},
    {u"da['it's']", false, "unescaped quote"},
    {u"da['a\\']", false, "escaped closing quote leaves the name open"},
    {u"da['a\nb']", false, "raw line feed"},
    {u"da['a\rb']", false, "raw carriage return"},
    {u"da['a\\\nb']", false, "backslash before line feed"},
    {u"da['a\\\rb']", false, "backslash before carriage return"},
    {u"da['a'];x", false, "trailing statement"},
    {u"da.a;alert(1)", false, "script after a path"},
    {u"da.a()", false, "call"},
    {u"da\0"sv, false, "NUL after the root"},
    {u"da.a\0"sv, false, "NUL inside an identifier"},
};

TEST(PathCheck, AcceptsExactlyTheGrammar) {
  for (const PathCase& c : kPathCases) {
    const QString path = FromView(c.path);
    // No root name is given, so these cases also pin the default to da.
    EXPECT_EQ(PathPassesCheck(path), c.passes) << c.why << ": " << path.toStdString();
  }
}

// 0xD840 and 0xDC00 are the two halves of U+20000, which the table above accepts as a letter.
// Apart, neither may count as one; only a quoted name may hold them.
TEST(PathCheck, LoneSurrogatesAreNotLetters) {
  const struct {
    // Owns its text, since WithUnit returns a temporary that a view would outlive.
    QString path;
    bool passes;
    const char* why;
  } cases[] = {
      {WithUnit(u"da.", 0xD840, u""), false, "lone high surrogate at the end"},
      {WithUnit(u"da.", 0xD840, u"a"), false, "high surrogate before an ASCII letter"},
      {WithUnit(u"da.", 0xDC00, u""), false, "lone low surrogate"},
      {WithUnit(u"da.a", 0xDC00, u""), false, "lone low surrogate after a letter"},
      {WithUnit(u"da.a", 0xD840, u".b"), false, "high surrogate before a dot"},
      {WithUnit(u"da['", 0xD840, u"']"), true, "inside a name selector any unit counts"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathPassesCheck(c.path), c.passes) << c.why;
  }
}

TEST(PathCheck, UsesTheGivenRootName) {
  EXPECT_TRUE(PathPassesCheck(u"root.a[1]", u"root"));
  EXPECT_FALSE(PathPassesCheck(u"da.a", u"root"));
  // A text that ends inside the root name must fail, not pass for matching as far as it goes.
  EXPECT_FALSE(PathPassesCheck(u"roo", u"root"));
}

}  // namespace
