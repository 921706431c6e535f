/*
 * Loads JSON into a QJSEngine global and takes each path by two routes, ResolveFast and plain
 * evaluation, through CompareWithEvaluation. A Value has to be strictly equal to the evaluated
 * result and a Throws has to go with a TypeError, while a Fallback is not compared at all, which
 * is why the tables state an outcome for each path. The remaining tests cover a document changed
 * by script, an undeclared or differently named root, getters, and the switch for the fast route,
 * which belongs to no engine and so must be turned on again after use.
 */
#include "document/path_resolver.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QString>
#include <string_view>

#include "document/path_check.h"
#include "document/root_name.h"
#include "document/script_string_literal.h"
#include "support/texts.h"

// The resolver is only right if it gives what the engine gives for the same path
// text. Each case evaluates the path as well and compares; the expected outcome
// also pins down which paths must stay off the slow route.

namespace {

using Outcome = FastResolution::Outcome;

// Loads json into a fresh engine as `var <root> = JSON.parse(...)`, with a method
// on Object.prototype the way the document engine's helper script adds some.
void Load(QJSEngine& engine, const QString& json, const QString& root = kRootName.toString()) {
  // The root goes into the script bare, so it must be a valid identifier. The document goes in as
  // a string for JSON.parse, which makes "__proto__" an ordinary member; in an object literal it
  // would set the prototype. Both texts are filled in by one arg call, so a "%1" inside the JSON
  // is left alone. The closing true gives a successful load a boolean result.
  const QJSValue ok = engine.evaluate(
      QStringLiteral("Object.prototype.toJSONString = function () { return JSON.stringify(this); };"
                     "var %1 = JSON.parse(%2); true")
          .arg(root, ScriptStringLiteral(json)));
  ASSERT_TRUE(ok.isBool()) << ok.toString().toStdString();
}

std::string Show(const QJSValue& v) {
  if (v.isUndefined()) return "undefined";
  return v.toString().toStdString();
}

// Checks one path both ways and returns the fast outcome.
Outcome CompareWithEvaluation(QJSEngine& engine, const QString& path,
                              const QString& root = kRootName.toString()) {
  // A path the check refuses is a mistake in the case itself and is reported here, before the
  // routes are compared.
  EXPECT_TRUE(PathPassesCheck(path, root)) << path.toStdString();
  const FastResolution fast = ResolveFast(engine, path, root);
  const QJSValue evaluated = engine.evaluate(path);
  // evaluate hands back a thrown error as its result, so a path whose value is itself an Error
  // object would count as thrown. Parsed JSON holds none.
  const bool threw = evaluated.isError();
  switch (fast.outcome) {
    case Outcome::Value:
      EXPECT_FALSE(threw) << path.toStdString() << " throws: " << Show(evaluated);
      // This is the === of script: for an object or array it holds only when both routes give the
      // very same object, so a copy with equal contents fails.
      EXPECT_TRUE(fast.value.strictlyEquals(evaluated))
          << path.toStdString() << ": fast " << Show(fast.value) << ", evaluated "
          << Show(evaluated);
      break;
    case Outcome::Throws:
      EXPECT_TRUE(threw) << path.toStdString() << " gives " << Show(evaluated);
      // Reading a member of undefined or null is a TypeError. Another kind, such as the
      // ReferenceError of an undeclared root, must not be reported as Throws.
      EXPECT_EQ(evaluated.errorType(), QJSValue::TypeError) << path.toStdString();
      break;
    case Outcome::Fallback:
      break;
  }
  return fast.outcome;
}

// Only the outcome is written down; the value to compare with comes from the engine when the test
// runs.
struct PathCase {
  std::u16string_view path;
  Outcome expected;
};

struct DocumentCase {
  std::u16string_view json;
  std::vector<PathCase> paths;
};

const Outcome V = Outcome::Value;
const Outcome T = Outcome::Throws;
const Outcome F = Outcome::Fallback;

// Raw text keeps the JSON escapes for JSON.parse to decode: "line\nbreak" has a backslash and an n
// here and becomes a name with a line feed. Several names probe the border between index and name:
// 4294967294 is 2^32 - 2, the largest array index, and 4294967295 is already a plain name.
const std::u16string_view kQuirkyObject =
    uR"({"a":{"b":[10,20,{"c":"x"}]},"da":{"x":1},"first name":"Ann","it's":1,"a\\b":2,)"
    uR"("q\"":3,"line\nbreak":4,"cr\rx":41,"":5,"0":"zero","01":"z1","007":"z7","8":"eight",)"
    uR"("__proto__":{"p":1},"constructor":"c","length":7,"n":null,"s":"text","num":12,)"
    uR"("t":true,"名字":"中","\u2028":"ls","\u2029x":"ps","1e3":"exp","a.b":"dotted",)"
    uR"("𠀀":"big","4294967294":"maxindex","4294967295":"notindex","\u2400":"ph"})";

const DocumentCase kDocuments[] = {
    {kQuirkyObject,
     {
         {u"da", V},
         {u"da.a.b[1]", V},
         {u"da.a.b[2].c", V},
         {u"da.a.b.length", V},
         {u"da.a.b[3]", V},
         {u"da.a.b[3].c", T},
         {u"da.a['b'][0]", V},
         {u"da.missing", V},
         {u"da.missing.x", T},
         {u"da.missing[0]", T},
         {u"da.missing['x']", T},
         // Selectors the engine reads its own way stay with it even below nothing.
         {u"da.missing[010]", F},
         {uR"(da.missing['\t'])", F},
         {u"da.missing.𠀀", F},
         {u"da.n", V},
         {u"da.n.x", T},
         {u"da.da", V},
         {u"da.da.x", V},
         {u"da.da.da", V},
         {u"da['first name']", V},
         {uR"(da['it\'s'])", V},
         {uR"(da['a\\b'])", V},
         {uR"(da['q\"'])", V},
         {uR"(da['q"'])", V},
         {uR"(da['line\nbreak'])", V},
         {uR"(da['cr\rx'])", V},
         {u"da['']", V},
         {u"da[0]", V},
         {u"da['0']", V},
         {u"da['01']", V},
         {u"da['007']", V},
         {u"da[8]", V},
         {u"da[01]", F},
         {u"da[007]", F},
         {u"da[010]", F},
         {u"da[00]", F},
         {u"da.__proto__", V},
         {u"da.__proto__.p", V},
         {u"da['__proto__']", V},
         {u"da.constructor", V},
         {u"da.toJSONString", V},
         {u"da.toString", V},
         {u"da.hasOwnProperty", V},
         {u"da.length", V},
         {u"da.s", V},
         {u"da.s.length", F},
         {u"da.s[0]", F},
         {u"da.num.x", F},
         {u"da.t.x", F},
         {u"da.名字", V},
         {u"da['名字']", V},
         {uR"(da['\u2028'])", V},
         {uR"(da['\u2029x'])", V},
         {u"da['\u2028']", F},
         {uR"(da['\t'])", F},
         {uR"(da['\x41'])", F},
         {uR"(da['\u0041'])", F},
         {uR"(da['\0'])", F},
         {uR"(da['\a'])", F},
         {u"da['1e3']", V},
         {u"da['a.b']", V},
         {u"da.a.b", V},
         {u"da[4294967294]", V},
         {u"da[4294967295]", F},
         {u"da[99999999999]", F},
         {u"da.𠀀", F},
         {u"da['𠀀']", V},
         {u"da['\u2400']", V},
     }},
    {uR"([1,[2,3],{"k":[]},null,"s"])",
     {
         {u"da[0]", V},
         {u"da[1][1]", V},
         {u"da[2].k", V},
         {u"da[2].k.length", V},
         {u"da[2]['k'][0]", V},
         {u"da[2].k[0].x", T},
         {u"da[3]", V},
         {u"da[3][0]", T},
         {u"da[4][0]", F},
         {u"da[5]", V},
         {u"da[5].x", T},
         {u"da['1']", V},
         {u"da.length", V},
         {u"da.push", V},
         {u"da.constructor", V},
     }},
    {uR"({"x":1})",
     {
         {u"da.__proto__", V},
         {u"da.__proto__.hasOwnProperty", V},
         {u"da.__proto__.__proto__", V},
         {u"da.__proto__.__proto__.x", T},
         {u"da.constructor.name", V},
     }},
    {u"null", {{u"da", V}, {u"da.x", T}, {u"da[0]", T}, {u"da['x']", T}}},
    {u"\"str\"", {{u"da", V}, {u"da.length", F}, {u"da[0]", F}}},
    {u"12.5", {{u"da", V}, {u"da.x", F}}},
    {u"{}", {{u"da.a.b.c", T}}},
};

TEST(PathResolver, AgreesWithEvaluation) {
  for (const DocumentCase& doc : kDocuments) {
    // A new engine for each document, so no global or prototype carries over from the one before.
    QJSEngine engine;
    Load(engine, FromView(doc.json));
    for (const PathCase& c : doc.paths) {
      const QString path = FromView(c.path);
      const Outcome got = CompareWithEvaluation(engine, path);
      // Without this a resolver that always fell back would pass, as a Fallback is compared with
      // nothing.
      EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.expected))
          << "outcome of " << path.toStdString();
    }
  }
}

TEST(PathResolver, DocumentChangedByScriptIsReadAsItIsNow) {
  QJSEngine engine;
  Load(engine, QStringLiteral(R"({"a":{"b":1}})"));
  EXPECT_EQ(ResolveFast(engine, u"da.a.b").value.toInt(), 1);
  // Replaces a value already resolved once, adds a member, and adds a property that da only
  // inherits. The next lookup must give 2, so the earlier 1 may not be remembered.
  engine.evaluate(QStringLiteral("da.a.b = 2; da.c = [5]; Object.prototype.inherited = 9"));
  EXPECT_EQ(ResolveFast(engine, u"da.a.b").value.toInt(), 2);
  EXPECT_EQ(CompareWithEvaluation(engine, FromView(u"da.c[0]")), Outcome::Value);
  EXPECT_EQ(CompareWithEvaluation(engine, FromView(u"da.inherited")), Outcome::Value);
  // The global still exists and now holds undefined, so da itself is a value and only da.a throws.
  engine.evaluate(QStringLiteral("da = undefined"));
  EXPECT_EQ(CompareWithEvaluation(engine, FromView(u"da")), Outcome::Value);
  EXPECT_EQ(CompareWithEvaluation(engine, FromView(u"da.a")), Outcome::Throws);
}

TEST(PathResolver, RootThatIsNotAGlobalPropertyGoesToTheEngine) {
  QJSEngine engine;
  // Undeclared: evaluation throws a ReferenceError, which is not ours to imitate.
  EXPECT_EQ(ResolveFast(engine, u"da").outcome, Outcome::Fallback);
  EXPECT_EQ(ResolveFast(engine, u"da.x").outcome, Outcome::Fallback);
  // Declared but undefined is a value.
  engine.evaluate(QStringLiteral("var da;"));
  // var makes da a property of the global object, which is what separates this case from the
  // undeclared one.
  EXPECT_EQ(CompareWithEvaluation(engine, FromView(u"da")), Outcome::Value);
  EXPECT_EQ(CompareWithEvaluation(engine, FromView(u"da.x")), Outcome::Throws);
}

TEST(PathResolver, OtherRootName) {
  QJSEngine engine;
  Load(engine, QStringLiteral(R"({"da":{"y":[3]}})"), QStringLiteral("doc"));
  const QString root = QStringLiteral("doc");
  EXPECT_EQ(CompareWithEvaluation(engine, FromView(u"doc.da.y[0]"), root), Outcome::Value);
  EXPECT_EQ(ResolveFast(engine, u"doc.da.y[0]", root).value.toInt(), 3);
  // Asked of ResolveFast directly, because CompareWithEvaluation expects a path that passes the
  // check for its root, and this one begins with another name.
  EXPECT_EQ(ResolveFast(engine, u"da.y", root).outcome, Outcome::Fallback);
}

TEST(PathResolver, ThrowingGetterIsLeftToTheEngine) {
  QJSEngine engine;
  engine.evaluate(QStringLiteral(
      "var da = {}; Object.defineProperty(da, 'x', {get: function () { throw new Error('no'); }});"
      "Object.defineProperty(da, 'y', {get: function () { return 4; }});"));
  // The getter throws a plain Error, so Throws, which stands for a TypeError, would be wrong. A
  // getter that returns normally, like y, still gives a Value.
  EXPECT_EQ(ResolveFast(engine, u"da.x").outcome, Outcome::Fallback);
  EXPECT_EQ(CompareWithEvaluation(engine, FromView(u"da.y")), Outcome::Value);
}

TEST(PathResolver, SwitchTurnsTheFastRouteOff) {
  QJSEngine engine;
  Load(engine, QStringLiteral(R"({"a":1})"));
  ASSERT_TRUE(FastPathEnabled());
  SetFastPathEnabled(false);
  // Kept in a variable so that the switch is on again before anything is checked.
  const Outcome off = ResolveFast(engine, u"da.a").outcome;
  SetFastPathEnabled(true);
  EXPECT_EQ(off, Outcome::Fallback);
  EXPECT_EQ(ResolveFast(engine, u"da.a").outcome, Outcome::Value);
}

}  // namespace
