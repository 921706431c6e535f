/*
 * Runs small scripts against the helper code in a live script engine and compares their results as
 * text. The fixture loads the helper script and then runs the priming statement, so each test
 * begins with its own host and fresh globals. Most tests walk a table of scripts and expected
 * texts. Scripts in one test share a host, so a global set by one case is still there for the
 * next.
 */
#include "document/helper_script.h"

#include <gtest/gtest.h>

#include "document/root_name.h"
#include "document/script_host.h"

// The four get__ functions and the JSON support, run in a primed host.

namespace {

class HelperScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no case runs against a host without its
    // helpers. EvalNone returns nothing, which is why the priming is checked through LastError.
    ASSERT_TRUE(host_.AddCode(HelperScript())) << host_.LastError().Description.toStdString();
    host_.EvalNone(PrimingStatement(kRootName.toString()));
    ASSERT_EQ(host_.LastError().Number, 0);
  }
  QString Text(const char* script) { return host_.EvalText(QString::fromUtf8(script)); }

  ScriptHost host_;
};

TEST_F(HelperScriptTest, PrimingDefinesTheGlobals) {
  EXPECT_EQ(Text("JSON.stringify(da)"), QStringLiteral("{}"));
  EXPECT_EQ(Text("str_Code"), QString(QChar(0x2400)));
  // Both marks must go, so str_reg has to be a global expression; without that flag only the first
  // would be replaced.
  EXPECT_EQ(Text("'a\\u2400b\\u2400'.replace(str_reg, '-')"), QStringLiteral("a-b-"));
  EXPECT_EQ(Text("typeof str_all"), QStringLiteral("undefined"));  // GetAllValues makes it
}

TEST_F(HelperScriptTest, ObjectPrototypeMethodsAreEnumerableFunctions) {
  // A for-in loop over an empty object meets only inherited enumerable members, so any further
  // enumerable addition to Object.prototype would appear in this list.
  EXPECT_EQ(Text("var n = []; for (var k in {}) n.push(k); n.join()"),
            QStringLiteral("toJSONString,parseJSON"));
  EXPECT_EQ(Text("({a: [1, 'x']}).toJSONString()"), QStringLiteral("{\"a\":[1,\"x\"]}"));
  EXPECT_EQ(Text("new String('[2,3]').parseJSON()[1]"), QStringLiteral("3"));
  // The engine's own JSON is kept, and inherited methods stay out of its output.
  EXPECT_EQ(Text("JSON.stringify({b: 1, a: 2})"), QStringLiteral("{\"b\":1,\"a\":2}"));
  EXPECT_EQ(Text("typeof Date.prototype.toJSON"), QStringLiteral("function"));
}

struct ScriptCase {
  const char* script;
  const char* expected;
};

// Names are joined by CR LF in the object's own order; function members are left out, while null
// ones stay. The last case shows that inherited helpers must be skipped for being inherited, not
// by name: an own member called toJSONString is listed.
TEST_F(HelperScriptTest, NameAllListsPlainObjectMembersOnly) {
  const ScriptCase cases[] = {
      {"get__name_All({})", ""},
      {"get__name_All([1, 2])", ""},
      {"get__name_All('text')", ""},
      {"get__name_All(null)", ""},
      {"get__name_All({a: 1, b: {c: 2}})", "a\r\nb"},
      {"get__name_All({b: 1, a: 2, f: function () {}, n: null})", "b\r\na\r\nn"},
      {"get__name_All({toJSONString: 'own text'})", "toJSONString"},
  };
  for (const ScriptCase& c : cases)
    EXPECT_EQ(Text(c.script), QString::fromUtf8(c.expected)) << c.script;
}

// An object with length 4 still counts 0, so the helper cannot go by the length property alone.
TEST_F(HelperScriptTest, CountIsTheLengthOfArraysOnly) {
  const ScriptCase cases[] = {
      {"get__count({length: 4})", "0"}, {"get__count([])", "0"},   {"get__count([1, 2, 3])", "3"},
      {"get__count('abc')", "0"},       {"get__count(null)", "0"}, {"get__count()", "0"},
  };
  for (const ScriptCase& c : cases)
    EXPECT_EQ(Text(c.script), QString::fromUtf8(c.expected)) << c.script;
}

// Leaves are appended to the global str_all, so each script sets it first; starting from ['kept']
// gives "kept|5". With false as second argument nested values are not entered, which leaves just 1
// from the first object. Nulls, dates and functions are not collected.
TEST_F(HelperScriptTest, NodeValueCollectsLeavesDepthFirst) {
  const ScriptCase cases[] = {
      {"str_all = []; get__nodeValue({n: 1, a: [true, 'x'], z: null}, true).join('|')", "1|true|x"},
      {"str_all = []; get__nodeValue({n: 1, a: [true, 'x'], z: null}, false).join('|')", "1"},
      {"str_all = []; get__nodeValue([[1, [2]], {k: [3]}, 4], true).join('|')", "1|2|3|4"},
      {"str_all = []; get__nodeValue({d: new Date(0), f: function () {}}, true).length", "0"},
      {"str_all = ['kept']; get__nodeValue([5], true).join('|')", "kept|5"},
  };
  for (const ScriptCase& c : cases)
    EXPECT_EQ(Text(c.script), QString::fromUtf8(c.expected)) << c.script;
}

// The target is changed in place. Arrays are appended to, so [1] and [2,3] give [1,2,3], and
// nested objects merge member by member, but an object merged into an array leaves it as it was. A
// function member of the target is kept.
TEST_F(HelperScriptTest, ExtendMergesIntoTheTarget) {
  const ScriptCase cases[] = {
      {"JSON.stringify(get__extend([1], [2, 3]))", "[1,2,3]"},
      {"JSON.stringify(get__extend([1], {a: 2}))", "[1]"},
      {"JSON.stringify(get__extend({a: 'x', b: {c: 1}}, {a: 'y', b: {d: 2}}))",
       "{\"a\":\"y\",\"b\":{\"c\":1,\"d\":2}}"},
      {"JSON.stringify(get__extend({t: true}, {t: false, n: 'new'}))",
       "{\"t\":false,\"n\":\"new\"}"},
      // A number member is replaced like a text member.
      {"JSON.stringify(get__extend({a: 1, b: 'x'}, {a: 2, b: 'y'}))", "{\"a\":2,\"b\":\"y\"}"},
      {"JSON.stringify(get__extend({a: 1}, {a: {deep: true}}))", "{\"a\":{\"deep\":true}}"},
      // null cannot be merged into: it takes the source's member.
      {"JSON.stringify(get__extend({a: null, b: 0}, {a: {c: 1}, b: 1}))",
       "{\"a\":{\"c\":1},\"b\":1}"},
      {"JSON.stringify(get__extend({a: [1]}, {a: [2]}))", "{\"a\":[1,2]}"},
      {"var f = function () {}; var t = {f: f}; get__extend(t, {f: 1}).f === f", "true"},
  };
  for (const ScriptCase& c : cases)
    EXPECT_EQ(Text(c.script), QString::fromUtf8(c.expected)) << c.script;
  EXPECT_EQ(host_.LastError().Number, 0) << host_.LastError().Description.toStdString();
}

}  // namespace
