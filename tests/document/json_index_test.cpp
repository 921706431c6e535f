// The document index: what it presents of a text (members in the engine's
// order, each name once with its last value, kinds, bodies) and what it
// refuses. Each member order is checked against the engine's own listing.
#include "document/json_index.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "document/index_query.h"
#include "document/json_document.h"

namespace {

// The names and values of an object's members as the index lists them, each
// value as its JSON text.
QStringList IndexListing(const JsonIndex& index, IndexNodeId object) {
  QStringList listing;
  index.ForEachMember(object, [&](IndexNodeId member) {
    std::string json;
    AppendIndexJson(index, member, json);
    listing << index.NameText(member) + u'=' + QString::fromStdString(json);
    return true;
  });
  return listing;
}

// The same as the engine lists the members of the parsed root.
QStringList EngineListing(const QString& text) {
  QJSEngine engine;
  engine.globalObject().setProperty(QStringLiteral("text"), text);
  const QJSValue listing =
      engine.evaluate(QStringLiteral("var o = JSON.parse(text), r = [];"
                                     "for (var k in o) r.push(k + '=' + JSON.stringify(o[k]));"
                                     "r"));
  return listing.toVariant().toStringList();
}

// The engine's JSON text of a document.
QString EngineJson(const std::string& text) {
  QJSEngine engine;
  engine.globalObject().setProperty(QStringLiteral("text"), QString::fromStdString(text));
  return engine.evaluate(QStringLiteral("JSON.stringify(JSON.parse(text))")).toString();
}

// The example under IndexNode's comment, record by record.
TEST(JsonIndex, RecordsTheWorkedExampleAsItsCommentShows) {
  JsonIndex index;
  ASSERT_EQ(index.BuildFromUtf8(R"({"b":[1,"x"],"0":null})"), JsonIndex::Outcome::Loaded);
  constexpr std::uint32_t kEngineOrder = IndexNode::kObjectInEngineOrder;
  constexpr std::uint32_t kNone = 0;
  const struct {
    std::uint32_t at;
    std::uint32_t kind_code;
    bool named;
    std::uint32_t name_size;  // leaves only
    std::uint32_t body_size;  // leaves only
    std::uint32_t inside;     // containers only
  } records[] = {
      {0, kEngineOrder, false, kNone, kNone, 4},
      {2, kKindArray, true, kNone, kNone, 2},
      {6, kKindNumber, false, 0, 1, kNone},
      {9, kKindString, false, 0, 1, kNone},
      {14, kKindNull, true, 1, 4, kNone},
  };
  ASSERT_EQ(index.NodeCount(), std::size(records));
  for (IndexNodeId id = 0; id < std::size(records); ++id) {
    SCOPED_TRACE(id);
    const IndexNode& node = index.Node(id);
    EXPECT_EQ(node.at, records[id].at);
    EXPECT_EQ(node.KindCode(), records[id].kind_code);
    EXPECT_EQ(node.Named(), records[id].named);
    EXPECT_EQ(node.bits & (IndexNode::kEscapedName | IndexNode::kEscapedValue), 0u);
    if (node.IsContainer()) {
      EXPECT_EQ(node.Inside(), records[id].inside);
    } else {
      EXPECT_EQ(node.NameSize(), records[id].name_size);
      EXPECT_EQ(node.BodySize(), records[id].body_size);
    }
  }
  EXPECT_EQ(index.Kind(JsonIndex::kRoot), kKindObject);
  EXPECT_EQ(index.NameBody(1), "b");
  EXPECT_EQ(index.ValueBody(4), "null");
}

TEST(JsonIndex, ListsMembersInTheEnginesOrder) {
  const char* const objects[] = {
      R"({"b":1,"a":2})",
      R"({"b":1,"2":2,"a":3,"1":4})",
      R"({"a":1,"a":2})",
      R"({"a":1,"b":2,"a":{"c":3}})",
      R"({"4294967294":1,"4294967295":2,"0":3})",
      R"({"01":1,"1":2,"-1":3,"1.5":4,"1e3":5,"00":6})",
      R"({"3":1,"1":2,"3":3,"x":4,"1":5})",
      R"({"\u0031":1,"0":2,"\u0061":3,"a":4})",
      R"({"__proto__":{"x":1},"constructor":2,"toString":3})",
      R"({"":1,"":2})",
      R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,)"
      R"("k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"k16":16,"k17":17,"k3":"again"})",
      R"({"k0":0,"k\u0031":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,)"
      R"("k11":11,"k12":12,"9":13,"k14":14,"k15":15,"k16":16,"k1":17,"\u0039":"again"})",
      // Names alike in length, head and tail, told apart only in the middle.
      R"({"abcdefgh-1-12345678":1,"abcdefgh-2-12345678":2,"abcdefgh-1-12345678":3})",
      R"({"abcdefgh-1-12345678":1,"abcdefgh-2-12345678":2})",
      R"({"k0":0,"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,)"
      R"("k11":11,"k12":12,"k13":13,"k14":14,"k15":15,"abcdefgh-1-12345678":16,)"
      R"("abcdefgh-2-12345678":17})",
      // Inner objects' names, the same as the outer ones, between the outer names.
      R"({"a":{"b":1,"a":2},"b":{"a":{"a":1,"b":2}},"c":[{"a":1},{"c":2}],"a":3})",
      R"({"1":{"2":1,"0":2},"2":{"x":1},"3":4})",
      R"({"0":1,"4294967294":2,"x":3,"ab":4,"abc":5,"abc":6})",
  };
  for (const char* object : objects) {
    const QString text = QString::fromUtf8(object);
    JsonIndex index;
    ASSERT_EQ(index.BuildFromUtf16(text), JsonIndex::Outcome::Loaded) << object;
    EXPECT_EQ(IndexListing(index, JsonIndex::kRoot), EngineListing(text)) << object;
  }
}

TEST(JsonIndex, PresentsKindsBodiesAndChildren) {
  JsonIndex index;
  ASSERT_EQ(index.BuildFromUtf8(R"( {"s":"a\"b","n":-1.5e3,"t":true,"z":null,"a":[1,[2],{}]} )"),
            JsonIndex::Outcome::Loaded);
  const auto member = [&](const char16_t* name) {
    return *index.Member(JsonIndex::kRoot, QStringView(name));
  };
  EXPECT_EQ(index.Kind(JsonIndex::kRoot), kKindObject);
  EXPECT_EQ(index.Kind(member(u"s")), kKindString);
  EXPECT_EQ(index.ValueBody(member(u"s")), R"(a\"b)");
  EXPECT_EQ(index.ValueBody(member(u"n")), "-1.5e3");
  EXPECT_EQ(index.Kind(member(u"t")), kKindBoolean);
  EXPECT_EQ(index.Kind(member(u"z")), kKindNull);
  const IndexNodeId array = member(u"a");
  EXPECT_EQ(index.ChildCount(array), 3u);
  EXPECT_EQ(index.Kind(*index.Element(array, 1)), kKindArray);
  EXPECT_EQ(index.Kind(*index.Element(array, 2)), kKindObject);
  EXPECT_FALSE(index.Element(array, 3));
  EXPECT_FALSE(index.Member(JsonIndex::kRoot, u"missing"));
}

TEST(JsonIndex, ReadsNamesAndTextsDecoded) {
  JsonIndex index;
  ASSERT_EQ(index.BuildFromUtf16(
                QStringLiteral(R"({"\u0041\ud83d\ude00":1,"\ud800":2,"tab\t":3,"﻿bom":4,"long)") +
                QString(70000, u'x') + QStringLiteral(R"(":5})")),
            JsonIndex::Outcome::Loaded);
  QStringList names;
  index.ForEachMember(JsonIndex::kRoot, [&](IndexNodeId member) {
    names << index.NameText(member);
    return true;
  });
  ASSERT_EQ(names.size(), 5);
  EXPECT_EQ(names[0], QStringLiteral("A😀"));
  EXPECT_EQ(names[1], QString(QChar(0xD800)));
  EXPECT_EQ(names[2], QStringLiteral("tab\t"));
  EXPECT_EQ(names[3], QStringLiteral("﻿bom"));  // the U+FEFF stays
  EXPECT_EQ(names[4], QStringLiteral("long") + QString(70000, u'x'));
}

// Names and bodies longer than a record holds are read from the text, up to
// the closing quote or the number's last byte, whitespace and escapes included.
TEST(JsonIndex, ReadsNamesAndBodiesPastWhatARecordHolds) {
  const std::string long_name(1023, 'n');
  const std::string escaped_name = std::string(3000, 'e') + R"(\"\\)" + std::string(9, 'e');
  const std::string long_body(70000, 'b');
  const std::string escaped_body = std::string(65533, 'b') + R"(\\\")" + R"(\\)";
  const std::string long_number = "1." + std::string(69998, '0') + "1";
  const struct {
    const char* what;
    std::string name;     // a member's name body
    std::string between;  // the name's closing quote to the value
    std::string value;    // as written
    std::string body;     // a leaf's body
    JsonKind kind;
    bool name_escaped;
    bool value_escaped;
  } cases[] = {
      {"short name and body", "a", ":", R"("x")", "x", kKindString, false, false},
      {"name of 1022 bytes", std::string(1022, 'n'), ":", "7", "7", kKindNumber, false, false},
      {"name of 1023 bytes", long_name, " \t:\r\n ", "true", "true", kKindBoolean, false, false},
      {"long escaped name", escaped_name, " : ", "false", "false", kKindBoolean, true, false},
      {"body of 65534 bytes", "s", ":", '"' + std::string(65534, 'b') + '"',
       std::string(65534, 'b'), kKindString, false, false},
      {"body of 65535 bytes", "s", ":", '"' + std::string(65535, 'b') + '"',
       std::string(65535, 'b'), kKindString, false, false},
      {"long body after a long name", long_name, " :\n", '"' + long_body + '"', long_body,
       kKindString, false, false},
      {"long body ending in escapes", "s", ":", '"' + escaped_body + '"', escaped_body,
       kKindString, false, true},
      {"long number", "n", " : ", long_number, long_number, kKindNumber, false, false},
      {"long name of an object", long_name, " : ", R"({"a":1})", "", kKindObject, false, false},
      {"escaped name of an array", R"(a\\\"b)", "\n:\n", "[1]", "", kKindArray, true, false},
      {"empty name", "", ":", "null", "null", kKindNull, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JsonIndex index;
    ASSERT_EQ(index.BuildFromUtf8("{ \"" + c.name + '"' + c.between + c.value + " }"),
              JsonIndex::Outcome::Loaded);
    const IndexNodeId member = JsonIndex::FirstChild(JsonIndex::kRoot);
    EXPECT_EQ(index.NameBody(member), c.name);
    EXPECT_EQ(index.NameEscaped(member), c.name_escaped);
    EXPECT_EQ(index.Kind(member), c.kind);
    EXPECT_EQ(index.ValueEscaped(member), c.value_escaped);
    if (c.kind != kKindObject && c.kind != kKindArray) {
      EXPECT_EQ(index.ValueBody(member), c.body);
    }
    // The same value as an element, without a name before it.
    ASSERT_EQ(index.BuildFromUtf8("[ " + c.value + " ]"), JsonIndex::Outcome::Loaded);
    const IndexNodeId element = JsonIndex::FirstChild(JsonIndex::kRoot);
    EXPECT_EQ(index.NameBody(element), "");
    EXPECT_EQ(index.Kind(element), c.kind);
    if (c.kind != kKindObject && c.kind != kKindArray) {
      EXPECT_EQ(index.ValueBody(element), c.body);
    }
  }
}

// Every array of a document as the engine reads it: the JSON text of each
// element, the arrays in the order their brackets open. Objects in these
// documents list their members as written.
std::vector<QStringList> EngineArrays(const std::string& text) {
  QJSEngine engine;
  engine.globalObject().setProperty(QStringLiteral("text"), QString::fromStdString(text));
  const QJSValue arrays = engine.evaluate(QStringLiteral(
      "var r = [];"
      "function walk(v) {"
      "  if (Array.isArray(v)) { r.push(v.map(function (e) { return JSON.stringify(e); }));"
      "                         v.forEach(walk); }"
      "  else if (v !== null && typeof v === 'object') { for (var k in v) walk(v[k]); }"
      "}"
      "walk(JSON.parse(text)); r"));
  std::vector<QStringList> listed;
  for (const QVariant& array : arrays.toVariant().toList()) listed.push_back(array.toStringList());
  return listed;
}

QString IndexJson(const JsonIndex& index, IndexNodeId value) {
  std::string json;
  AppendIndexJson(index, value, json);
  return QString::fromStdString(json);
}

std::string Repeated(int count, const std::function<std::string(int)>& item) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += (i ? "," : "") + item(i);
  return text + "]";
}

// Elements by position and counts of children, in arrays short and long, of
// leaves and of containers, also when containers hold more records than their
// own record counts (the limit lowered).
TEST(JsonIndex, FindsElementsAndCountsChildrenAsTheEngineReadsThem) {
  const auto number = [](int i) { return std::to_string(i); };
  const auto object = [](int i) {
    return R"({"i":)" + std::to_string(i) + R"(,"a":[)" + std::to_string(i) + "]}";
  };
  const auto ragged = [](int i) { return Repeated(i % 5, [](int k) { return std::to_string(k); }); };
  const auto mixed = [](int i) {
    const char* const kinds[] = {"1", R"({"x":[1,2]})", R"("s")", "[[]]", "null"};
    return std::string(kinds[i % 5]);
  };
  const std::string documents[] = {
      "[]",
      "[1]",
      Repeated(63, number),
      Repeated(64, number),
      Repeated(65, object),
      Repeated(128, object),
      Repeated(129, ragged),
      Repeated(300, mixed),
      R"({"a":)" + Repeated(200, object) + R"(,"b":)" + Repeated(70, ragged) + "}",
      Repeated(3, [&](int i) { return Repeated(64 * (i + 1) + 1, mixed); }),
  };
  for (const std::string& document : documents) {
    const std::vector<QStringList> engine_arrays = EngineArrays(document);
    for (const std::uint32_t most_inside : {IndexNode::kManyInside - 1, 0u, 3u}) {
      SCOPED_TRACE(document.substr(0, 60) + " with " + std::to_string(most_inside));
      JsonIndex index(most_inside);
      ASSERT_EQ(index.BuildFromUtf8(document), JsonIndex::Outcome::Loaded);
      EXPECT_EQ(IndexJson(index, JsonIndex::kRoot).toStdString(),
                EngineJson(document).toStdString());
      std::size_t next_array = 0;
      for (IndexNodeId id = 0; id < index.NodeCount(); ++id) {
        if (index.Kind(id) != kKindArray) continue;
        ASSERT_LT(next_array, engine_arrays.size());
        const QStringList& elements = engine_arrays[next_array++];
        ASSERT_EQ(index.ChildCount(id), static_cast<std::uint32_t>(elements.size()));
        for (std::uint32_t i = 0; i < elements.size(); ++i) {
          const std::optional<IndexNodeId> element = index.Element(id, i);
          ASSERT_TRUE(element) << i;
          EXPECT_EQ(IndexJson(index, *element), elements[i]) << i;
        }
        EXPECT_FALSE(index.Element(id, static_cast<std::uint32_t>(elements.size())));
        EXPECT_FALSE(index.Element(id, 1000000));
      }
      EXPECT_EQ(next_array, engine_arrays.size());
    }
  }
}

// Objects count their members as written, and as the engine lists them.
TEST(JsonIndex, CountsMembersAsWrittenAndAsListed) {
  const auto member = [](int i) { return "\"k" + std::to_string(i % 100) + "\":" + std::to_string(i); };
  const auto object = [&](int count) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + member(i);
    return text + "}";
  };
  const struct {
    std::string text;
    std::uint32_t written;
    std::uint32_t listed;
  } cases[] = {
      {"{}", 0, 0},
      {R"({"a":1})", 1, 1},
      {R"({"a":1,"a":2})", 2, 1},
      {object(63), 63, 63},
      {object(64), 64, 64},
      {object(100), 100, 100},
      {object(150), 150, 100},  // names repeat from the hundredth on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    JsonIndex index;
    ASSERT_EQ(index.BuildFromUtf8(c.text), JsonIndex::Outcome::Loaded);
    EXPECT_EQ(index.ChildCount(JsonIndex::kRoot), c.written);
    EXPECT_EQ(index.MemberCount(JsonIndex::kRoot), c.listed);
    EXPECT_EQ(index.OnlyMember(JsonIndex::kRoot).has_value(), c.listed == 1);
  }
}

// What the index refuses: texts that are not JSON, and JSON it is not sure of.
// A refused text goes to the scanner and the engine, which judge it.
TEST(JsonIndex, RefusesWhatItCannotPresentAsTheEngineDoes) {
  const struct {
    const char* what;
    QString text;
  } refused[] = {
      {"empty", QString()},
      {"trailing comma", QStringLiteral("[1,]")},
      {"text after the value", QStringLiteral("{} x")},
      {"a number the engine reads as zero", QStringLiteral("[1e-400]")},
      {"a number out of range", QStringLiteral("[1e400]")},
      {"a number with a bare point", QStringLiteral("[1.]")},
      {"an invalid escape", QStringLiteral(R"(["\x41"])")},
      {"a short \\u escape", QStringLiteral(R"(["\u12"])")},
      {"a raw control character", QStringLiteral("[\"\t\"]")},
      {"a byte-order mark", QStringLiteral("\uFEFF{}")},
      {"an unpaired surrogate in the text itself",
       QStringLiteral("[\"") + QChar(0xD800) + QStringLiteral("\"]")},
      {"nesting past the engine's limit", QString(1025, u'[') + QString(1025, u']')},
  };
  for (const auto& c : refused) {
    JsonIndex index;
    EXPECT_EQ(index.BuildFromUtf16(c.text), JsonIndex::Outcome::Refused) << c.what;
    EXPECT_FALSE(index.Loaded()) << c.what;
  }
  JsonIndex index;
  EXPECT_EQ(index.BuildFromUtf8("\xff[]"), JsonIndex::Outcome::Refused) << "invalid UTF-8";
  EXPECT_EQ(index.BuildFromUtf16(QString(1024, u'[') + QString(1024, u']')),
            JsonIndex::Outcome::Loaded)
      << "nesting at the engine's limit";
}

TEST(JsonIndex, ReusesItsBuffersForTheNextText) {
  JsonIndex index;
  ASSERT_EQ(index.BuildFromUtf8(R"({"a":[1,2,3],"b":{"c":"d"}})"), JsonIndex::Outcome::Loaded);
  ASSERT_EQ(index.BuildFromUtf8(R"(["x"])"), JsonIndex::Outcome::Loaded);
  EXPECT_EQ(index.NodeCount(), 2u);
  EXPECT_EQ(index.Kind(JsonIndex::kRoot), kKindArray);
  EXPECT_EQ(index.ValueBody(JsonIndex::FirstChild(JsonIndex::kRoot)), "x");
  EXPECT_EQ(index.BuildFromUtf8("nope"), JsonIndex::Outcome::Refused);
  EXPECT_FALSE(index.Loaded());
}

// The selection leaves a name to the engine when plain objects inherit it; the
// list must hold every name the engine's plain objects inherit.
TEST(IsInheritedMemberName, KnowsEveryNameAPlainObjectInherits) {
  类_json document;
  const QJSValue names = document.GetScriptObject()->Engine().evaluate(
      QStringLiteral("var r = Object.getOwnPropertyNames(Object.prototype);"
                     "for (var k in {}) if (r.indexOf(k) < 0) r.push(k);"
                     "r"));
  const QStringList inherited = names.toVariant().toStringList();
  ASSERT_FALSE(inherited.isEmpty());
  for (const QString& name : inherited)
    EXPECT_TRUE(IsInheritedMemberName(name)) << name.toStdString();
  EXPECT_TRUE(IsInheritedMemberName(u"toJSONString"));
  EXPECT_FALSE(IsInheritedMemberName(u"length"));
  EXPECT_FALSE(IsInheritedMemberName(u"name"));
}

}  // namespace
