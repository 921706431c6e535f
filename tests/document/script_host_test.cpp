/*
 * Runs short scripts through ScriptHost and checks what each call returns, what it leaves in the
 * engine and what LastError then reports. Tests share no host, but within a test the calls work on
 * one engine, so later lines rely on globals that earlier ones set. The last two tests cover the
 * observer, which is handed each script text, and the lifetime of a host held by several handles.
 */
#include "document/script_host.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

// The host contract the document class stands on: statements and expressions in
// global scope, results taken four ways, and failures that come back as values.

namespace {

TEST(ScriptHostTest, VarDeclaredInOneEvaluationIsAGlobalForLaterOnes) {
  ScriptHost host;
  host.EvalNone(QStringLiteral("var counter = 41"));
  EXPECT_EQ(host.EvalNumber(QStringLiteral("counter + 1")), 42);
  EXPECT_TRUE(host.AddCode(QStringLiteral("function twice(x) { return 2 * x; }")));
  EXPECT_EQ(host.EvalNumber(QStringLiteral("twice(counter)")), 82);
  // A top-level `var` becomes a property of the global object, which it would not if the host ran
  // the text inside a function.
  EXPECT_TRUE(host.Engine().globalObject().hasOwnProperty(QStringLiteral("counter")));
}

TEST(ScriptHostTest, StatementsYieldTheirLastExpression) {
  ScriptHost host;
  // The result is the script's completion value: `var` adds none, and the `if` passes on the value
  // of the block it took.
  EXPECT_EQ(host.EvalText(QStringLiteral("var a = 1; if (a == 1) { 'one' } else { 'other' }")),
            QStringLiteral("one"));
  host.EvalNone(QStringLiteral("var o = {x: 1}"));
  EXPECT_TRUE(host.EvalBool(QStringLiteral("delete o.x")));
  EXPECT_FALSE(host.EvalBool(QStringLiteral("'x' in o")));
}

struct ConversionCase {
  const char* script;
  bool truth;
  const char* text;
  double number;
};

TEST(ScriptHostTest, ResultsConvertFourWays) {
  // undefined and null give an empty text, not their names, and what would be NaN gives 0, while
  // Infinity is kept. -2147483649 is one below the signed 32-bit range, so a number cut to an int
  // would show.
  const ConversionCase cases[] = {
      {"true", true, "true", 1},
      {"false", false, "false", 0},
      {"'abc'", true, "abc", 0},  // a text that is no number gives 0, not NaN
      {"''", false, "", 0},
      {"'12.5'", true, "12.5", 12.5},
      {"1.5", true, "1.5", 1.5},
      {"0", false, "0", 0},
      {"-2147483649", true, "-2147483649", -2147483649.0},
      {"undefined", false, "", 0},
      {"null", false, "", 0},
      {"[1,2]", true, "1,2", 0},
      {"({})", true, "[object Object]", 0},
      {"1/0", true, "Infinity", std::numeric_limits<double>::infinity()},
  };
  ScriptHost host;
  for (const ConversionCase& c : cases) {
    const QString script = QString::fromUtf8(c.script);
    SCOPED_TRACE(c.script);
    // Each script runs three times on a host shared by all rows, so a row must not change state
    // that another result depends on.
    EXPECT_EQ(host.EvalBool(script), c.truth);
    EXPECT_EQ(host.EvalText(script), QString::fromUtf8(c.text));
    EXPECT_EQ(host.EvalNumber(script), c.number);
  }
  EXPECT_EQ(host.LastError().Number, 0);
}

struct FailureCase {
  const char* script;
  const char* source;
};

// A failure value can also be a real result, as 0 is for the script `0`; what tells them apart
// here is LastError on a host that has not failed before.
TEST(ScriptHostTest, FailuresGiveFailureValuesAndTheLastError) {
  const FailureCase cases[] = {
      {"undeclaredName.member", "ReferenceError"},
      {"var u; u.member", "TypeError"},
      {"null.x", "TypeError"},
      {"foo(", "SyntaxError"},
      {"throw new RangeError('deep')", "RangeError"},
      {"throw 7", "Exception"},  // not an Error object, still a failure
      {"JSON.parse('{a:1}')", "SyntaxError"},
      {"(function f() { return f(); })()", "RangeError"},
  };
  for (const FailureCase& c : cases) {
    const QString script = QString::fromUtf8(c.script);
    SCOPED_TRACE(c.script);
    // A new host for each row, since LastError would otherwise still hold the failure of the row
    // before.
    ScriptHost host;
    EXPECT_EQ(host.LastError().Number, 0);
    EXPECT_FALSE(host.EvalBool(script));
    EXPECT_EQ(host.EvalText(script), QString());
    EXPECT_EQ(host.EvalNumber(script), 0);
    EXPECT_TRUE(host.EvalValue(script).isUndefined());
    EXPECT_FALSE(host.AddCode(script));
    // Describes the AddCode call, the latest of the five failures; the four before it are checked
    // by their return values.
    const ScriptErrorInfo& error = host.LastError();
    EXPECT_NE(error.Number, 0);
    EXPECT_EQ(error.Source, QString::fromUtf8(c.source));
    EXPECT_FALSE(error.Description.isEmpty());
    EXPECT_EQ(error.Line, 1);
  }
}

TEST(ScriptHostTest, ErrorNamesTheLineItHappenedOn) {
  ScriptHost host;
  EXPECT_FALSE(host.AddCode(QStringLiteral("var a = 1;\nvar b = 2;\nnothing.here;")));
  EXPECT_EQ(host.LastError().Line, 3);
  EXPECT_EQ(host.LastError().Source, QStringLiteral("ReferenceError"));
}

TEST(ScriptHostTest, LastErrorStaysUntilTheNextFailure) {
  ScriptHost host;
  host.EvalNone(QStringLiteral("nothing.here"));
  // A copy, so that the check after the successful call compares with the earlier state and not
  // with itself.
  const ScriptErrorInfo first = host.LastError();
  EXPECT_EQ(host.EvalNumber(QStringLiteral("1 + 1")), 2);
  EXPECT_EQ(host.LastError().Description, first.Description);
  host.EvalNone(QStringLiteral("null.x"));
  EXPECT_EQ(host.LastError().Source, QStringLiteral("TypeError"));
}

TEST(ScriptHostTest, ObserverSeesEveryTextBeforeItRuns) {
  ScriptHost host;
  QStringList seen;
  host.SetObserver([&](const QString& script) {
    // Seen before it runs: the global the script sets is not there yet.
    seen << script + u'|' + host.Engine().globalObject().property(QStringLiteral("x")).toString();
  });
  host.AddCode(QStringLiteral("var x = 1"));
  host.EvalNone(QStringLiteral("x = 2"));
  host.EvalBool(QStringLiteral("x == 2"));
  host.EvalText(QStringLiteral("'t'"));
  host.EvalNumber(QStringLiteral("x"));
  // This text does not even parse, yet it must be seen, so the observer has to be called before
  // the engine gets the script.
  host.EvalValue(QStringLiteral("bad("));
  EXPECT_EQ(seen,
            (QStringList{"var x = 1|undefined", "x = 2|1", "x == 2|2", "'t'|2", "x|2", "bad(|2"}));
}

TEST(ScriptHostTest, SharedHandleKeepsTheHostAlive) {
  // A weak handle does not keep the host alive, so it can tell when the last owner is gone. After
  // the block `second` is the sole owner, and its reset must destroy the host.
  std::weak_ptr<ScriptHost> watch;
  ScriptHostRef second;
  {
    auto first = std::make_shared<ScriptHost>();
    first->EvalNone(QStringLiteral("var kept = 'yes'"));
    second = first;
    watch = first;
  }
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(second->EvalText(QStringLiteral("kept")), QStringLiteral("yes"));
  second.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
