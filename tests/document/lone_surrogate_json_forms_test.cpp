#include <gtest/gtest.h>

#include <QJSEngine>
#include <QString>

#include "document/json_document.h"
#include "document/path_resolver.h"
#include "document/root_name.h"

// A lone surrogate (from "\ud800" in a loaded text) in every JSON form of
// 类_json: it must come out as its escape, so that the text stays valid JSON
// through UTF-8 and reads back to the same value. Both routes.

namespace {

const char kDocument[] =
    "{\"high\":\"\\ud800\",\"low\":\"\\udc00x\",\"pair\":\"\\ud83d\\ude00\","
    "\"arr\":[\"\\ud800\",\"\\udc00x\",\"\\ud83d\\ude00\"],\"\\udfffkey\":1}";

// The same document as each JSON form must write it.
const char kEscapedText[] =
    "{\"high\":\"\\ud800\",\"low\":\"\\udc00x\",\"pair\":\"\xF0\x9F\x98\x80\","
    "\"arr\":[\"\\ud800\",\"\\udc00x\",\"\xF0\x9F\x98\x80\"],\"\\udfffkey\":1}";

const QString kHigh = QString(QChar(0xD800));
const QString kLowX = QString(QChar(0xDC00)) + u'x';
const QString kPair = QString::fromUtf8("\xF0\x9F\x98\x80");

class LoneSurrogateJsonFormsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SetFastPathEnabled(GetParam());
    ASSERT_TRUE(doc_.解析(QString::fromUtf8(kDocument)));
  }
  void TearDown() override { SetFastPathEnabled(true); }

  // The engine's own JSON.stringify of a value, bare surrogates and all: two
  // values are the same exactly when these texts are.
  QString RawStringify(const QString& expression) {
    return doc_.GetScriptObject()->EvalText(QStringLiteral("JSON.stringify(") + expression + u')');
  }

  // JSON.parse of text in an engine of its own, then JSON.stringify again; the
  // empty text when JSON.parse refuses it.
  static QString ReadBack(const QString& text) {
    QJSEngine engine;
    engine.globalObject().setProperty(QStringLiteral("text"), text);
    const QJSValue result = engine.evaluate(QStringLiteral("JSON.stringify(JSON.parse(text))"));
    return result.isError() ? QString() : result.toString();
  }

  // What every JSON form must be: the expected text, unchanged through UTF-8
  // (no bare surrogate), and JSON that reads back to the value it was made from.
  void ExpectJsonForm(const QString& form, const char* expected, const QString& rawStringify) {
    EXPECT_EQ(form, QString::fromUtf8(expected));
    EXPECT_EQ(QString::fromUtf8(form.toUtf8()), form);
    EXPECT_EQ(ReadBack(form), rawStringify);
  }

  类_json doc_;
};

INSTANTIATE_TEST_SUITE_P(BothRoutes, LoneSurrogateJsonFormsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Native" : "Evaluated"; });

struct FormCase {
  const char* path;
  const char* json;
};

TEST_P(LoneSurrogateJsonFormsTest, EveryJsonFormEscapesLoneSurrogates) {
  const FormCase cases[] = {
      {"high", "\"\\ud800\""},
      {"low", "\"\\udc00x\""},
      {"pair", "\"\xF0\x9F\x98\x80\""},
      {"arr", "[\"\\ud800\",\"\\udc00x\",\"\xF0\x9F\x98\x80\"]"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.path);
    const QString path = QString::fromUtf8(c.path);
    const QString raw = RawStringify(QStringLiteral("da.") + path);
    ExpectJsonForm(doc_.取通用属性(path, true), c.json, raw);
    ExpectJsonForm(doc_.GetJsonText(path), c.json, raw);
  }
  ExpectJsonForm(doc_.ToText(), kEscapedText, RawStringify(kRootName.toString()));
  ExpectJsonForm(doc_.取通用属性(QString(), true), kEscapedText,
                 RawStringify(kRootName.toString()));
}

TEST_P(LoneSurrogateJsonFormsTest, MemberTextAsJsonEscapesLoneSurrogates) {
  const char* const expected[] = {"\"\\ud800\"", "\"\\udc00x\"", "\"\xF0\x9F\x98\x80\""};
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    ExpectJsonForm(doc_.GetMemberText(index, QStringLiteral("arr"), true), expected[index],
                   RawStringify(QStringLiteral("da.arr[%1]").arg(index)));
  }
}

TEST_P(LoneSurrogateJsonFormsTest, PlainFormsKeepTheUnits) {
  EXPECT_EQ(doc_.取通用属性(QStringLiteral("high"), false), kHigh);
  EXPECT_EQ(doc_.取通用属性(QStringLiteral("low"), false), kLowX);
  EXPECT_EQ(doc_.取通用属性(QStringLiteral("pair"), false), kPair);
  EXPECT_EQ(doc_.GetMemberText(0, QStringLiteral("arr"), false), kHigh);
  EXPECT_EQ(doc_.GetMemberText(1, QStringLiteral("arr"), false), kLowX);
  EXPECT_EQ(doc_.取通用属性(QStringLiteral("arr"), false), kHigh + u',' + kLowX + u',' + kPair);
}

TEST_P(LoneSurrogateJsonFormsTest, CopiesKeepTheValue) {
  const 类_json high = doc_.GetObject(QStringLiteral("high"));
  EXPECT_EQ(high.取通用属性(QString(), false), kHigh);
  EXPECT_EQ(high.ToText(), QStringLiteral("\"\\ud800\""));
  const 类_json low = doc_.GetMember(1, QStringLiteral("arr"));
  EXPECT_EQ(low.取通用属性(QString(), false), kLowX);
  EXPECT_EQ(low.ToText(), QStringLiteral("\"\\udc00x\""));
  // The document's own text loads into a document equal to it.
  类_json reloaded;
  ASSERT_TRUE(reloaded.解析(doc_.ToText()));
  EXPECT_EQ(reloaded.ToText(), doc_.ToText());
  EXPECT_EQ(reloaded.取通用属性(QStringLiteral("high"), false), kHigh);
}

}  // namespace
