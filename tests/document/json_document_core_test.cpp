/*
 * Loads texts into 类_json documents and checks what each load leaves behind: the root's kind, the
 * error report, the script host and the text written back. A load puts the parsed value in a new
 * host under the root name da, and the reading calls make their paths absolute from that root
 * before looking anything up. Copies share one host until a load gives one of them its own, so
 * host identity and lifetime are tested as well as values. The fast path setting belongs to no
 * document, so the test that turns it off turns it on again.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>

#include "document/json_document.h"
#include "document/path_resolver.h"
#include "support/texts.h"

// Loading, the host's lifecycle, paths and the safe forms of 类_json.

namespace {

// One text and the state its load must leave. A text that does not load leaves a null root, so its
// rootKind is 0.
struct LoadCase {
  std::u16string_view text;
  bool loaded;
  // The codes seen here are 0 for null, 1 for false, 2 for a number, 4 for an object, 5 for an
  // array and 6 for a text.
  int rootKind;  // GetKind of the root afterwards
};

// The result says whether there is a usable root, not whether the text was valid: null is valid
// JSON and still gives false. Script forms such as {a:1} or 'single', and a leading byte order
// mark, are refused.
TEST(JsonDocumentLoadTest, LoadsJsonWhoseRootIsNotNull) {
  const LoadCase cases[] = {
      {u"{}", true, 4},        {u"[]", true, 5},         {u"0", true, 2},
      {u"\"text\"", true, 6},  {u"false", true, 1},      {u" {\"a\":1} \r\n", true, 4},
      {u"null", false, 0},     {u"", false, 0},          {u"{a:1}", false, 0},
      {u"[1,]", false, 0},     {u"undefined", false, 0}, {u"(function(){})()", false, 0},
      {u"'single'", false, 0}, {u"\ufeff{}", false, 0},
  };
  for (const LoadCase& c : cases) {
    const QString text = FromView(c.text);
    SCOPED_TRACE(text.toStdString());
    类_json doc;
    ScriptErrorInfo error;
    EXPECT_EQ(doc.解析(text, &error), c.loaded);
    EXPECT_EQ(doc.GetKind(), c.rootKind);
    EXPECT_EQ(doc.Exists(), c.loaded);
    // A caller tells the text null from a broken one by Number alone: both return false, but null
    // reports 0 because nothing was wrong with its syntax.
    if (c.loaded || text == u"null") {
      EXPECT_EQ(error.Number, 0);
    } else {
      EXPECT_NE(error.Number, 0);
      EXPECT_EQ(error.Source, QStringLiteral("SyntaxError"));
      EXPECT_FALSE(error.Description.isEmpty());
      // Places count from 1, which leaves 0 free to mean that there was no error.
      EXPECT_GE(error.Line, 1);
      EXPECT_GE(error.Column, 1);
    }
  }
}

// Where an error must be reported and a piece of its description. Columns count UTF-16 units, not
// bytes: in the second line of the Chinese case two quotes, two characters, a comma and a space
// take columns 1 to 6, so the emoji is at 7, though its UTF-8 offset would give 11.
struct ErrorPlaceCase {
  std::u16string_view text;
  int line;
  int column;
  const char* says;
};

// The place is that of the first character that cannot be accepted. In {"a": [1, 2} this is the
// closing brace at column 12, where the open array still needs its bracket, so the message names
// the bracket.
TEST(JsonDocumentLoadTest, FailedLoadTellsWhereAndWhat) {
  const ErrorPlaceCase cases[] = {
      {u"{\r\n  \"a\": 1,\r\n  b: 2\r\n}", 3, 3, "member name"},
      {u"[\n\"\u4e2d\u6587\", \U0001F600]", 2, 7, "U+D83D"},
      {u"{\"a\": [1, 2}", 1, 12, "']'"},
      {u"", 1, 1, "no JSON value"},
      {u"[\"tab\there\"]", 1, 6, "Control character"},
  };
  for (const ErrorPlaceCase& c : cases) {
    const QString text = FromView(c.text);
    SCOPED_TRACE(text.toStdString());
    类_json doc;
    ScriptErrorInfo error;
    EXPECT_FALSE(doc.解析(text, &error));
    EXPECT_NE(error.Number, 0);
    EXPECT_EQ(error.Line, c.line);
    EXPECT_EQ(error.Column, c.column);
    EXPECT_TRUE(error.Description.contains(QString::fromUtf8(c.says)))
        << error.Description.toStdString();
    // Text holds the line the error is on.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The pattern tries \r\n first, as a lone \r would otherwise match and make an extra empty
    // line of each pair. The empty text splits into one empty line, which is what Text must hold
    // for it.
    EXPECT_EQ(error.Text, lines.value(c.line - 1));
  }
}

// The same error object serves a failing and then a succeeding load, so details left from the
// first would show up in the second. Callers may therefore reuse one without resetting it.
TEST(JsonDocumentLoadTest, ErrorInfoIsFilledOnlyWhenGivenAndClearedBySuccess) {
  类_json doc;
  ScriptErrorInfo error;
  ASSERT_FALSE(doc.解析(QStringLiteral("{oops}"), &error));
  ASSERT_NE(error.Number, 0);
  EXPECT_TRUE(doc.解析(QStringLiteral("[1]"), &error));
  EXPECT_EQ(error.Number, 0);
  EXPECT_TRUE(error.Description.isEmpty());
  EXPECT_EQ(error.Line, 0);
  EXPECT_FALSE(doc.解析(QStringLiteral("{oops}")));  // omitted: nothing to fill
}

// A load replaces the host instead of emptying the old one. Script variables and added members
// must not reach the new document, and the old host must stay as it was for anyone holding a
// reference.
TEST(JsonDocumentLoadTest, EveryLoadStartsAFreshHost) {
  类_json doc;
  ASSERT_TRUE(doc.解析(QStringLiteral("{\"a\":1}")));
  const ScriptHostRef first = doc.GetScriptObject();
  ASSERT_TRUE(doc.SetProperty(QStringLiteral("added"), QStringLiteral("x")));
  // A global variable set in the old host; finding it after the next load would mean the engine's
  // global object had been reused.
  first->EvalNone(QStringLiteral("var leftover = 1"));
  ASSERT_TRUE(doc.解析(QStringLiteral("{\"a\":2}")));
  EXPECT_NE(doc.GetScriptObject(), first);
  EXPECT_FALSE(doc.Exists(QStringLiteral("added")));
  EXPECT_EQ(doc.GetScriptObject()->EvalText(QStringLiteral("typeof leftover")),
            QStringLiteral("undefined"));
  EXPECT_EQ(doc.ToText(), QStringLiteral("{\"a\":2}"));
  // The old host still holds the old document for whoever kept it.
  EXPECT_EQ(first->EvalText(QStringLiteral("JSON.stringify(da)")),
            QStringLiteral("{\"a\":1,\"added\":\"x\"}"));
  // A failed load also leaves a fresh host with a null root.
  ASSERT_FALSE(doc.解析(QStringLiteral("nope")));
  // Even after a failure the document can be written out and its host has the helper functions, so
  // callers need no special case for it.
  EXPECT_EQ(doc.ToText(), QStringLiteral("null"));
  EXPECT_EQ(doc.GetScriptObject()->EvalText(QStringLiteral("typeof get__extend")),
            QStringLiteral("function"));
}

// The texts are already in the form JSON.stringify writes, without spaces and with 1e+21 spelled
// out with its sign, since ToText gives that form and would differ from any other spelling.
TEST(JsonDocumentLoadTest, TextComesBackExactly) {
  // Key order, numbers as keys, escapes, non-BMP characters, NUL, U+2028/2029 and
  // the document's own U+2400.
  const std::u16string_view texts[] = {
      u"{\"z\":1,\"a\":2,\"m\":{\"y\":[],\"b\":{}}}",
      u"{\"\u4e2d\u6587\":\"\u503c\",\"emoji\":\"\U0001F600\",\"pic\":\"a\u2400b\\\\c\"}",
      u"[\"\\u0000nul\",\"\\\"q\\\"\",\"\u2028\u2029\",\"\\n\\r\\t\"]",
      u"[1.5,-0.25,1e+21,123456789012,true,false,null]",
      // (the engine lists integer-like names first, so "2" leads here)
      u"{\"2\":0,\"__proto__\":{\"x\":1},\"toString\":\"t\",\"\":[]}",
  };
  for (const std::u16string_view t : texts) {
    const QString text = FromView(t);
    SCOPED_TRACE(text.toStdString());
    类_json doc;
    ASSERT_TRUE(doc.解析(text));
    EXPECT_EQ(doc.ToText(), text);
  }
  类_json doc;
  const QString withNul = QStringLiteral("[\"a\\u0000b\"]");
  ASSERT_TRUE(doc.解析(withNul));
  const QString value = doc.GetMemberText(0, QString(), false);
  // The escape turns into a real NUL between a and b, so the text has three characters; a
  // conversion that stopped at NUL would return just one.
  EXPECT_EQ(value.size(), 3);
  EXPECT_EQ(value[1], QChar(0));
}

// These texts try to close a quote or a parenthesis and go on with an assignment. Some are valid
// JSON strings and load as plain data, others are refused; in both cases the assignment must not
// take place.
TEST(JsonDocumentLoadTest, DocumentTextIsNeverRunAsScript) {
  const std::u16string_view texts[] = {
      u"\"x\"); evil = 1; (\"",     u"\"x\"; evil = 1; \"",          u"'); evil = 1; ('",
      u"[\"\\\"); evil = 1; //\"]", u"{\"a\":\"\u2028\"}; evil = 1", u"evil = 1",
      u"\"\\\\'); evil = 1; ('\"",
  };
  for (const std::u16string_view t : texts) {
    const QString text = FromView(t);
    SCOPED_TRACE(text.toStdString());
    类_json doc;
    const bool loaded = doc.解析(text);
    // In JavaScript typeof gives "undefined" for a name that was not declared instead of throwing,
    // so the check works on a host where evil does not exist.
    EXPECT_EQ(doc.GetScriptObject()->EvalText(QStringLiteral("typeof evil")),
              QStringLiteral("undefined"));
    if (loaded) {
      EXPECT_EQ(doc.ToText(), text.trimmed());
    }
  }
}

// JSON allows U+2028 and U+2029 unescaped inside strings, while older JavaScript string literals
// treat them as line ends. A load that pasted the text into a script could break here.
TEST(JsonDocumentLoadTest, RawLineSeparatorsInStringsLoad) {
  类_json doc;
  const QString text =
      QStringLiteral("{\"s\":\"a") + QChar(0x2028) + QChar(0x2029) + QStringLiteral("b\"}");
  ASSERT_TRUE(doc.解析(text));
  EXPECT_EQ(doc.取通用属性(QStringLiteral("s")),
            QStringLiteral("a") + QChar(0x2028) + QChar(0x2029) + QStringLiteral("b"));
}

// The limit is 1024 open brackets. One more has to be reported as an ordinary error, however long
// the text is, and must not exhaust the stack.
TEST(JsonDocumentLoadTest, DeepNestingFailsCleanlyOrLoads) {
  // As deep as the engine's JSON.parse goes: loads, and every reading still works.
  {
    类_json doc;
    const QString deep = QString(1024, u'[') + QStringLiteral("\"leaf\"") + QString(1024, u']');
    ASSERT_TRUE(doc.解析(deep));
    EXPECT_EQ(doc.ToText(), deep);
    QStringList values;
    EXPECT_EQ(doc.GetAllValues(values, QString(), true), 1);
    QString path = QStringLiteral("da");
    // The root is the first array, so 1023 steps lead to the 1024th and innermost one, whose
    // member 0 is the leaf.
    for (int i = 0; i < 1023; ++i) path += QStringLiteral("[0]");
    EXPECT_EQ(doc.GetKind(path), 5);
    EXPECT_EQ(doc.GetMemberText(0, path, false), QStringLiteral("leaf"));
  }
  for (const int depth : {1025, 10000, 100000, 1000000}) {
    SCOPED_TRACE(depth);
    // Whether the brackets are closed makes no difference: the load stops at the 1025th opening
    // bracket, long before it could see the end.
    for (const bool closed : {true, false}) {
      类_json doc;
      ScriptErrorInfo error;
      const QString text = QString(depth, u'[') + (closed ? QString(depth, u']') : QString());
      EXPECT_FALSE(doc.解析(text, &error));
      EXPECT_NE(error.Number, 0);
      EXPECT_TRUE(error.Description.contains(QStringLiteral("Nesting")));
      EXPECT_EQ(error.Line, 1);
      EXPECT_EQ(error.Column, 1025);
      EXPECT_EQ(doc.GetKind(), 0);
    }
  }
}

TEST(JsonDocumentLoadTest, ValuesBuiltDeeperThanJsonAllowsDoNotCrash) {
  // Mutations can stack documents deeper than a load can; reading them must fail
  // or answer, never bring the program down.
  类_json doc;
  const QString deep = QString(1000, u'[') + QString(1000, u']');
  ASSERT_TRUE(doc.SetPropertyObject(QStringLiteral("a"), deep));
  // The 999 steps lead from the outermost array of a to its innermost. Putting 1000 arrays in that
  // place makes 999 + 1000 = 1999 nested ones, well past the 1024 a load accepts, although each
  // text given is within the limit.
  QString inner = QStringLiteral("a");
  for (int i = 0; i < 999; ++i) inner += QStringLiteral("[0]");
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(doc.SetPropertyObject(inner, deep));
  }
  // The fast path and the engine must agree on what is too deep, so the same answers are expected
  // with the setting on and off.
  for (const bool fast : {true, false}) {
    SetFastPathEnabled(fast);
    SCOPED_TRACE(fast);
    // Too deep for the engine's own guards: these fail rather than overflow.
    EXPECT_EQ(doc.ToText(), QString());
    EXPECT_EQ(doc.取通用属性(QStringLiteral("a"), false), QString());
    EXPECT_EQ(doc.取通用属性(QStringLiteral("a"), true), QString());
    EXPECT_EQ(doc.GetNumber(QStringLiteral("a")), 0);
    EXPECT_EQ(doc.GetScriptObject()->EvalText(QStringLiteral("da.a")), QString());
    EXPECT_EQ(doc.GetObject(QStringLiteral("a")).GetKind(), 0);
    QStringList values;
    doc.GetAllValues(values, QString(), true);
    // Answers that need no deep walk still come.
    EXPECT_EQ(doc.GetKind(QStringLiteral("a")), 5);
    EXPECT_EQ(doc.GetCount(QStringLiteral("a")), 1);
    // The value at inner is 1000 nested arrays with nothing in the innermost. JavaScript converts
    // nested empty arrays to an empty text, so empty is also the result of a conversion that
    // succeeds.
    EXPECT_EQ(doc.GetMemberText(0, inner, false), QString());
  }
  SetFastPathEnabled(true);
  // As deep as text conversion allows still converts.
  类_json ok;
  ASSERT_TRUE(ok.SetPropertyObject(
      QStringLiteral("a"), QString(1024, u'[') + QStringLiteral("7") + QString(1024, u']')));
  // JavaScript converts an array of one element to the text of that element, so 7 inside 1024
  // arrays still reads as "7", and as the number 7.
  EXPECT_EQ(ok.取通用属性(QStringLiteral("a"), false), QStringLiteral("7"));
  EXPECT_EQ(ok.GetNumber(QStringLiteral("a")), 7);
}

// The path given, the path it is rewritten to, and whether a value other than null is there. The
// rewriting takes place even when the answer is false.
struct ResolveCase {
  const char* path;
  const char* resolved;
  bool names;
};

// A path that starts with the root name is tried as it stands and kept if it finds a value;
// otherwise it is taken as relative. So da.data stays, da.missing becomes da.da.missing, and data
// is a member because the root name must match as a whole word.
TEST(JsonDocumentPathTest, ResolvePathMakesRelativePathsAbsolute) {
  const ResolveCase cases[] = {
      {"", "da", true},
      {"value[0].name", "da.value[0].name", true},
      {"[0]", "da[0]", false},
      {"data", "da.data", true},
      {"da.data", "da.data", true},
      {"da.x", "da.da.x", false},  // null: taken as relative
      {"x", "da.x", false},
      {"da.missing", "da.da.missing", false},
      {"da", "da", true},
      {"first name", "da.first name", false},
      {"['first name']", "da['first name']", true},
      {"da['first name']", "da['first name']", true},
      {"value[0]['name']", "da.value[0]['name']", true},
      {"value[00]", "da.value[00]", false},  // the engine takes no octal literals
      {"value.0", "da.value.0", false},
  };
  类_json doc;
  ASSERT_TRUE(doc.解析(
      QStringLiteral("{\"value\":[{\"name\":\"n\"}],\"data\":1,\"x\":null,\"first name\":0}")));
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.path);
    QString path = QString::fromUtf8(c.path);
    // ResolvePath rewrites its argument in place, so each case needs a fresh copy.
    EXPECT_EQ(doc.ResolvePath(path), c.names);
    EXPECT_EQ(path, QString::fromUtf8(c.resolved));
    const QString original = QString::fromUtf8(c.path);
    EXPECT_EQ(doc.Exists(original), c.names);
    EXPECT_EQ(original, QString::fromUtf8(c.path));
  }
}

// With a member also called da, the bare name still means the root. A longer path falls back to
// the member when the root has no such value: da.k finds no k in the root and ends at da.da.k.
TEST(JsonDocumentPathTest, RootMemberNamedDaShadowsNothing) {
  类_json doc;
  ASSERT_TRUE(doc.解析(QStringLiteral("{\"da\":{\"x\":null,\"k\":1}}")));
  QString path = QStringLiteral("da");
  EXPECT_TRUE(doc.ResolvePath(path));
  EXPECT_EQ(path, QStringLiteral("da"));  // the whole document
  path = QStringLiteral("da.x");
  EXPECT_FALSE(doc.ResolvePath(path));
  EXPECT_EQ(path, QStringLiteral("da.da.x"));
  EXPECT_EQ(doc.GetKind(QStringLiteral("da.x")),
            0);  // da.da.x: missing... of a member that holds null
  EXPECT_EQ(doc.GetKind(QStringLiteral("da.k")), 2);  // da.da.k via relative
}

// An empty path becomes the root name, but the answer is false because the root is null after the
// failure.
TEST(JsonDocumentPathTest, AfterAFailedLoadNothingResolves) {
  类_json doc;
  ASSERT_FALSE(doc.解析(QStringLiteral("{")));
  QString path;
  EXPECT_FALSE(doc.ResolvePath(path));
  EXPECT_EQ(path, QStringLiteral("da"));
}

// A path of the wrong form is refused before any script is built from it, and each call then gives
// its own empty answer. GetKind returns -1 here, which keeps a malformed path apart from 0 for
// null or missing.
TEST(JsonDocumentPathTest, PathsFailingTheCheckNeverReachTheEngine) {
  const char* paths[] = {
      "first name",  "x; evil = 1", "x']; evil = 1; da['",
      "x-1",         "[-1]",        "1abc",
      "da .x",       "x\n",         "['a'b']",
      "x(evil = 1)", "x[evil = 1]", "da['\n']",
  };
  类_json doc;
  // The document holds x and a member called first name, so the refusals come from how the paths
  // are written and not from missing values.
  ASSERT_TRUE(doc.解析(QStringLiteral("{\"x\":[1,2],\"first name\":\"n\"}")));
  QStringList seen;
  // Set after the load, so that the scripts of the load itself are not recorded.
  doc.GetScriptObject()->SetObserver([&](const QString& script) { seen << script; });
  for (const char* p : paths) {
    const QString path = QString::fromUtf8(p);
    SCOPED_TRACE(p);
    QString copy = path;
    // The entry already in the list shows that a refused call still empties the caller's list.
    QStringList list{QStringLiteral("kept")};
    EXPECT_FALSE(doc.ResolvePath(copy));
    EXPECT_FALSE(doc.Exists(path));
    EXPECT_EQ(doc.GetKind(path), -1);
    EXPECT_EQ(doc.取通用属性(path, true), QString());
    EXPECT_EQ(doc.取通用属性(path, false), QString());
    EXPECT_EQ(doc.GetMemberNames(list, path), 0);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(doc.GetCount(path), 0);
    EXPECT_EQ(doc.GetObject(path).GetKind(), 0);
    EXPECT_EQ(doc.GetMember(0, path).GetKind(), 0);
    EXPECT_EQ(doc.GetMemberText(0, path, true), QString());
    EXPECT_EQ(doc.GetNumber(path), 0);
    EXPECT_EQ(doc.GetJsonText(path), QString());
    list = QStringList{QStringLiteral("kept")};
    EXPECT_EQ(doc.GetAllValues(list, path, true), 0);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(doc.SetProperty(path, QStringLiteral("v")));
    EXPECT_FALSE(doc.SetProperty(path, QStringLiteral("{}"), true));
    EXPECT_FALSE(doc.SetPropertyObject(path, QStringLiteral("1")));
    EXPECT_FALSE(doc.AddMember(QStringLiteral("v"), path));
    EXPECT_FALSE(doc.SetMember(0, path, QStringLiteral("v")));
    EXPECT_FALSE(doc.RemoveMember(0, path));
    EXPECT_FALSE(doc.DeleteProperty(path));
    EXPECT_FALSE(doc.SetNumber(path, 1));
  }
  // Checked before ToText, so that nothing ToText may run is counted against the paths.
  EXPECT_TRUE(seen.isEmpty()) << seen.join(u'\n').toStdString();
  EXPECT_EQ(doc.ToText(), QStringLiteral("{\"x\":[1,2],\"first name\":\"n\"}"));
}

TEST(JsonDocumentCopyTest, CopySharesTheHostAndOutlivesTheOriginal) {
  auto original = std::make_unique<类_json>();
  ASSERT_TRUE(original->解析(QStringLiteral("{\"a\":[1,2]}")));
  类_json copy(*original);
  EXPECT_EQ(copy.GetScriptObject(), original->GetScriptObject());
  ASSERT_TRUE(original->SetNumber(QStringLiteral("b"), 3));
  EXPECT_EQ(copy.GetNumber(QStringLiteral("b")), 3);  // the same document
  // A weak reference, as a strong one would keep the host alive and make the last check fail.
  std::weak_ptr<ScriptHost> host = copy.GetScriptObject();
  original.reset();
  EXPECT_EQ(copy.ToText(), QStringLiteral("{\"a\":[1,2],\"b\":3}"));
  类_json assigned;
  assigned = copy;
  EXPECT_EQ(assigned.GetCount(QStringLiteral("a")), 2);
  // A load gives only the object that runs it a host of its own.
  ASSERT_TRUE(assigned.解析(QStringLiteral("[]")));
  EXPECT_EQ(copy.GetCount(QStringLiteral("a")), 2);
  EXPECT_FALSE(host.expired());
  {
    // Now copy and last hold the old host. The assignment leaves last as its one owner, and the
    // end of the block must free it.
    auto last = std::make_unique<类_json>(copy);
    copy = assigned;  // copy lets go of the old host; last still holds it
    EXPECT_FALSE(host.expired());
    EXPECT_EQ(last->GetCount(QStringLiteral("a")), 2);
  }
  EXPECT_TRUE(host.expired());
}

TEST(JsonDocumentCoreTest, NewAndClearedDocumentsHoldAnEmptyObject) {
  类_json doc;
  EXPECT_EQ(doc.ToText(), QStringLiteral("{}"));
  EXPECT_EQ(doc.GetKind(), 4);
  EXPECT_EQ(doc.RootName(), QStringLiteral("da"));
  ASSERT_TRUE(doc.解析(QStringLiteral("[1,2,3]")));
  // Clear gives an empty object whatever the root was before, here an array.
  EXPECT_TRUE(doc.Clear());
  EXPECT_EQ(doc.GetKind(), 4);
  EXPECT_EQ(doc.ToText(), QStringLiteral("{}"));
  ScriptHostRef host = doc.GetScriptObject();
  ASSERT_TRUE(host);
  // Joining the two types checks both globals at once: the first must be a string and the second
  // an object, even after Clear.
  EXPECT_EQ(host->EvalText(QStringLiteral("typeof str_Code + typeof str_reg")),
            QStringLiteral("stringobject"));
}

}  // namespace
