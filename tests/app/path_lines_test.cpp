// The lines of `jelvaro paths` against what the window shows: for every item
// of the tree, the path box's path (or the item's path in another form) and
// the value selecting it shows, on the quirky documents and the corpus.
#include "app/path_lines.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <string>
#include <vector>

#include "support/quirky_documents.h"
#include "support/read_file.h"
#include "support/shared_corpus.h"
#include "tree/selection_path.h"
#include "tree/tree_store.h"

namespace {

std::string Lines(ViewedDocument& document, PathForm form) {
  std::string lines;
  EXPECT_TRUE(WritePathLines(document, form, [&lines](std::string_view more) {
    lines.append(more);
    return true;
  }));
  return lines;
}

std::string Utf8(const QString& text) {
  QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  const QByteArray bytes = utf8.encode(text);
  return bytes.toStdString();
}

// As `jelvaro tree` keeps an item to one line.
QString Escaped(QString path) {
  return path.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
      .replace(QStringLiteral("\t"), QStringLiteral("\\t"))
      .replace(QStringLiteral("\r"), QStringLiteral("\\r"))
      .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
}

// What selecting each item shows, as a line's value column.
std::vector<QString> ShownValues(ViewedDocument& document, const TreeStore& store) {
  std::vector<QString> values;
  for (TreeItem item = 0; item < store.ItemCount(); ++item) {
    QString shown = document.ValueJson(ItemPath(store, item));
    if (shown.startsWith(u'{')) shown = QStringLiteral("{}");
    if (shown.startsWith(u'[')) shown = QStringLiteral("[]");
    values.push_back(shown);
  }
  return values;
}

// The lines made the slow way: the tree built whole, each item's path as the
// window writes it, each value as selection shows it.
std::string ExpectedLines(const TreeStore& store, const std::vector<QString>& shown,
                          PathForm form) {
  std::string lines;
  for (TreeItem item = 0; item < store.ItemCount(); ++item) {
    const QString path = ItemPathIn(form, store, item);
    const bool raw = form == PathForm::PathBox || form == PathForm::Pointer;
    lines += Utf8(raw ? Escaped(path) : path) + '\t' + Utf8(shown[std::size_t(item)]) + '\n';
  }
  return lines;
}

void ExpectLinesOfSelection(const QByteArray& source, const std::string& label) {
  ViewedDocument document;
  document.LoadBytes(source);
  if (!document.Loaded()) return;
  ViewedDocument window;
  window.LoadBytes(source);
  TreeStore store;
  window.BuildTree(store);
  const std::vector<QString> shown = ShownValues(window, store);
  for (const PathForm form : {PathForm::PathBox, PathForm::JsonPath, PathForm::Pointer,
                              PathForm::Jq, PathForm::Python}) {
    const std::string lines = Lines(document, form);
    ASSERT_EQ(lines, ExpectedLines(store, shown, form)) << label << " in form " << int(form);
  }
}

TEST(PathLines, EveryQuirkyItemAsSelectionShowsIt) {
  QuirkyDocuments documents(20261219);
  for (int i = 0; i < 150; ++i) {
    const QString source = documents.Next(1 + i % 80);
    ExpectLinesOfSelection(source.toUtf8(), source.toStdString());
  }
}

TEST(PathLines, EveryCorpusItemAsSelectionShowsIt) {
  if (!std::filesystem::exists(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  for (const char* name : {"twitter.json", "citm_catalog.json"}) {
    const std::string bytes = ReadFile(CorpusFolder() / name);
    ExpectLinesOfSelection(QByteArray::fromStdString(bytes), name);
  }
  for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder() / "jsontestsuite")) {
    const std::string bytes = ReadFile(entry.path());
    ExpectLinesOfSelection(QByteArray::fromStdString(bytes), entry.path().filename().string());
  }
}

// The top-level item "da" reads as the root and lists its members again;
// "da.e[1]" names null as an absolute path, so selection reads it as
// relative, which names nothing.
TEST(PathLines, EachFormWritesTheSameItems) {
  const QByteArray source = R"({"a":{"b c":[1,{"d":"x"}]},"e":[true,null],"da":{"f":2}})";
  const struct {
    PathForm form;
    const char* lines;
  } cases[] = {
      {PathForm::PathBox,
       "a\t{}\na.b c\t\na.b c[0]\t\na.b c[1]\t\na.b c[1].d\t\ne\t[]\ne[0]\ttrue\ne[1]\tnull\n"
       "da\t{}\nda.a\t{}\nda.a.b c\t\nda.e\t[]\nda.e[0]\ttrue\nda.e[1]\t\nda.da\t{}\n"
       "da.da.f\t2\n"},
      {PathForm::JsonPath,
       "$['a']\t{}\n$['a']['b c']\t\n$['a']['b c'][0]\t\n$['a']['b c'][1]\t\n"
       "$['a']['b c'][1]['d']\t\n$['e']\t[]\n$['e'][0]\ttrue\n$['e'][1]\tnull\n"
       "$\t{}\n$['a']\t{}\n$['a']['b c']\t\n$['e']\t[]\n$['e'][0]\ttrue\n$['e'][1]\t\n"
       "$['da']\t{}\n$['da']['f']\t2\n"},
      {PathForm::Jq,
       ".a\t{}\n.a[\"b c\"]\t\n.a[\"b c\"][0]\t\n.a[\"b c\"][1]\t\n.a[\"b c\"][1].d\t\n"
       ".e\t[]\n.e[0]\ttrue\n.e[1]\tnull\n.\t{}\n.a\t{}\n.a[\"b c\"]\t\n.e\t[]\n"
       ".e[0]\ttrue\n.e[1]\t\n.da\t{}\n.da.f\t2\n"},
      {PathForm::Python,
       "[\"a\"]\t{}\n[\"a\"][\"b c\"]\t\n[\"a\"][\"b c\"][0]\t\n[\"a\"][\"b c\"][1]\t\n"
       "[\"a\"][\"b c\"][1][\"d\"]\t\n[\"e\"]\t[]\n[\"e\"][0]\ttrue\n[\"e\"][1]\tnull\n"
       "\t{}\n[\"a\"]\t{}\n[\"a\"][\"b c\"]\t\n[\"e\"]\t[]\n[\"e\"][0]\ttrue\n"
       "[\"e\"][1]\t\n[\"da\"]\t{}\n[\"da\"][\"f\"]\t2\n"},
  };
  for (const auto& c : cases) {
    ViewedDocument document;
    document.LoadBytes(source);
    EXPECT_EQ(Lines(document, c.form), c.lines) << int(c.form);
  }
}

TEST(PathLines, AFailedOutputStopsTheWalk) {
  ViewedDocument document;
  document.LoadBytes(QByteArray(R"({"a":[)") + QByteArray("1,").repeated(300000) + "2]}");
  int calls = 0;
  EXPECT_FALSE(WritePathLines(document, PathForm::Jq, [&calls](std::string_view) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
}

}  // namespace
