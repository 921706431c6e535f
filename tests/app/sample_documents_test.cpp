// The two built-in sample documents have the shapes and sizes they promise.
#include "app/sample_documents.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>

#include "document/root_name.h"
#include "support/qstring_printer.h"
#include "support/sample_one.h"

namespace {

// Totals that one Walk adds up over a whole document. Empty objects and arrays are counted in the
// general totals too, so 35 objects with 10 empty ones means 25 with members.
struct Counts {
  int objects = 0, empty_objects = 0, arrays = 0, empty_arrays = 0;
  int texts = 0, numbers = 0, fifteen_digit_integers = 0, booleans = 0, nulls = 0;
  int digit_names = 0;
  int deepest = 0;  // levels below the top value
  QStringList objects_with_digit_names;
};

// Accepts ASCII digits only, where QChar::isDigit would also take digits of other scripts; an
// empty name is no number.
bool AllDigits(const QString& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// Goes depth first, each member or element one level below its container. The path serves to tell
// objects apart, so that one with several digit names is listed once.
void Walk(const QJsonValue& value, int level, const QString& path, Counts& counts) {
  counts.deepest = std::max(counts.deepest, level);
  switch (value.type()) {
    case QJsonValue::Object: {
      // Held in a local because toObject returns a temporary, and begin and end must come from the
      // same living object.
      const QJsonObject object = value.toObject();
      ++counts.objects;
      if (object.isEmpty()) ++counts.empty_objects;
      for (auto it = object.begin(); it != object.end(); ++it) {
        if (AllDigits(it.key())) {
          ++counts.digit_names;
          if (!counts.objects_with_digit_names.contains(path)) {
            counts.objects_with_digit_names.push_back(path);
          }
        }
        Walk(it.value(), level + 1, path + u'.' + it.key(), counts);
      }
      break;
    }
    case QJsonValue::Array: {
      const QJsonArray array = value.toArray();
      ++counts.arrays;
      if (array.isEmpty()) ++counts.empty_arrays;
      for (qsizetype i = 0; i < array.size(); ++i) {
        Walk(array[i], level + 1, path + QStringLiteral("[%1]").arg(i), counts);
      }
      break;
    }
    case QJsonValue::String:
      ++counts.texts;
      break;
    case QJsonValue::Double: {
      ++counts.numbers;
      const double number = value.toDouble();
      // From 1e14 up to but not including 1e15 a whole number has exactly 15 digits:
      // 123456789012345 counts, 99999999999999 does not. Doubles are exact for integers of this
      // size, so comparing with floor is reliable.
      if (number == std::floor(number) && std::fabs(number) >= 1e14 && std::fabs(number) < 1e15) {
        ++counts.fifteen_digit_integers;
      }
      break;
    }
    case QJsonValue::Bool:
      ++counts.booleans;
      break;
    default:
      ++counts.nulls;
      break;
  }
}

Counts CountsOf(const QJsonObject& root) {
  Counts counts;
  Walk(root, 0, kRootName.toString(), counts);
  return counts;
}

// Names of the top object: literals at depth 1 directly followed by a colon.
QStringList TopNames(const QString& text) {
  // Scans the raw text because QJsonObject sorts its names and keeps one entry per name, which
  // would hide both the order and a repeated name.
  QStringList names;
  int depth = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'"') {
      // The next quote ends the literal only because the samples hold no backslash; both tests
      // check that with ExpectOneLineWithoutEscapes before they scan.
      const qsizetype end = text.indexOf(u'"', i + 1);
      qsizetype after = end + 1;
      while (after < text.size() && text[after] == u' ') ++after;
      // A string at depth 1 with no colon behind it is a value: {"a": "b"} gives only a.
      if (depth == 1 && after < text.size() && text[after] == u':') {
        names.push_back(text.mid(i + 1, end - i - 1));
      }
      // Jumping to the closing quote keeps brackets inside a string from changing the depth; the
      // loop's own step then passes the quote.
      i = end;
      continue;
    }
    if (c == u'{' || c == u'[') ++depth;
    if (c == u'}' || c == u']') --depth;
  }
  return names;
}

// The text with every string literal reduced to "".
QString OutsideStrings(const QString& text) {
  QString outside;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'"') {
      // Blanks within strings vanish this way: {"a b": "c d"} becomes {"": ""}, where the one
      // blank left stands between tokens.
      i = text.indexOf(u'"', i + 1);
      outside += QStringLiteral("\"\"");
      continue;
    }
    outside += text[i];
  }
  return outside;
}

int NonAsciiCount(const QString& text) {
  int count = 0;
  for (const QChar c : text) count += c.unicode() > 127;
  return count;
}

// Every character outside ASCII is a common CJK ideograph, two bytes in GBK,
// so the code-page-936 size is the character count plus the non-ASCII count.
bool NonAsciiAllCjk(const QString& text) {
  // Surrogates lie above this range, so in a text that passes every character is one code unit and
  // size() is the true character count.
  for (const QChar c : text) {
    if (c.unicode() > 127 && (c.unicode() < 0x4E00 || c.unicode() > 0x9FA5)) return false;
  }
  return true;
}

void ExpectOneLineWithoutEscapes(const QString& text) {
  for (const char16_t c : {u'\r', u'\n', u'\t', u'\\'}) {
    EXPECT_FALSE(text.contains(QChar(c))) << int(c);
  }
}

// A parse error is reported without stopping the test; the object returned is then empty, so the
// caller's checks fail instead of crashing.
QJsonObject Parse(const QString& text) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_TRUE(document.isObject());
  return document.object();
}

TEST(SampleDocumentsTest, SampleOne) {
  const QString text = SampleDocument1();
  EXPECT_EQ(text.size(), 8599);
  EXPECT_EQ(NonAsciiCount(text), 221);
  EXPECT_TRUE(NonAsciiAllCjk(text));
  EXPECT_EQ(text.size() + NonAsciiCount(text), 8820);
  ExpectOneLineWithoutEscapes(text);
  EXPECT_FALSE(OutsideStrings(text).contains(u' ')) << "no blank between tokens";

  const QJsonObject root = Parse(text);
  EXPECT_EQ(TopNames(text), kSampleOneTopNames);
  EXPECT_EQ(root.size(), 4);  // no name twice
  EXPECT_TRUE(root[QStringLiteral("data")].isObject());
  EXPECT_EQ(root[QStringLiteral("data")].toObject().size(), 18);
  EXPECT_TRUE(root[QStringLiteral("status")].isDouble());
  EXPECT_TRUE(root[QStringLiteral("message")].isString());
  EXPECT_TRUE(root[QStringLiteral("result")].isObject());

  const Counts counts = CountsOf(root);
  EXPECT_EQ(counts.objects, 35);
  EXPECT_EQ(counts.empty_objects, 10);
  EXPECT_EQ(counts.arrays, 30);
  EXPECT_EQ(counts.empty_arrays, 27);
  EXPECT_EQ(counts.texts, 116);
  EXPECT_EQ(counts.numbers, 132);
  EXPECT_GT(counts.fifteen_digit_integers, 0);
  EXPECT_EQ(counts.booleans, 19);
  EXPECT_EQ(counts.nulls, 0);
  EXPECT_EQ(counts.deepest, 6);
  // Nine all-digit names, all in one object that maps them to records.
  EXPECT_EQ(counts.digit_names, 9);
  ASSERT_EQ(counts.objects_with_digit_names.size(), 1);
}

TEST(SampleDocumentsTest, SampleOneDigitNamesMapToRecords) {
  const QJsonObject root = Parse(SampleDocument1());
  const QJsonObject data = root[QStringLiteral("data")].toObject();
  // Counted so that the test fails when no member qualifies and the checks inside the loop never
  // run.
  int maps = 0;
  for (auto it = data.begin(); it != data.end(); ++it) {
    const QJsonObject member = it.value().toObject();
    // A value that is no object becomes an empty one and is skipped, before begin() is
    // dereferenced. The first name only picks the candidate; the loop below checks them all.
    if (member.isEmpty() || !AllDigits(member.begin().key())) continue;
    ++maps;
    EXPECT_EQ(member.size(), 9);
    for (auto record = member.begin(); record != member.end(); ++record) {
      EXPECT_TRUE(AllDigits(record.key()));
      EXPECT_TRUE(record.value().isObject());
      EXPECT_FALSE(record.value().toObject().isEmpty());
    }
  }
  EXPECT_EQ(maps, 1);
}

TEST(SampleDocumentsTest, SampleTwo) {
  const QString text = SampleDocument2();
  EXPECT_EQ(text.size(), 1100);
  EXPECT_EQ(NonAsciiCount(text), 200);
  EXPECT_TRUE(NonAsciiAllCjk(text));
  EXPECT_EQ(text.size() + NonAsciiCount(text), 1300);
  ExpectOneLineWithoutEscapes(text);

  // One blank behind every colon and comma between tokens, and no other blank.
  const QString outside = OutsideStrings(text);
  for (qsizetype i = 0; i < outside.size(); ++i) {
    const QChar c = outside[i];
    if (c == u':' || c == u',') {
      // Past the end mid() gives an empty string, so a separator at the very end fails here
      // without reading out of range.
      EXPECT_EQ(outside.mid(i + 1, 1), QStringLiteral(" ")) << i;
      EXPECT_NE(outside.mid(i + 2, 1), QStringLiteral(" ")) << i;
    } else if (c == u' ') {
      // The converse check: each blank must directly follow a separator. With the two checks
      // above, that leaves exactly one blank per colon or comma.
      EXPECT_TRUE(i > 0 && (outside[i - 1] == u':' || outside[i - 1] == u',')) << i;
    }
  }

  const QJsonObject root = Parse(text);
  // TopNames lists names in text order, while keys() below returns them sorted and so says nothing
  // about their order in the text.
  EXPECT_EQ(TopNames(text), (QStringList{QStringLiteral("code"), QStringLiteral("value"),
                                         QStringLiteral("numid")}));
  EXPECT_EQ(root.size(), 3);
  EXPECT_TRUE(root[QStringLiteral("code")].isDouble());
  EXPECT_TRUE(root[QStringLiteral("numid")].isString());
  const QJsonArray value = root[QStringLiteral("value")].toArray();
  ASSERT_EQ(value.size(), 2);
  const int inner_sizes[] = {1, 9};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject entry = value[i].toObject();
    EXPECT_EQ(entry.keys(), (QStringList{QStringLiteral("name"), QStringLiteral("value")}));
    EXPECT_TRUE(entry[QStringLiteral("name")].isString());
    const QJsonArray inner = entry[QStringLiteral("value")].toArray();
    ASSERT_EQ(inner.size(), inner_sizes[i]);
    for (const QJsonValue& record : inner) {
      const QJsonObject object = record.toObject();
      EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                            QStringLiteral("c"), QStringLiteral("d")}));
      for (const QJsonValue& member : object) EXPECT_TRUE(member.isString());
    }
  }

  const Counts counts = CountsOf(root);
  // Top object 0, its "value" array 1, entry 2, inner array 3, record 4, the record's string 5.
  EXPECT_EQ(counts.deepest, 5);
  EXPECT_EQ(counts.booleans, 0);
  EXPECT_EQ(counts.nulls, 0);
  EXPECT_EQ(counts.empty_objects, 0);
  EXPECT_EQ(counts.empty_arrays, 0);
  // The top object, the two entries and their 1 + 9 records; the arrays are the outer one and one
  // in each entry.
  EXPECT_EQ(counts.objects, 1 + 2 + 10);
  EXPECT_EQ(counts.arrays, 3);
}

}  // namespace
