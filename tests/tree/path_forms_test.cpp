// A tree item's path in JSONPath, JSON Pointer, jq and Python: every awkward
// name written exactly and read back to the same item, the readers' errors
// placed, and every item of the quirky documents found again by its path.
#include "tree/path_forms.h"

#include <gtest/gtest.h>

#include "support/quirky_documents.h"
#include "support/qstring_printer.h"
#include "tree/selection_path.h"
#include "tree/tree_store.h"
#include "tree/viewed_document.h"

namespace {

// The name's JSON text (a lone surrogate written as its escape), inside
// {"o":{NAME:[7],"z":0}} so that the top level's own reading of names stays
// out, and with a second member, as an only member named "" lists nothing.
QString NestedDocument(const QString& name_json) {
  return QStringLiteral("{\"o\":{%1:[7],\"z\":0}}").arg(name_json);
}

struct NameCase {
  const char* label;
  QString name_json;  // the member's name as JSON writes it
  QString json_path;  // of the element [0] below the member
  QString pointer;
  QString jq;
  QString python;
};

QString U(const char16_t* text) { return QString::fromUtf16(text); }

const NameCase kNames[] = {
    {"plain", R"("ab")", "$['o']['ab'][0]", "/o/ab/0", ".o.ab[0]", R"(["o"]["ab"][0])"},
    {"single quote", R"("it's")", R"($['o']['it\'s'][0])", "/o/it's/0", R"(.o["it's"][0])",
     R"(["o"]["it's"][0])"},
    {"double quote", R"("say \"hi\"")", R"($['o']['say "hi"'][0])", R"(/o/say "hi"/0)",
     R"(.o["say \"hi\""][0])", R"(["o"]["say \"hi\""][0])"},
    {"backslash", R"("a\\b")", R"($['o']['a\\b'][0])", R"(/o/a\b/0)", R"(.o["a\\b"][0])",
     R"(["o"]["a\\b"][0])"},
    {"short escapes", R"("\b\f\n\r\t")", R"($['o']['\b\f\n\r\t'][0])", "/o/\b\f\n\r\t/0",
     R"(.o["\b\f\n\r\t"][0])", R"(["o"]["\x08\x0c\n\r\t"][0])"},
    {"other controls", R"("\u0000\u001f\u007f")", U(u"$['o']['\\u0000\\u001f\x7f'][0]"),
     U(u"/o/") + QChar(0) + QChar(0x1f) + QChar(0x7f) + U(u"/0"), U(u".o[\"\\u0000\\u001f\x7f\"][0]"),
     R"(["o"]["\x00\x1f\x7f"][0])"},
    {"non-BMP", R"("\ud83d\ude00x")", U(u"$['o']['\U0001F600x'][0]"), U(u"/o/\U0001F600x/0"),
     U(u".o[\"\U0001F600x\"][0]"), U(u"[\"o\"][\"\U0001F600x\"][0]")},
    {"lone surrogates", R"("\ud800-\udfff")", R"($['o']['\ud800-\udfff'][0])",
     U(u"/o/") + QChar(0xd800) + QChar(u'-') + QChar(0xdfff) + U(u"/0"), R"(.o["\ud800-\udfff"][0])",
     R"(["o"]["\ud800-\udfff"][0])"},
    {"empty", R"("")", "$['o'][''][0]", "/o//0", R"(.o[""][0])", R"(["o"][""][0])"},
    {"tilde and slash", R"("~/~1")", "$['o']['~/~1'][0]", "/o/~0~1~01/0", R"(.o["~/~1"][0])",
     R"(["o"]["~/~1"][0])"},
    {"dot and brackets", R"("a.b[0]")", "$['o']['a.b[0]'][0]", "/o/a.b[0]/0",
     R"(.o["a.b[0]"][0])", R"(["o"]["a.b[0]"][0])"},
    {"digits", R"("12")", "$['o']['12'][0]", "/o/12/0", R"(.o["12"][0])", R"(["o"]["12"][0])"},
    {"root name", R"("da")", "$['o']['da'][0]", "/o/da/0", ".o.da[0]", R"(["o"]["da"][0])"},
    {"dollar", R"("$")", "$['o']['$'][0]", "/o/$/0", R"(.o["$"][0])", R"(["o"]["$"][0])"},
    {"jq keyword", R"("if")", "$['o']['if'][0]", "/o/if/0", R"(.o["if"][0])",
     R"(["o"]["if"][0])"},
    {"space", R"("first name")", "$['o']['first name'][0]", "/o/first name/0",
     R"(.o["first name"][0])", R"(["o"]["first name"][0])"},
};

class NamedMember : public testing::TestWithParam<NameCase> {};

// The element below the member, the deepest item of the document.
TreeItem ElementBelowMember(const TreeStore& store) {
  const TreeItem o = store.Child(-1, 0);
  const TreeItem member = o >= 0 ? store.Child(o, 0) : -1;
  return member >= 0 ? store.Child(member, 0) : -1;
}

TEST_P(NamedMember, WrittenExactlyAndReadBackToTheItemAndItsValue) {
  const NameCase& c = GetParam();
  ViewedDocument document;
  document.Load(NestedDocument(c.name_json));
  ASSERT_TRUE(document.Loaded());
  TreeStore store;
  document.BuildTree(store);
  const TreeItem item = ElementBelowMember(store);
  ASSERT_GE(item, 0);
  const struct {
    PathForm form;
    const QString& expected;
  } forms[] = {{PathForm::JsonPath, c.json_path},
               {PathForm::Pointer, c.pointer},
               {PathForm::Jq, c.jq},
               {PathForm::Python, c.python}};
  for (const auto& f : forms) {
    const QString written = ItemPathIn(f.form, store, item);
    EXPECT_EQ(written, f.expected);
    if (f.form == PathForm::Python) continue;  // for copying only
    const ReadPieces read = ReadOtherForm(written);
    ASSERT_TRUE(read.ok) << written.toStdString();
    EXPECT_EQ(FindItemByPieces(store, read.pieces, written.size()).item, item) << written.toStdString();
    EXPECT_EQ(document.ValueJson(EnginePath(read.pieces)), u"7") << written.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(AwkwardNames, NamedMember, testing::ValuesIn(kNames),
                         [](const auto& info) {
                           QString label = QString::fromLatin1(info.param.label);
                           return label.replace(u' ', u'_').replace(u'-', u'_').toStdString();
                         });

TEST(PathReaders, ReadEveryWayOfWritingAPiece) {
  const struct {
    const char* text;
    const char* engine_path;
  } cases[] = {
      {"$", ""},
      {"$.a.b", "['a']['b']"},
      {"$[\"a\"]['b'][2]", "['a']['b'][2]"},
      {"$[ 'a' ][ 0 ]", "['a'][0]"},
      {"$['\\u0041\\/']", "['A/']"},
      {"$.é1", "['é1']"},
      {"/a/0/", "['a'][0]['']"},
      {"/~01", "['~1']"},
      {"/00", "['00']"},  // not an array index: a name
      {"$['7']", "[7]"},  // the engine reads a name that is an index as the index
      {".", ""},
      {".a.b", "['a']['b']"},
      {".[\"a\"][0]", "['a'][0]"},
      {".a[\"b\"][3]", "['a']['b'][3]"},
      {".\"a b\".c", "['a b']['c']"},
      {"$['it\\'s'][\"\\\"\"]", "['it\\'s']['\\\"']"},
      {"$['a\\nb']", "['a\\nb']"},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const ReadPieces read = ReadOtherForm(text);
    ASSERT_TRUE(read.ok) << c.text;
    EXPECT_EQ(EnginePath(read.pieces), QString::fromUtf8(c.engine_path)) << c.text;
  }
}

TEST(PathReaders, StopWhereTheTextIsNoPath) {
  const struct {
    const char* text;
    qsizetype failed_at;
  } cases[] = {
      {"$a", 1},         {"$.a[", 3},      {"$['a'", 1},   {"$['a\\q']", 1},
      {"$[01]", 1},      {"$[-0]", 1},     {"$.1a", 1},    {"$['a']x", 6},
      {"/a~2", 2},       {"/a~", 2},       {"..a", 0},     {".a..b", 2},
      {".[0", 0},        {".1", 0},        {".a.", 2},     {"$['\\u12x4']", 1},
  };
  for (const auto& c : cases) {
    const ReadPieces read = ReadOtherForm(QString::fromUtf8(c.text));
    EXPECT_FALSE(read.ok) << c.text;
    EXPECT_EQ(read.failed_at, c.failed_at) << c.text;
  }
}

TEST(FindPathItemInAnyForm, TheOwnFormFirstThenTheOthersAndTheirMissesMarked) {
  ViewedDocument document;
  document.Load(QStringLiteral(R"({"a":{"b":[1,{"c":2}]},"x y":{"z":3},"n":[[4]]})"));
  TreeStore store;
  document.BuildTree(store);
  const auto raw_of = [&](TreeItem item) { return item < 0 ? QString() : RawItemPath(store, item); };
  const struct {
    const char* path;
    const char* raw;  // of the item found; empty for none
    qsizetype begin, end;  // the stretch marked when none
  } cases[] = {
      {"a.b[1].c", "a.b.[1].c", 0, 0},
      {"$.a.b[1].c", "a.b.[1].c", 0, 0},
      {"$['a']['b'][-1]", "a.b.[1]", 0, 0},
      {"/a/b/1/c", "a.b.[1].c", 0, 0},
      {".a.b[0]", "a.b.[0]", 0, 0},
      {".[\"x y\"]", "x y", 0, 0},
      {"$['x y']", "x y", 0, 0},
      {"/n/0", "n.[0]", 0, 0},
      {"/n/0/0", "", 4, 6},        // the tree lists no array inside an element
      {"$.a['c']", "", 3, 8},      // no such member
      {"$.a.b['0']", "", 5, 10},   // a name does not step into an array
      {"$['a'][0]", "", 6, 9},     // nor an index into an object
      {"/a/b/-", "", 4, 6},
      {"$.a.b[5]", "", 5, 8},
      {"$", "", 0, 1},             // the root has no item
  };
  for (const auto& c : cases) {
    const PathItemLookup found = FindPathItemInAnyForm(store, QString::fromUtf8(c.path));
    EXPECT_EQ(raw_of(found.item), QString::fromUtf8(c.raw)) << c.path;
    if (found.item >= 0) continue;
    EXPECT_EQ(found.miss, PathMiss::NotFound) << c.path;
    EXPECT_EQ(found.begin, c.begin) << c.path;
    EXPECT_EQ(found.end, c.end) << c.path;
  }
  const PathItemLookup bad = FindPathItemInAnyForm(store, u"$.a[");
  EXPECT_EQ(bad.miss, PathMiss::NotAPath);
  EXPECT_EQ(bad.begin, 3);
}

// Items below a top-level item whose name the document reads as a path (the
// root name, the empty name, "['a']") are that value's members again: their
// paths name those members, so the item found may be the other one of the
// same pieces.
TEST(PathForms, EveryQuirkyItemIsFoundAgainByEachForm) {
  QuirkyDocuments documents(20261218);
  for (int i = 0; i < 200; ++i) {
    const QString source = documents.Next(1 + i % 90);
    ViewedDocument document;
    document.Load(source);
    if (!document.Loaded()) continue;
    TreeStore store;
    document.BuildTree(store);
    for (TreeItem item = 0; item < store.ItemCount(); ++item) {
      const std::vector<PathPiece> pieces = ItemPieces(store, item);
      if (pieces.empty()) continue;  // the root's own item
      const QString expected = EnginePath(pieces);
      for (const PathForm form : {PathForm::JsonPath, PathForm::Pointer, PathForm::Jq}) {
        const QString written = WritePath(form, pieces);
        const ReadPieces read = ReadOtherForm(written);
        ASSERT_TRUE(read.ok) << written.toStdString() << " of " << source.toStdString();
        EXPECT_EQ(EnginePath(read.pieces), expected) << written.toStdString();
        const TreeItem found = FindItemByPieces(store, read.pieces, written.size()).item;
        ASSERT_GE(found, 0) << written.toStdString() << " of " << source.toStdString();
        EXPECT_EQ(EnginePath(ItemPieces(store, found)), expected) << written.toStdString();
        // The path box: its own form goes first, and may name another item.
        const TreeItem typed = FindPathItemInAnyForm(store, written).item;
        ASSERT_GE(typed, 0) << written.toStdString();
        if (ItemPath(store, typed) != written) {
          EXPECT_EQ(EnginePath(ItemPieces(store, typed)), expected) << written.toStdString();
        }
      }
      // get reads the pieces in the engine's grammar: they name the value
      // that selecting the item shows, wherever it shows one (the tree also
      // shows the pieces of a name split at CR LF, which name nothing).
      const QString shown = document.ValueJson(ItemPath(store, item));
      if (!shown.isEmpty()) {
        EXPECT_EQ(document.ValueJson(expected), shown)
            << expected.toStdString() << " for " << ItemPath(store, item).toStdString();
      }
    }
  }
}

}  // namespace
