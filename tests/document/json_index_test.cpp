// The document index: what it presents of a text (members in the engine's
// order, each name once with its last value, kinds, bodies) and what it
// refuses. Each member order is checked against the engine's own listing.
#include "document/json_index.h"

#include <gtest/gtest.h>

#include <QJSEngine>
#include <QStringList>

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

// The example under IndexNode's comment, record by record.
TEST(JsonIndex, RecordsTheWorkedExampleAsItsCommentShows) {
  JsonIndex index;
  ASSERT_EQ(index.BuildFromUtf8(R"({"b":[1,"x"],"0":null})"), JsonIndex::Outcome::Loaded);
  constexpr std::uint32_t kNoName = IndexNode::kNoName;
  const struct {
    JsonKind kind;
    std::uint32_t name;
    std::uint16_t name_size;
    std::uint32_t at;
    std::uint32_t size;
    std::uint8_t flags;
  } records[] = {
      {kKindObject, kNoName, 0, 5, 2, IndexNode::kEngineOrder},
      {kKindArray, 2, 1, 4, 2, 0},
      {kKindNumber, kNoName, 0, 6, 1, 0},
      {kKindString, kNoName, 0, 9, 1, 0},
      {kKindNull, 14, 1, 17, 4, 0},
  };
  ASSERT_EQ(index.NodeCount(), std::size(records));
  for (IndexNodeId id = 0; id < std::size(records); ++id) {
    SCOPED_TRACE(id);
    const IndexNode& node = index.Node(id);
    EXPECT_EQ(index.Kind(id), records[id].kind);
    EXPECT_EQ(node.name, records[id].name);
    EXPECT_EQ(node.name_size, records[id].name_size);
    EXPECT_EQ(node.at, records[id].at);
    EXPECT_EQ(node.size, records[id].size);
    EXPECT_EQ(node.flags, records[id].flags);
  }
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
