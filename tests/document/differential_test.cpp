/*
 * Checks that two ways of resolving a document path agree, by running one set of reading calls
 * under each and matching the answers as text. A table of documents supplies the test parameters,
 * and each test loads one document and takes it through the whole path list, setting the global
 * fast-path switch before each run. The runner returns name and value pairs in a repeatable order,
 * so the two lists can be matched entry by entry. No expected values are written down: what is
 * tested is agreement, not the right answer.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/json_document.h"
#include "document/path_resolver.h"
#include "support/texts.h"

// Every reading operation runs twice over the same document and path: once
// with checked paths resolved natively and once with every path evaluated as
// script text. Both routes must give the same results, quirky names included.

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

// The count goes in front because joining alone loses it: an empty list gives "0|" and a list
// holding one empty string gives "1|", though both join to nothing.
QString ShowList(const QStringList& list) {
  return QString::number(list.size()) + u'|' + list.join(QChar(0x241E));
}

// One named result per operation, in a fixed order.
using Results = std::vector<std::pair<std::string, QString>>;

// copies: also run GetObject and GetMember, which build a new host each time and
// so are kept to a representative share of the paths.
Results RunReadingOperations(const 类_json& doc, const QString& path, bool copies) {
  Results out;
  auto add = [&out](std::string name, QString value) {
    out.emplace_back(std::move(name), std::move(value));
  };
  // Does not depend on the path. The evaluated run takes this text after all the native readings,
  // so a native reading that changed the document's text shows up here as a difference.
  add("ToText", doc.ToText());
  add("GetKind", QString::number(doc.GetKind(path)));
  add("取通用属性 plain", doc.取通用属性(path, false));
  add("取通用属性 json", doc.取通用属性(path, true));
  {
    // The list starts out filled so that it matters whether the call clears it. A call that
    // returned 0 and left the list alone would be recorded as "0/1|stale", one that emptied it as
    // "0/0|".
    QStringList names{QStringLiteral("stale")};
    const int n = doc.GetMemberNames(names, path);
    add("GetMemberNames", QString::number(n) + u'/' + ShowList(names));
  }
  add("GetCount", QString::number(doc.GetCount(path)));
  if (copies) {
    add("GetObject", doc.GetObject(path).ToText());
    for (int index : {0, 1}) {
      add("GetMember " + std::to_string(index), doc.GetMember(index, path).ToText());
    }
  }
  // Index -1 lies outside any list of members, so the answer to a bad index is compared as well.
  for (int index : {0, 1, -1}) {
    add("GetMemberText plain " + std::to_string(index), doc.GetMemberText(index, path, false));
    add("GetMemberText json " + std::to_string(index), doc.GetMemberText(index, path, true));
  }
  // Seventeen significant digits tell any two doubles apart; the default of six would hide a small
  // difference between the routes.
  add("GetNumber", QString::number(doc.GetNumber(path), 'g', 17));
  add("GetJsonText", doc.GetJsonText(path));
  for (bool recursive : {false, true}) {
    QStringList values{QStringLiteral("stale")};
    const int n = doc.GetAllValues(values, path, recursive);
    add(std::string("GetAllValues ") + (recursive ? "recursive" : "flat"),
        QString::number(n) + u'/' + ShowList(values));
  }
  {
    // ResolvePath writes its result into its argument, so it gets a copy. The flag and the text
    // left behind are recorded together, which compares the text after a failure too.
    QString resolved = path;
    const bool ok = doc.ResolvePath(resolved);
    add("ResolvePath", QString::fromUtf16(ok ? u"true " : u"false ") + resolved);
  }
  add("Exists", doc.Exists(path) ? QStringLiteral("true") : QStringLiteral("false"));
  return out;
}

// The name becomes part of the test's name, and the JSON text is a view, so it must point at
// storage that outlives the tests, as the literals below do. A null setup means the document is
// read as loaded.
struct DocumentCase {
  const char* name;
  std::u16string_view json;
  // Changes made after loading, through the document's own writing operations.
  std::function<void(类_json&)> setup;
};

// Some documents have a member called da, like the root itself: in the first one, da.da.da[0]
// evaluated from the root passes two such members and ends at 7. The names "0", "01" and "007"
// look like numbers but are distinct members, which sets paths such as [01] and ['01'] against
// each other.
const DocumentCase kDocuments[] = {
    {"quirky_names",
     uR"({"a":{"b":[10,20,{"c":"x"}]},"da":{"x":1,"da":[7]},"first name":"Ann","it's":1,)"
     uR"("a\\b":2,"q\"":3,"line\nbreak":4,"":5,"0":"zero","01":"z1","007":"z7","8":"eight",)"
     uR"("__proto__":{"p":1},"constructor":"c","toJSONString":"own","length":7,"n":null,)"
     uR"("s":"text","num":12,"t":true,"名字":{"中":"文"},"\u2028":"ls","1e3":"exp",)"
     uR"("a.b":"dotted","𠀀":"big","4294967295":"notindex","\u2400":"ph"})",
     nullptr},
    {"array_root", uR"([1,[2,3],{"k":[],"da":5},null,"s",true,1.5,[],{}])", nullptr},
    {"null_members", uR"({"da":null,"x":null,"a":{"b":[{"c":1},null]},"e":[null]})", nullptr},
    {"text_root", uR"("just text")", nullptr},
    {"number_root", u"12", nullptr},
    {"failed_load", u"{unquoted: 1}", nullptr},
    {"numbers", uR"({"big":1e300,"neg":-0,"frac":0.1,"arr":[1e21,1.5e-7,-3],"str":"5"})", nullptr},
    {"deep", uR"({"a":{"a":{"a":{"a":[[[{"a":1,"b":"x"}]]]}}}})", nullptr},
    {"stored_backslashes", uR"({"ph":"\u2400x","bs":"init","list":["\\",1]})",
     [](类_json& doc) {
       doc.SetProperty(QStringLiteral("bs"), QStringLiteral("c:\\dir\\file"));
       doc.SetProperty(QStringLiteral("list[1]"), QStringLiteral("\\u0041"));
       doc.SetProperty(QStringLiteral("['new\\'name']"), QStringLiteral("q\"uote"));
     }},
    {"after_clear", u"[1,2]", [](类_json& doc) { doc.Clear(); }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DocumentCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

// Relative and absolute paths, including ones that fail the check and ones the
// native route must hand back to evaluation.
const std::u16string_view kPaths[] = {
    u"",
    u"da",
    u"a",
    u"da.a",
    u"a.b",
    u"a.b[1]",
    u"da.a.b[2].c",
    u"a.b[2].c.d",
    u"[0]",
    u"da[0]",
    u"[1][1]",
    u"[2].k",
    u"[2].da",
    u"da.da",
    u"da.da.x",
    u"da.da.da",
    u"da.da.da[0]",
    u"da.x",
    u"x",
    u"first name",
    u"['first name']",
    uR"(['it\'s'])",
    uR"(['a\\b'])",
    uR"(['q\"'])",
    uR"(['q"'])",
    uR"(['line\nbreak'])",
    u"['']",
    u"['0']",
    u"[01]",
    u"[007]",
    u"[010]",
    u"[8]",
    u"['01']",
    u"__proto__",
    u"da.__proto__",
    u"['__proto__']",
    u"__proto__.p",
    u"constructor",
    u"toJSONString",
    u"parseJSON",
    u"length",
    u"s.length",
    u"s[0]",
    u"num.x",
    u"t.x",
    u"n",
    u"n.x",
    u"e[0]",
    u"missing",
    u"missing.x",
    u"名字",
    u"名字.中",
    u"𠀀",
    u"['𠀀']",
    u"['a.b']",
    u"a.b.c.d",
    uR"(['\u2028'])",
    uR"(['\t'])",
    uR"(['\x41'])",
    uR"(['\u0041'])",
    uR"(['\0'])",
    u"[4294967295]",
    u"['4294967295']",
    u"[99999999999]",
    u"['1e3']",
    u"a[0]",
    u"a.a.a.a[0][0][0].b",
    u"arr[0]",
    u"neg",
    u"big",
    u"str",
    u"bs",
    u"list",
    u"['new\\'name']",
    u"ph",
    uR"(['\u2400'])",
    u"da['x'",
    u" da",
    u"da .x",
    u"1a",
    uR"(['it's'])",
    u"a;b",
};

// The paths on which GetObject and GetMember run as well.
const QStringList kCopyPaths = {
    QString(),
    QStringLiteral("a"),
    QStringLiteral("da.da"),
    QStringLiteral("x"),
    QStringLiteral("[2].k"),
    QStringLiteral("['it\\'s']"),
    QStringLiteral("['']"),
    QStringLiteral("[01]"),
    QStringLiteral("__proto__"),
    QStringLiteral("s"),
    QStringLiteral("n.x"),
    QStringLiteral("missing"),
    QStringLiteral("bs"),
    QStringLiteral("list"),
    QStringLiteral("a.b.c.d"),
    QStringLiteral("a.a.a.a[0]"),
};

class DifferentialTest : public testing::TestWithParam<DocumentCase> {
 protected:
  // The switch is shared by the whole process. This runs even when a test body is left early, so
  // later tests do not start with the native route turned off.
  void TearDown() override { SetFastPathEnabled(true); }
};

TEST_P(DifferentialTest, BothRoutesGiveTheSameResults) {
  const DocumentCase& c = GetParam();
  类_json doc;
  // The result is ignored on purpose: for failed_load, whose key has no quotes, both routes must
  // agree on whatever the document holds afterwards.
  doc.解析(FromView(c.json));
  if (c.setup) c.setup(doc);
  for (const std::u16string_view view : kPaths) {
    const QString path = FromView(view);
    SetFastPathEnabled(true);
    // Decided once for both runs, since it changes how many results are recorded. The match is on
    // the exact path text, so "s" gets the copies and "s.length" does not.
    const bool copies = kCopyPaths.contains(path);
    const Results fast = RunReadingOperations(doc, path, copies);
    SetFastPathEnabled(false);
    const Results evaluated = RunReadingOperations(doc, path, copies);
    SetFastPathEnabled(true);
    // Must be fatal, because the loop below indexes both lists by the size of the first.
    ASSERT_EQ(fast.size(), evaluated.size());
    for (size_t i = 0; i < fast.size(); ++i) {
      EXPECT_EQ(Utf8(fast[i].second), Utf8(evaluated[i].second))
          << c.name << ", path \"" << Utf8(path) << "\", " << fast[i].first;
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique,
// so a new document case has to be named accordingly.
INSTANTIATE_TEST_SUITE_P(Documents, DifferentialTest, testing::ValuesIn(kDocuments),
                         [](const testing::TestParamInfo<DocumentCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
