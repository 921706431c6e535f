/*
 * Runs the writing calls of 类_json and compares both the returned value and the document
 * afterwards, so that a call which changes too much is caught as well as one that does nothing. A
 * value goes in either as plain text, kept character for character, or as JSON, which is parsed
 * and refused if malformed. Stored values are then read back through several calls. Two tests do
 * all this with the fast path on and off, and turn it on again at the end because the setting
 * belongs to no document.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>
#include <QStringList>
#include <cmath>
#include <limits>

#include "document/json_document.h"
#include "document/path_resolver.h"

// The writing operations of 类_json, and what a caller's values become.

namespace {

// Has a text, an array, a nested object and a null for the operations to work on. It is written
// without spaces, as ToText writes, so an unchanged document can be compared with it directly.
const char kStart[] =
    "{\"name\":\"n\",\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}";

// Each case starts from kStart, runs one operation and checks its result and
// the whole document afterwards.
struct MutationCase {
  const char* what;
  // A plain function without state, so the same case can run on a new document for each setting of
  // the fast path.
  bool (*run)(类_json&);
  bool result;
  const char* after;  // nullptr: unchanged
};

// Without the third argument the value is stored as text, whatever it looks like.
bool SetText(类_json& d) { return d.SetProperty("name", "new"); }
bool SetTextEmpty(类_json& d) { return d.SetProperty("name", ""); }
bool SetTextNewMember(类_json& d) { return d.SetProperty("added", "v"); }
// Just the last step of a path may be created. Here no is missing, so there is nothing to put such
// into.
bool SetTextMissingParent(类_json& d) { return d.SetProperty("no.such", "v"); }
// With true the value is parsed and merged into what is there, level by level: a is overwritten,
// while b keeps c and gains d.
bool MergeIntoObject(类_json& d) {
  return d.SetProperty("obj", "{\"a\":\"y\",\"b\":{\"d\":2}}", true);
}
// An empty value merges nothing and still succeeds if the member exists; the same call on a
// missing member fails and does not create it.
bool MergeEmptyIntoObject(类_json& d) { return d.SetProperty("obj", "", true); }
bool MergeMissing(类_json& d) { return d.SetProperty("fresh", "{\"k\":[1]}", true); }
bool MergeEmptyMissing(类_json& d) { return d.SetProperty("fresh", "", true); }
bool MergeNotJson(类_json& d) { return d.SetProperty("obj", "{a:1}", true); }
// A text cannot be merged into, so the array takes its place. A null is replaced in the same way.
bool MergeOverText(类_json& d) { return d.SetProperty("name", "[1]", true); }
bool MergeIntoNull(类_json& d) { return d.SetProperty("nul", "{\"z\":1}", true); }
// Replaces the value as a whole, unlike the merge above: nothing of the old object is left.
bool SetObject(类_json& d) { return d.SetPropertyObject("obj", "[false]"); }
// The result tells whether the value was stored, so storing false must still return true.
bool SetObjectFalse(类_json& d) { return d.SetPropertyObject("name", "false"); }
// A name that script code knows but JSON does not, so it is refused and obj stays.
bool SetObjectNotJson(类_json& d) { return d.SetPropertyObject("obj", "undefined"); }
// An empty path means the root, which may be replaced by any JSON value, even one of another kind.
bool SetObjectRoot(类_json& d) { return d.SetPropertyObject("", "[1]"); }
// The third argument makes the value JSON, so 4 is added as a number and not as "4".
bool AddToArray(类_json& d) { return d.AddMember("4", "arr", true); }
// The fourth argument puts the new element first and moves the others up by one.
bool AddAtStart(类_json& d) { return d.AddMember("zero", "arr", false, true); }
// A member that is not an array is replaced by a new array holding just the added value.
bool AddOverText(类_json& d) { return d.AddMember("{\"k\":1}", "name", true); }
// The value is refused before name is touched, so the old text is not lost to an empty array.
bool AddNotJson(类_json& d) { return d.AddMember("{k:1}", "name", true); }
// A missing list is created by the first addition.
bool AddToMissing(类_json& d) { return d.AddMember("t", "list"); }
bool SetElement(类_json& d) { return d.SetMember(1, "arr", "two"); }
// Index 5 in an array of three makes its length 6. Places 3 and 4 were not set, and JSON writes
// such gaps as null, so the text ends in three nulls.
bool SetElementJson(类_json& d) { return d.SetMember(5, "arr", "null", true); }
bool SetElementZero(类_json& d) { return d.SetMember(0, "arr", "0", true); }
// On an object the index is used as a name, "0". The engine lists integer-like names first, so it
// appears before a.
bool SetMemberOfObject(类_json& d) { return d.SetMember(0, "obj", "zero"); }
bool SetMemberNotJson(类_json& d) { return d.SetMember(0, "arr", "[", true); }
bool Remove(类_json& d) { return d.RemoveMember(1, "arr"); }
// Removing beyond the end counts as success with nothing to do; an object, however, has no
// elements to remove and gives false.
bool RemovePastEnd(类_json& d) { return d.RemoveMember(7, "arr"); }
bool RemoveFromObject(类_json& d) { return d.RemoveMember(0, "obj"); }
bool Delete(类_json& d) { return d.DeleteProperty("obj.b"); }
// As with JavaScript's delete, a member that is not there counts as deleted.
bool DeleteMissing(类_json& d) { return d.DeleteProperty("nothing"); }
// The root can be replaced but not deleted, as a document must have one.
bool DeleteRoot(类_json& d) { return d.DeleteProperty(""); }
bool Number(类_json& d) { return d.SetNumber("arr[0]", -2.5); }
// Zero is false in a script condition, so this shows that success is not judged by the stored
// value. The old text gives way to a number.
bool NumberZero(类_json& d) { return d.SetNumber("name", 0); }
bool NumberRoot(类_json& d) { return d.SetNumber("", 7); }
bool NumberMissingParent(类_json& d) { return d.SetNumber("no.such", 1); }

// The whole text is compared after each case, so a failing call is also shown to leave no partial
// change.
TEST(JsonDocumentMutationTest, EachOperationChangesWhatItNames) {
  const MutationCase cases[] = {
      {"set text", SetText, true,
       "{\"name\":\"new\",\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"set empty text", SetTextEmpty, true,
       "{\"name\":\"\",\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"set new member", SetTextNewMember, true,
       "{\"name\":\"n\",\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null,"
       "\"added\":\"v\"}"},
      {"missing parent", SetTextMissingParent, false, nullptr},
      {"merge", MergeIntoObject, true,
       "{\"name\":\"n\",\"arr\":[1,2,3],\"obj\":{\"a\":\"y\",\"b\":{\"c\":1,\"d\":2}},\"nul\":"
       "null}"},
      {"merge empty", MergeEmptyIntoObject, true, nullptr},
      {"merge missing", MergeMissing, true,
       "{\"name\":\"n\",\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null,"
       "\"fresh\":{\"k\":[1]}}"},
      {"merge empty missing", MergeEmptyMissing, false, nullptr},
      {"merge not json", MergeNotJson, false, nullptr},
      {"merge over text", MergeOverText, true,
       "{\"name\":[1],\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"merge into null", MergeIntoNull, true,
       "{\"name\":\"n\",\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":{\"z\":1}}"},
      {"set object", SetObject, true,
       "{\"name\":\"n\",\"arr\":[1,2,3],\"obj\":[false],\"nul\":null}"},
      {"set object false", SetObjectFalse, true,
       "{\"name\":false,\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"set object not json", SetObjectNotJson, false, nullptr},
      {"set object root", SetObjectRoot, true, "[1]"},
      {"add", AddToArray, true,
       "{\"name\":\"n\",\"arr\":[1,2,3,4],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"add at start", AddAtStart, true,
       "{\"name\":\"n\",\"arr\":[\"zero\",1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":"
       "null}"},
      {"add over text", AddOverText, true,
       "{\"name\":[{\"k\":1}],\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"add not json", AddNotJson, false, nullptr},
      {"add to missing", AddToMissing, true,
       "{\"name\":\"n\",\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null,"
       "\"list\":[\"t\"]}"},
      {"set element", SetElement, true,
       "{\"name\":\"n\",\"arr\":[1,\"two\",3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"set element past end", SetElementJson, true,
       "{\"name\":\"n\",\"arr\":[1,2,3,null,null,null],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},"
       "\"nul\":null}"},
      {"set element to 0", SetElementZero, true,
       "{\"name\":\"n\",\"arr\":[0,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"set member 0 of object", SetMemberOfObject, true,
       "{\"name\":\"n\",\"arr\":[1,2,3],\"obj\":{\"0\":\"zero\",\"a\":\"x\",\"b\":{\"c\":1}},"
       "\"nul\":null}"},
      {"set member not json", SetMemberNotJson, false, nullptr},
      {"remove", Remove, true,
       "{\"name\":\"n\",\"arr\":[1,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"remove past end", RemovePastEnd, true, nullptr},
      {"remove from object", RemoveFromObject, false, nullptr},
      {"delete", Delete, true,
       "{\"name\":\"n\",\"arr\":[1,2,3],\"obj\":{\"a\":\"x\"},\"nul\":null}"},
      {"delete missing", DeleteMissing, true, nullptr},
      {"delete root", DeleteRoot, false, nullptr},
      {"number", Number, true,
       "{\"name\":\"n\",\"arr\":[-2.5,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"number zero", NumberZero, true,
       "{\"name\":0,\"arr\":[1,2,3],\"obj\":{\"a\":\"x\",\"b\":{\"c\":1}},\"nul\":null}"},
      {"number root", NumberRoot, true, "7"},
      {"number missing parent", NumberMissingParent, false, nullptr},
  };
  for (const bool fast : {true, false}) {
    SetFastPathEnabled(fast);
    for (const MutationCase& c : cases) {
      SCOPED_TRACE(c.what);
      类_json doc;
      // A new document for each case keeps the cases independent of their order.
      ASSERT_TRUE(doc.解析(QString::fromUtf8(kStart)));
      EXPECT_EQ(c.run(doc), c.result);
      // Without an expected text the document must still equal kStart, whether the call failed or
      // had nothing to do.
      EXPECT_EQ(doc.ToText(), QString::fromUtf8(c.after ? c.after : kStart));
    }
  }
  SetFastPathEnabled(true);
}

// The numbers include the smallest and largest a double can hold and some without a short decimal
// form, so any rounding on the way in or out would show.
TEST(JsonDocumentMutationTest, NumbersReadBackAsTheSameValue) {
  const double numbers[] = {
      0.1,     -0.0, 1e21, 1e-7, 123456789.123456789, 5e-324, std::numeric_limits<double>::max(),
      -1.0 / 3};
  类_json doc;
  for (const double n : numbers) {
    ASSERT_TRUE(doc.SetNumber(QStringLiteral("n"), n));
    EXPECT_EQ(doc.GetNumber(QStringLiteral("n")), n);
    // -0.0 equals 0.0 in a comparison, so the sign has to be checked by itself.
    EXPECT_EQ(std::signbit(doc.GetNumber(QStringLiteral("n"))), std::signbit(n));
  }
  // Not finite: stored as such, written out by JSON as null.
  ASSERT_TRUE(doc.SetNumber(QStringLiteral("inf"), std::numeric_limits<double>::infinity()));
  EXPECT_EQ(doc.GetNumber(QStringLiteral("inf")), std::numeric_limits<double>::infinity());
  ASSERT_TRUE(doc.SetNumber(QStringLiteral("nan"), std::nan("")));
  // NaN is not equal even to itself, so its kind is checked in place of its value: it is still a
  // number in the document, though JSON has no way to write it.
  EXPECT_EQ(doc.GetKind(QStringLiteral("nan")), 2);
  EXPECT_EQ(doc.GetJsonText(QStringLiteral("nan")), QStringLiteral("null"));
}

// Checked by a parser other than the engine's; wrapped, as it takes no scalar at the top.
bool IsValidJson(const QString& text) {
  QJsonParseError error;
  QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &error);
  return error.error == QJsonParseError::NoError;
}

// Texts with backslashes, quotes, the picture of NUL (U+2400), line and
// paragraph separators, a NUL and a non-BMP character.
const QString& Awkward() {
  static const QString text = QStringLiteral("C:\\dir\\n \"q\" 'a' \\u0041 ") + QChar(0x2400) +
                              QChar(0x2028) + QChar(0x2029) + QChar(0) + QStringLiteral("\r\n") +
                              QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("\\");
  return text;
}

// The text goes in through three writing calls and must come back unchanged through the plain
// readings, through a second load and through documents made from single values.
TEST(JsonDocumentMutationTest, StoredTextReadsBackExactlyEverywhere) {
  for (const bool fast : {true, false}) {
    SetFastPathEnabled(fast);
    SCOPED_TRACE(fast);
    类_json doc;
    ASSERT_TRUE(doc.SetProperty(QStringLiteral("name"), Awkward()));
    ASSERT_TRUE(doc.AddMember(Awkward(), QStringLiteral("list")));
    // The list has one element at this point, so index 1 is just past its end and the call
    // appends.
    ASSERT_TRUE(doc.SetMember(1, QStringLiteral("list"), Awkward()));

    EXPECT_EQ(doc.取通用属性(QStringLiteral("name")), Awkward());
    EXPECT_EQ(doc.GetMemberText(0, QStringLiteral("list")), Awkward());
    EXPECT_EQ(doc.GetMemberText(1, QStringLiteral("list")), Awkward());
    QStringList values;
    // The three values are name and the two elements of list; the list itself is not counted.
    EXPECT_EQ(doc.GetAllValues(values, QString(), true), 3);
    EXPECT_EQ(values, (QStringList{Awkward(), Awkward(), Awkward()}));

    // JSON forms are valid JSON that hold the same text.
    const QString jsonForms[] = {doc.ToText(), doc.GetJsonText(QStringLiteral("name")),
                                 doc.取通用属性(QStringLiteral("name"), true),
                                 doc.GetMemberText(0, QStringLiteral("list"), true)};
    for (const QString& json : jsonForms) {
      EXPECT_TRUE(IsValidJson(json)) << json.toStdString();
    }
    类_json reloaded;
    // A full round trip: the JSON written out must lead another document to the same text.
    ASSERT_TRUE(reloaded.解析(doc.ToText()));
    EXPECT_EQ(reloaded.取通用属性(QStringLiteral("name")), Awkward());
    // A text can be the root of a document of its own, and reading without a path then returns it.
    const 类_json object = doc.GetObject(QStringLiteral("name"));
    EXPECT_EQ(object.GetKind(), 6);
    EXPECT_EQ(object.取通用属性(), Awkward());
    EXPECT_EQ(doc.GetMember(1, QStringLiteral("list")).取通用属性(), Awkward());
  }
  SetFastPathEnabled(true);
}

// U+2400 is the visible picture of NUL, not NUL itself. One that is already in the document has to
// come back as it is, and the escaped pair of backslashes has to read as a single one.
TEST(JsonDocumentMutationTest, DocumentsOwnControlPicturesAreKept) {
  类_json doc;
  const QString text = QStringLiteral("{\"s\":\"a") + QChar(0x2400) + QStringLiteral("b\\\\c\"}");
  ASSERT_TRUE(doc.解析(text));
  EXPECT_EQ(doc.取通用属性(QStringLiteral("s")),
            QStringLiteral("a") + QChar(0x2400) + QStringLiteral("b\\c"));
  EXPECT_EQ(doc.ToText(), text);
  QStringList values;
  doc.GetAllValues(values);
  EXPECT_EQ(values, QStringList{QStringLiteral("a") + QChar(0x2400) + QStringLiteral("b\\c")});
}

// Each value tries to end a quoted text or a call and go on with an assignment, so it would run if
// it were placed in a script's source.
TEST(JsonDocumentMutationTest, ValuesAreNeverRunAsScript) {
  const QString values[] = {
      QStringLiteral("'); evil = 1; ('"),
      QStringLiteral("\"); evil = 1; (\""),
      QStringLiteral("\\'); evil = 1; //"),
      QStringLiteral("x") + QChar(0x2028) + QStringLiteral("evil = 1"),
      QStringLiteral("x\nevil = 1"),
      QStringLiteral("1); evil = (1"),
      QStringLiteral("[1]); evil = ([1]"),
  };
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    类_json doc;
    QStringList seen;
    // Records the scripts this host runs, so the test can show that values travel beside the
    // script text and not inside it.
    doc.GetScriptObject()->SetObserver([&](const QString& script) { seen << script; });
    doc.SetProperty(QStringLiteral("a"), value);
    EXPECT_EQ(doc.取通用属性(QStringLiteral("a")), value);
    // None of the values is JSON, so the calls that take JSON have nothing valid to store. Their
    // results are not checked; what matters is the scripts they run.
    doc.SetProperty(QStringLiteral("b"), value, true);
    doc.SetPropertyObject(QStringLiteral("c"), value);
    doc.AddMember(value, QStringLiteral("d"));
    doc.AddMember(value, QStringLiteral("e"), true, true);
    doc.SetMember(0, QStringLiteral("d"), value, true);
    // The values never appear in a script text at all.
    EXPECT_FALSE(seen.join(u'\n').contains(QStringLiteral("evil")))
        << seen.join(u'\n').toStdString();
    EXPECT_EQ(doc.GetScriptObject()->EvalText(QStringLiteral("typeof evil")),
              QStringLiteral("undefined"));
  }
}

// The final 0 follows the last comma, so the list has 100000 texts and one number, 100001
// elements. The text is compact, so GetJsonText must return it unchanged.
TEST(JsonDocumentMutationTest, LargeValuesAreStoredWhole) {
  类_json doc;
  QString big = QStringLiteral("[");
  for (int i = 0; i < 100000; ++i) big += QStringLiteral("\"item %1\",").arg(i);
  big += QStringLiteral("0]");
  ASSERT_TRUE(doc.SetPropertyObject(QStringLiteral("list"), big));
  EXPECT_EQ(doc.GetCount(QStringLiteral("list")), 100001);
  EXPECT_EQ(doc.GetJsonText(QStringLiteral("list")), big);
  // The same characters stored as one long text, which must not be parsed as a list.
  ASSERT_TRUE(doc.SetProperty(QStringLiteral("text"), big));
  EXPECT_EQ(doc.取通用属性(QStringLiteral("text")), big);
}

// The value holds raw separators next to escaped quotes and backslashes and goes in through the
// three calls that take JSON. It is written as the engine writes it, so each reading must match it
// exactly.
TEST(JsonDocumentMutationTest, JsonValuesHoldingSeparatorsLoad) {
  类_json doc;
  const QString value = QStringLiteral("{\"s\":\"a") + QChar(0x2028) +
                        QStringLiteral("\\\"'\\\\b") + QChar(0x2029) + QStringLiteral("\"}");
  ASSERT_TRUE(doc.SetPropertyObject(QStringLiteral("v"), value));
  EXPECT_EQ(doc.GetJsonText(QStringLiteral("v")), value);
  ASSERT_TRUE(doc.SetProperty(QStringLiteral("w"), value, true));
  EXPECT_EQ(doc.GetJsonText(QStringLiteral("w")), value);
  ASSERT_TRUE(doc.AddMember(value, QStringLiteral("x"), true));
  EXPECT_EQ(doc.GetMemberText(0, QStringLiteral("x"), true), value);
}

// Tested in both directions: what the copy writes the original reads, and what the original
// deletes is gone from the copy.
TEST(JsonDocumentMutationTest, CopiesWriteTheSameDocument) {
  类_json doc;
  类_json copy(doc);
  ASSERT_TRUE(copy.SetProperty(QStringLiteral("x"), QStringLiteral("1")));
  EXPECT_EQ(doc.取通用属性(QStringLiteral("x")), QStringLiteral("1"));
  ASSERT_TRUE(doc.DeleteProperty(QStringLiteral("x")));
  EXPECT_FALSE(copy.Exists(QStringLiteral("x")));
}

}  // namespace
