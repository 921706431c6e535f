/*
 * Splits paths such as `da.value[0].name` into selectors and turns selector texts into keys and
 * array indexes. Read runs a PathTokenizer until it stops and gathers the steps and the failure
 * offset in one Tokens value, which a table row can state whole. The same rows drive
 * PathPassesCheck, which must accept exactly the paths that are read to the end. The later tests
 * take selector texts alone: DecodeNameSelector for the body between quotes, IndexSelectorValue
 * for the digits between brackets.
 */
#include "document/path_tokens.h"

#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "document/path_check.h"
#include "document/script_string_literal.h"
#include "support/texts.h"

namespace {

using namespace std::literals;

// begin..end spans the whole selector with its dot, brackets and quotes, in UTF-16 units of the
// path, while text is just the part inside: `da['']` gives an empty text at 2..6. Equality
// compares the characters of text, not where the view points.
struct Step {
  PathStepKind kind;
  std::u16string_view text;
  qsizetype begin;
  qsizetype end;
  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Step& step) {
  // Picked by the enum's numeric value, so the names must keep the order of PathStepKind.
  static const char* const kKinds[] = {"Member", "Index", "Name"};
  return out << kKinds[static_cast<int>(step.kind)] << " '" << FromView(step.text).toStdString()
             << "' " << step.begin << ".." << step.end;
}

struct Tokens {
  std::vector<Step> steps;
  qsizetype failed_at = -1;  // -1: the whole path was read
  bool operator==(const Tokens&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tokens& tokens) {
  for (const Step& step : tokens.steps) out << "[" << step << "] ";
  return out << "failed at " << tokens.failed_at;
}

// Every step the tokenizer gives, then where it failed. Each text must be a
// view into the path, inside its selector.
Tokens Read(const QString& path, QStringView root = u"da") {
  // The returned steps hold views into `path`, so the caller must keep that string alive until the
  // comparison is done.
  PathTokenizer tokenizer(path, root);
  Tokens tokens;
  PathStep step;
  while (tokenizer.Next(step)) {
    EXPECT_GE(step.text.data(), path.data() + step.begin);
    EXPECT_LE(step.text.data() + step.text.size(), path.data() + step.end);
    const std::u16string_view text(reinterpret_cast<const char16_t*>(step.text.data()),
                                   static_cast<size_t>(step.text.size()));
    tokens.steps.push_back({step.kind, text, step.begin, step.end});
  }
  if (tokenizer.Failed()) tokens.failed_at = tokenizer.FailedAt();
  // Once stopped, it stays stopped where it stopped.
  EXPECT_FALSE(tokenizer.Next(step));
  EXPECT_EQ(tokenizer.Failed() ? tokenizer.FailedAt() : -1, tokens.failed_at);
  return tokens;
}

constexpr PathStepKind M = PathStepKind::Member;
constexpr PathStepKind I = PathStepKind::Index;
constexpr PathStepKind N = PathStepKind::Name;

struct TokenCase {
  // A row with a NUL needs the `sv` suffix: from a plain literal the view would end before the
  // NUL, and `da.a` would be read whole.
  std::u16string_view path;
  Tokens expected;
};

// In `da.value[0].name` the root takes units 0..2, `.value` 2..8, `[0]` 8..11 and `.name` 11..16.
// A character outside the BMP counts as two units, so `.a𠀀b` is 2..7. Texts stay as written:
// escapes are not decoded, and 007 is an index step here although IndexSelectorValue gives no
// value for leading zeros.
const TokenCase kTokenCases[] = {
    // Whole paths.
    {u"da", {}},
    {u"da.value[0].name", {{{M, u"value", 2, 8}, {I, u"0", 8, 11}, {M, u"name", 11, 16}}}},
    {uR"(da['it\'s'][12])", {{{N, uR"(it\'s)", 2, 11}, {I, u"12", 11, 15}}}},
    {u"da['']", {{{N, u"", 2, 6}}}},
    {uR"(da['a\\']['.[]'])", {{{N, uR"(a\\)", 2, 9}, {N, u".[]", 9, 16}}}},
    {uR"(da['\t\x41'])", {{{N, uR"(\t\x41)", 2, 12}}}},
    {u"da[007][4294967295]", {{{I, u"007", 2, 7}, {I, u"4294967295", 7, 19}}}},
    {u"da.da.$_1", {{{M, u"da", 2, 5}, {M, u"$_1", 5, 9}}}},
    {u"da.名字.été", {{{M, u"名字", 2, 5}, {M, u"été", 5, 9}}}},
    {u"da.a𠀀b[1]", {{{M, u"a𠀀b", 2, 7}, {I, u"1", 7, 10}}}},
    {u"da['😀']", {{{N, u"😀", 2, 8}}}},

    // Not the root name: nothing is read.
    {u"", {{}, 0}},
    {u"d", {{}, 0}},
    {u"db.a", {{}, 0}},
    {u" da", {{}, 0}},

    // A selector that cannot begin or cannot end where it stands fails at its
    // first character.
    {u"dax", {{}, 2}},
    {u"da ", {{}, 2}},
    {u"da.", {{}, 2}},
    {u"da..a", {{}, 2}},
    {u"da.1a", {{}, 2}},
    {u"da.٣", {{}, 2}},
    {u"da.😀", {{}, 2}},
    {u"da[]", {{}, 2}},
    {u"da[-1]", {{}, 2}},
    {u"da[1 ]", {{}, 2}},
    {u"da[1", {{}, 2}},
    {u"da[a]", {{}, 2}},
    {u"da[\"a\"]", {{}, 2}},
    {u"da['a]", {{}, 2}},
    {u"da['a'", {{}, 2}},
    {u"da['it's']", {{}, 2}},
    {uR"(da['a\'])", {{}, 2}},
    {u"da['a\nb']", {{}, 2}},
    {u"da['a\\\rb']", {{}, 2}},
    {u"da[0][-1]", {{{I, u"0", 2, 5}}, 5}},
    {u"da.a['b", {{{M, u"a", 2, 4}}, 4}},

    // An identifier ends where its letters stop: what follows must be a selector.
    {u"da.a-b", {{{M, u"a", 2, 4}}, 4}},
    {u"da.a b", {{{M, u"a", 2, 4}}, 4}},
    {u"da.a٣", {{{M, u"a", 2, 4}}, 4}},
    {u"da.a()", {{{M, u"a", 2, 4}}, 4}},
    {u"da['a'];x", {{{N, u"a", 2, 7}}, 7}},
    {u"da.a\0"sv, {{{M, u"a", 2, 4}}, 4}},
    {u"da.a\xD840.b", {{{M, u"a", 2, 4}}, 4}},
    {u"da.\xDC00", {{}, 2}},
    {u"da['\xD840']", {{{N, u"\xD840", 2, 7}}}},
};

TEST(PathTokenizer, ReadsSelectorsAndStopsAtTheFirstBadText) {
  for (const TokenCase& c : kTokenCases) {
    const QString path = FromView(c.path);
    EXPECT_EQ(Read(path), c.expected) << path.toStdString();
    // The path check is the tokenizer read to the end.
    EXPECT_EQ(PathPassesCheck(path), c.expected.failed_at < 0) << path.toStdString();
  }
}

TEST(PathTokenizer, ReadsAfterTheGivenRootName) {
  // The root is four units long, so the first selector starts at 4, and `da` after it is a plain
  // member.
  const Tokens expected{{{I, u"1", 4, 7}, {M, u"da", 7, 10}}};
  EXPECT_EQ(Read(QStringLiteral("root[1].da"), u"root"), expected);
  EXPECT_EQ(Read(QStringLiteral("da.a"), u"root"), (Tokens{{}, 0}));
  EXPECT_EQ(Read(QStringLiteral("roo"), u"root"), (Tokens{{}, 0}));
}

TEST(DecodeNameSelector, DecodesTheLiteralsEscapesAndRefusesTheRest) {
  const struct {
    std::u16string_view body;
    std::optional<std::u16string_view> key;  // nullopt: left to the engine
  } cases[] = {
      {u"", u""},
      {u"plain 名字", u"plain 名字"},
      {uR"(it\'s)", u"it's"},
      {uR"(a\\b)", uR"(a\b)"},
      {uR"(q\")", u"q\""},
      {uR"(\r\n)", u"\r\n"},
      {uR"(\u2028x\u2029)", u"\u2028x\u2029"},
      {uR"(\t)", std::nullopt},
      {uR"(\x41)", std::nullopt},
      {uR"(\u0041)", std::nullopt},
      {uR"(\u202)", std::nullopt},
      {uR"(\0)", std::nullopt},
      {uR"(\a)", std::nullopt},
      {uR"(a\)", std::nullopt},
      {u"\u2028", std::nullopt},
      {u"x\u2029", std::nullopt},
  };
  for (const auto& c : cases) {
    // Starts filled, so a decoder that appended to the key instead of replacing it would fail,
    // even on the empty body.
    QString key = QStringLiteral("left over");
    const bool decoded = DecodeNameSelector(FromView(c.body), key);
    ASSERT_EQ(decoded, c.key.has_value()) << FromView(c.body).toStdString();
    if (decoded) {
      EXPECT_EQ(key, FromView(*c.key)) << FromView(c.body).toStdString();
    }
  }
}

// Every name the script string literal writes reads back as the same name.
TEST(DecodeNameSelector, UndoesTheScriptStringLiteral) {
  const std::u16string_view names[] = {
      u"", uR"(\)", u"'", u"\"", uR"(\')", u"\r\n", u"\u2028x\u2029", u"\0mid\0"sv, u"名字 😀",
  };
  for (const std::u16string_view view : names) {
    const QString name = FromView(view);
    const QString literal = ScriptStringLiteral(name);
    QString key;
    // Cuts off the two quotes. The literal of an empty name is still `''`, so the length never
    // drops below 0.
    ASSERT_TRUE(DecodeNameSelector(QStringView(literal).sliced(1, literal.size() - 2), key))
        << literal.toStdString();
    EXPECT_EQ(key, name);
  }
}

// An array holds at most 4294967295 elements, so its last index is 4294967294. 99999999999 catches
// a value that wraps: cut to 32 bits it would pass as 1215752191.
TEST(IndexSelectorValue, TakesOnlyPlainArrayIndexes) {
  const struct {
    std::u16string_view digits;
    std::optional<quint32> value;
  } cases[] = {
      {u"0", 0u},
      {u"17", 17u},
      {u"4294967294", 4294967294u},
      {u"4294967295", std::nullopt},
      {u"99999999999", std::nullopt},
      {u"01", std::nullopt},
      {u"00", std::nullopt},
      {u"", std::nullopt},
      {u"1a", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IndexSelectorValue(FromView(c.digits)), c.value) << FromView(c.digits).toStdString();
  }
}

}  // namespace
