// The command line run in-process, on fixture files and on bytes given as
// standard input, with what it writes captured.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "app/tree_lines.h"
#include "format/json_text.h"
#include "support/file_changes.h"
#include "support/read_file.h"
#include "support/shared_corpus.h"
#include "support/temp_file.h"
#include "support/worked_documents.h"
#include "tree/tree_store.h"
#include "tree/viewed_document.h"

namespace {

// The tests below share this one document, which holds a number, a boolean, a null, a string,
// nested objects and arrays. In compact form it is
// {"a":1,"b":[true,{"c":null}],"d":{"e":{"f":[7]},"g":[2,"x"]}}.
const QByteArray kWorkedBytes = kWorkedDocument.toUtf8();

// One line per item: a tab for each level below the top, the character for the value's kind, a
// space, then the member's name or the element's index in brackets. So d.e.f, two levels down,
// gets two tabs, and the 7 it holds has no line here because this view stops at f.
const QByteArray kWorkedTree =
    "数 a\n"
    "组 b\n"
    "\t逻 [0]\n"
    "\t对 [1]\n"
    "\t\t空 c\n"
    "对 d\n"
    "\t对 e\n"
    "\t\t组 f\n"
    "\t组 g\n"
    "\t\t数 [0]\n"
    "\t\t文 [1]\n";

// Bytes that are not UTF-8 anywhere: inside a string, between values, in a
// number, and a byte-order mark in front.
const QByteArray kNotUtf8 = "\xEF\xBB\xBF{ \"a\xff\" : [1,\x80 2],\n \xfe\"b\" :\t{} }";

// Both streams are kept as raw bytes, so tests can compare output that is not valid UTF-8.
struct Outcome {
  int code;
  QByteArray out;
  QByteArray err;
};

// Runs one command against in-memory streams. The arguments start at the command, without a
// program name. The input is taken by value because QBuffer works on a non-const array that must
// stay alive as long as the buffer does.
Outcome RunJelvaro(const QStringList& arguments, QByteArray input = {}) {
  QBuffer in(&input);
  in.open(QIODevice::ReadOnly);
  QBuffer out, err;
  out.open(QIODevice::WriteOnly);
  err.open(QIODevice::WriteOnly);
  const int code = RunCommandLine(arguments, in, out, err);
  return {code, out.data(), err.data()};
}

// A failure is one line on standard error, and nothing on standard output.
void ExpectFailure(const Outcome& outcome, int code, const QByteArray& says) {
  // These are EXPECT checks, so one run reports a wrong code, stray output and a wrong message
  // together.
  EXPECT_EQ(outcome.code, code);
  EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
  EXPECT_TRUE(outcome.err.startsWith("jelvaro: ")) << outcome.err.toStdString();
  EXPECT_TRUE(outcome.err.endsWith('\n'));
  // With the check above, a count of one means the only line break is the last byte, so the
  // message cannot spread over several lines.
  EXPECT_EQ(outcome.err.count('\n'), 1) << outcome.err.toStdString();
  EXPECT_TRUE(outcome.err.contains(says))
      << outcome.err.toStdString() << " lacks " << says.toStdString();
}

class CommandLineTest : public testing::Test {
 protected:
  // Returns the path of the written file, ready to pass as an argument.
  QString Fixture(const QString& name, const QByteArray& bytes) {
    return WriteTempFile(folder_, name, bytes);
  }

  // Google Test builds a new fixture object for each test, so each test gets its own folder and
  // equal file names in different tests do not meet. The folder is removed with the object.
  QTemporaryDir folder_;
};

TEST_F(CommandLineTest, TreePrintsEveryParseItemInOrderOfAdding) {
  const Outcome outcome = RunJelvaro({"tree", Fixture("worked.json", kWorkedBytes)});
  EXPECT_EQ(outcome.code, kExitDone);
  EXPECT_EQ(outcome.out, kWorkedTree);
  EXPECT_TRUE(outcome.err.isEmpty());
}

// The expected formatted text comes from FormatJsonText itself, so those rows check how the
// command reads and writes rather than the layout. The other rows spell out their output in full.
TEST_F(CommandLineTest, EveryCommandReadsStandardInputWithNoFileOrADash) {
  const QByteArray source = "{\"k\" : [ 1 , \"名\" ]}";
  // Only a view into the bytes of source, which must therefore outlive it and stay unchanged.
  const std::string_view bytes(source.constData(), source.size());
  const struct {
    QStringList arguments;
    QByteArray out;
  } cases[] = {
      {{"format"}, QByteArray::fromStdString(FormatJsonText(bytes))},
      {{"format", "-"}, QByteArray::fromStdString(FormatJsonText(bytes))},
      {{"compress"}, "{\"k\":[1,\"名\"]}"},
      {{"compress", "-"}, "{\"k\":[1,\"名\"]}"},
      {{"tree"}, "组 k\n\t数 [0]\n\t文 [1]\n"},
      {{"tree", "-"}, "组 k\n\t数 [0]\n\t文 [1]\n"},
      {{"get", "-", "k[1]"}, "\"名\"\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunJelvaro(c.arguments, source);
    EXPECT_EQ(outcome.code, kExitDone) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(outcome.out, c.out) << c.arguments.join(' ').toStdString();
  }
}

// Each of these is valid JSON, so the exit code still reports success. An array at the top lists
// nothing either, even with an object inside it: lines come only from the members of a top-level
// object.
TEST_F(CommandLineTest, TreeOfJsonThatListsNothingPrintsNothing) {
  for (const char* source : {"null", "12.5", "\"text\"", "[1, {\"a\": 2}]", "{}"}) {
    const Outcome outcome = RunJelvaro({"tree"}, source);
    EXPECT_EQ(outcome.code, kExitDone) << source;
    EXPECT_TRUE(outcome.out.isEmpty()) << source;
    EXPECT_TRUE(outcome.err.isEmpty()) << source;
  }
}

// The value is printed in compact form with a line break added, containers with all they hold: d
// gives its whole subtree on one line.
TEST_F(CommandLineTest, GetPrintsWhatSelectingThePathShows) {
  const QString file = Fixture("worked.json", kWorkedBytes);
  const struct {
    const char* path;
    QByteArray out;
  } cases[] = {
      {"a", "1\n"},
      {"b[1]", "{\"c\":null}\n"},
      {"d.g[1]", "\"x\"\n"},
      {"b[1].c", "null\n"},
      {"d", "{\"e\":{\"f\":[7]},\"g\":[2,\"x\"]}\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunJelvaro({"get", file, c.path});
    EXPECT_EQ(outcome.code, kExitDone) << c.path;
    EXPECT_EQ(outcome.out, c.out) << c.path;
  }
}

// An empty expected output marks a path that must fail. In a JSON Pointer a tilde may only be
// followed by 0 or 1, so /d/~2 is malformed, while $.nowhere is well formed but names no member.
TEST_F(CommandLineTest, GetReadsJsonPathPointerAndJqWhereTheOwnFormNamesNothing) {
  const QString file = Fixture("worked.json", kWorkedBytes);
  const struct {
    const char* path;
    QByteArray out;
  } cases[] = {
      {"$['b'][1]", "{\"c\":null}\n"},
      {"$.d.g[-1]", ""},  // a negative index needs the array's length: not read
      {"$[\"d\"].g[1]", "\"x\"\n"},
      {"$", "{\"a\":1,\"b\":[true,{\"c\":null}],\"d\":{\"e\":{\"f\":[7]},\"g\":[2,\"x\"]}}\n"},
      {"/d/e/f/0", "7\n"},
      {"/b/1/c", "null\n"},
      {".d.g[0]", "2\n"},
      {".[\"d\"][\"e\"]", "{\"f\":[7]}\n"},
      {"$.nowhere", ""},
      {"/d/~2", ""},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunJelvaro({"get", file, c.path});
    if (c.out.isEmpty()) {
      // The message repeats the path just as it was typed, whichever form it was written in.
      ExpectFailure(outcome, kExitNotJson, QByteArray("nothing to show for ") + c.path);
      continue;
    }
    EXPECT_EQ(outcome.code, kExitDone) << c.path;
    EXPECT_EQ(outcome.out, c.out) << c.path;
  }
}

// Each line is a path, a tab and a value. A container shows only as [] or {} even when it has
// content, since its items follow on lines of their own: b prints [] and then b[0] and b[1].
TEST_F(CommandLineTest, PathsPrintsEveryItemsPathAndValueInEachForm) {
  const QString file = Fixture("worked.json", kWorkedBytes);
  const struct {
    QStringList options;
    QByteArray out;
  } cases[] = {
      {{},
       "a\t1\nb\t[]\nb[0]\ttrue\nb[1]\t{}\nb[1].c\tnull\nd\t{}\nd.e\t{}\nd.e.f\t[]\n"
       "d.g\t[]\nd.g[0]\t2\nd.g[1]\t\"x\"\n"},
      {{"--as", "jsonpath"},
       "$['a']\t1\n$['b']\t[]\n$['b'][0]\ttrue\n$['b'][1]\t{}\n$['b'][1]['c']\tnull\n"
       "$['d']\t{}\n$['d']['e']\t{}\n$['d']['e']['f']\t[]\n$['d']['g']\t[]\n"
       "$['d']['g'][0]\t2\n$['d']['g'][1]\t\"x\"\n"},
      {{"--as", "pointer"},
       "/a\t1\n/b\t[]\n/b/0\ttrue\n/b/1\t{}\n/b/1/c\tnull\n/d\t{}\n/d/e\t{}\n"
       "/d/e/f\t[]\n/d/g\t[]\n/d/g/0\t2\n/d/g/1\t\"x\"\n"},
      {{"--as", "jq"},
       ".a\t1\n.b\t[]\n.b[0]\ttrue\n.b[1]\t{}\n.b[1].c\tnull\n.d\t{}\n.d.e\t{}\n"
       ".d.e.f\t[]\n.d.g\t[]\n.d.g[0]\t2\n.d.g[1]\t\"x\"\n"},
      {{"--as", "python"},
       "[\"a\"]\t1\n[\"b\"]\t[]\n[\"b\"][0]\ttrue\n[\"b\"][1]\t{}\n[\"b\"][1][\"c\"]\tnull\n"
       "[\"d\"]\t{}\n[\"d\"][\"e\"]\t{}\n[\"d\"][\"e\"][\"f\"]\t[]\n[\"d\"][\"g\"]\t[]\n"
       "[\"d\"][\"g\"][0]\t2\n[\"d\"][\"g\"][1]\t\"x\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    const Outcome named = RunJelvaro(QStringList{"paths"} + c.options + QStringList{file});
    EXPECT_EQ(named.code, kExitDone);
    EXPECT_EQ(named.out, c.out);
    EXPECT_TRUE(named.err.isEmpty());
    // The same options without a file name must give the same lines from standard input.
    const Outcome piped = RunJelvaro(QStringList{"paths"} + c.options, kWorkedBytes);
    EXPECT_EQ(piped.out, c.out);
  }
  // The text breaks off after a colon. ExpectFailure also demands an empty standard output, so no
  // lines may be printed before the error is found.
  ExpectFailure(RunJelvaro({"paths"}, "{\"a\":"), kExitNotJson, "is not JSON");
}

TEST_F(CommandLineTest, GetRawPrintsTheValueAsTheFileWritesIt) {
  const QString file = Fixture(
      "raw.json",
      "{\"n\": 1.10, \"big\": 9007199254740993,\r\n \"s\": \"a\\u0041\xf0\x9f\x98\x80\",\n"
      " \"o\": { \"k\" : [ 1 ,2 ] }, \"d\": 1, \"d\": -0}");
  const struct {
    const char* path;
    QByteArray out;
  } cases[] = {
      {"n", "1.10\n"},
      {"big", "9007199254740993\n"},
      {"s", "\"a\\u0041\xf0\x9f\x98\x80\"\n"},
      {"o", "{ \"k\" : [ 1 ,2 ] }\n"},
      {"o.k", "[ 1 ,2 ]\n"},
      {"o.k[1]", "2\n"},
      {"d", "-0\n"},  // the value the engine keeps
      {"$['o']['k']", "[ 1 ,2 ]\n"},  // the other path forms as well
      {"/o/k/0", "1\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunJelvaro({"get", "--raw", file, c.path});
    EXPECT_EQ(outcome.code, kExitDone) << c.path;
    EXPECT_EQ(outcome.out, c.out) << c.path;
  }
  // With --raw the message for a path that names nothing is worded differently from the one plain
  // get gives.
  ExpectFailure(RunJelvaro({"get", "--raw", file, "nowhere"}), kExitNotJson, "no item nowhere");
}

TEST_F(CommandLineTest, GetWithNothingToShowFailsNamingThePath) {
  // The file is valid JSON, but a bare null has no members to select from, so this fails in the
  // same way as an unknown name.
  const Outcome of_null = RunJelvaro({"get", Fixture("null.json", "null"), "a"});
  ExpectFailure(of_null, kExitNotJson, "nothing to show for a in ");
  EXPECT_TRUE(of_null.err.contains("null.json"));
  ExpectFailure(RunJelvaro({"get", Fixture("worked.json", kWorkedBytes), "nowhere"}),
                kExitNotJson, "nothing to show for nowhere");
}

TEST_F(CommandLineTest, TextThatIsNotJsonGivesItsLineColumnAndWhatIsWrong) {
  // Lines and columns count from 1. On the third line two spaces come first, the 2 is in column 3
  // and the 3 in column 5, where a comma or a closing bracket was due.
  const QString broken = Fixture("broken.json", "{\n  \"a\": [1,\n  2 3]}");
  const QString empty = Fixture("empty.json", "");
  const struct {
    QStringList arguments;
    QByteArray says;
  } cases[] = {
      {{"tree", broken}, "broken.json is not JSON: line 3, column 5: "},
      {{"get", broken, "a"}, "broken.json is not JSON: line 3, column 5: "},
      {{"tree", empty}, "empty.json is not JSON: line 1, column 1: "},
      {{"get", empty, "a"}, "empty.json is not JSON: line 1, column 1: "},
      {{"tree"}, "standard input is not JSON: line 1, column 1: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome outcome = RunJelvaro(c.arguments);
    // Each expected text ends with a colon and a space. The size check after this call allows for
    // the final line break, so at least one more character must explain the error.
    ExpectFailure(outcome, kExitNotJson, c.says);
    // What is wrong follows the place.
    EXPECT_GT(outcome.err.size(), outcome.err.indexOf(c.says) + c.says.size() + 1);
  }
}

TEST_F(CommandLineTest, FormatAndCompressAreTheFunctionsOutputByteForByte) {
  // Format gets these bytes from a file and compress gets them from standard input, so both ways
  // in must carry them unaltered.
  const QString file = Fixture("not_utf8.json", kNotUtf8);
  const std::string_view bytes(kNotUtf8.constData(), kNotUtf8.size());
  const Outcome formatted = RunJelvaro({"format", file});
  EXPECT_EQ(formatted.code, kExitDone);
  // Both sides are compared as plain bytes, with no decoding that could replace the invalid ones.
  EXPECT_EQ(formatted.out.toStdString(), FormatJsonText(bytes));
  const Outcome compressed = RunJelvaro({"compress"}, kNotUtf8);
  EXPECT_EQ(compressed.code, kExitDone);
  EXPECT_EQ(compressed.out.toStdString(), CompressJsonText(bytes));
}

TEST_F(CommandLineTest, AFileThatCannotBeReadIsNamed) {
  // Only the path is made here; no file is written to it.
  const QString missing = folder_.filePath("missing.json");
  for (const QStringList& arguments : std::vector<QStringList>{{"format", missing},
                                                               {"compress", missing},
                                                               {"tree", missing},
                                                               {"get", missing, "a"},
                                                               {"tree", folder_.path()}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    // In every row the second argument is the path, and the message must give it in full. The last
    // row passes a folder, which exists but cannot be read as a file.
    ExpectFailure(RunJelvaro(arguments), kExitCannotRun, "cannot read " + arguments[1].toUtf8());
  }
}

// Another program changes the file between its mapping and the read. Each
// command then prints what it prints for the file as it was, or nothing and
// says so: the file deleted or another put in its place leaves the text read
// as it was; shortened (part of it lost to the reader, or all of it) or
// written over, the text read may be neither the old nor the new.
TEST_F(CommandLineTest, AFileChangedWhileReadGivesTheOldTextsOutputOrFails) {
  // The document comes to 13909 bytes, which is four pages where a page is 4096 bytes. Cutting it
  // to 5000 drops whole pages, while cutting one byte leaves the page count as it was, so the two
  // cases test different kinds of loss.
  QByteArray document = "{\"a\":[";
  for (int i = 0; i < 3000; ++i) document += QByteArray::number(i) + ',';
  document += "0],\"b\":\"end\"}";
  const struct {
    const char* what;
    std::function<void(const QString&)> change;
    bool reads_as_it_was;
  } changes[] = {
      {"deleted", DeleteFile, true},
      {"replaced", [](const QString& path) { ReplaceFile(path, "[9]"); }, true},
      {"shortened within the text", [](const QString& path) { ShortenFile(path, 5000); }, false},
      {"shortened to nothing", [](const QString& path) { ShortenFile(path, 0); }, false},
      {"shortened by a byte", [&](const QString& path) { ShortenFile(path, document.size() - 1); },
       false},
      {"written over", [](const QString& path) { RewriteFileInPlace(path, "[7,  "); }, false},
  };
  // The same path is used for every round, so it must match the name given to WriteTempFile below.
  const QString file = folder_.filePath("changing.json");
  for (const QStringList& arguments : std::vector<QStringList>{
           {"tree", file}, {"get", file, "a[1]"}, {"format", file}, {"compress", file}}) {
    WriteTempFile(folder_, "changing.json", document);
    const Outcome unchanged = RunJelvaro(arguments);
    // The unchanged run supplies the output the later runs are compared with, so nothing after it
    // means much if it fails.
    ASSERT_EQ(unchanged.code, kExitDone);
    for (const auto& c : changes) {
      SCOPED_TRACE(arguments.join(' ').toStdString() + ", " + c.what);
      // The round before may have deleted, shortened or overwritten the file, so each one starts
      // by writing it afresh.
      WriteTempFile(folder_, "changing.json", document);
      // Must be set up before the command runs. It goes out of scope at the end of the round,
      // before the next one writes the file again.
      const ChangeEveryMappedFile change(c.change);
      const Outcome outcome = RunJelvaro(arguments);
      if (c.reads_as_it_was) {
        EXPECT_EQ(outcome.code, kExitDone);
        EXPECT_EQ(outcome.out, unchanged.out);
      } else {
        ExpectFailure(outcome, kExitCannotRun, file.toUtf8() + " changed while it was read");
      }
    }
  }
}

TEST_F(CommandLineTest, StandardInputThatCannotBeReadIsNamed) {
  // The input buffer is deliberately never opened, so reading from it fails. RunJelvaro cannot be
  // used here because it opens its input.
  QBuffer closed, out, err;
  out.open(QIODevice::WriteOnly);
  err.open(QIODevice::WriteOnly);
  EXPECT_EQ(RunCommandLine({"tree"}, closed, out, err), kExitCannotRun);
  EXPECT_EQ(err.data(), "jelvaro: cannot read standard input\n");
}

TEST_F(CommandLineTest, TreeEscapesWhatWouldBreakALine) {
  // Below a top-level member, where names are not read as paths. A lone
  // surrogate cannot be UTF-8: it is written as the replacement character.
  const QByteArray source =
      R"({"o": {"t\tab": 1, "back\\slash": 2, "cr\rx": 3, "lf\nx": {"名\t字": [true]}, "\ud800x": 4}})";
  // In the output a tab, CR or LF in a name becomes a backslash and a letter, and a backslash is
  // doubled. That keeps a name holding a real tab distinct from one holding a backslash followed
  // by t.
  const QByteArray expected =
      "对 o\n"
      "\t数 t\\tab\n"
      "\t数 back\\\\slash\n"
      "\t数 cr\\rx\n"
      "\t对 lf\\nx\n"
      "\t\t组 名\\t字\n"
      "\t数 \xEF\xBF\xBDx\n";
  const Outcome outcome = RunJelvaro({"tree"}, source);
  EXPECT_EQ(outcome.code, kExitDone);
  EXPECT_EQ(outcome.out, expected);
}

TEST_F(CommandLineTest, HelpPrintsUsageOnStandardOutput) {
  // The option also works after a command: tree --help prints the usage text and does not try to
  // parse the empty input.
  for (const QStringList& arguments : std::vector<QStringList>{{"--help"}, {"tree", "--help"}}) {
    const Outcome outcome = RunJelvaro(arguments);
    EXPECT_EQ(outcome.code, kExitDone);
    EXPECT_TRUE(outcome.err.isEmpty());
    for (const char* shown : {"Usage", "format [FILE]", "compress [FILE]", "tree [FILE]",
                              "get FILE PATH", "Exit status"}) {
      EXPECT_TRUE(outcome.out.contains(shown)) << shown;
    }
  }
}

TEST_F(CommandLineTest, VersionPrintsTheNameAndVersionOnOneLine) {
  // At least two numbers joined by dots are needed: 1.0 matches, a lone 1 does not. The number
  // itself is left open, so a new version does not break the test.
  const QRegularExpression name_and_version(QStringLiteral("^jelvaro [0-9]+(\\.[0-9]+)+\n$"));
  for (const QStringList& arguments :
       std::vector<QStringList>{{"--version"}, {"tree", "--version"}}) {
    const Outcome outcome = RunJelvaro(arguments);
    EXPECT_EQ(outcome.code, kExitDone);
    EXPECT_TRUE(outcome.err.isEmpty());
    EXPECT_TRUE(name_and_version.match(QString::fromUtf8(outcome.out)).hasMatch())
        << outcome.out.toStdString();
  }
  EXPECT_TRUE(RunJelvaro({"--help"}).out.contains("--version"));
}

// One unknown word might have been meant as a file, so its message mentions both. With a second
// argument it can only be a command, and command names are case-sensitive. None of the files named
// here is created, so these errors must come before any attempt to read.
TEST_F(CommandLineTest, WrongCommandsAndArgumentsPointToHelp) {
  const struct {
    QStringList arguments;
    QByteArray says;
  } cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "no command or file named 'frobnicate'"},
      {{"Tree", "x.json"}, "unknown command 'Tree'"},
      {{"get", "x.json"}, "wrong arguments for get"},
      {{"get"}, "wrong arguments for get"},
      {{"format", "a.json", "b.json"}, "wrong arguments for format"},
      {{"tree", "a.json", "b.json"}, "wrong arguments for tree"},
      {{"paths", "a.json", "b.json"}, "wrong arguments for paths"},
      {{"paths", "--as"}, "--as takes jsonpath, pointer, jq or python"},
      {{"paths", "--as", "xpath", "a.json"}, "--as takes jsonpath, pointer, jq or python"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Outcome outcome = RunJelvaro(c.arguments);
    ExpectFailure(outcome, kExitCannotRun, c.says);
    // ExpectFailure has already held the message to one line, so the pointer to help stands on the
    // same line as the error.
    EXPECT_TRUE(outcome.err.contains("jelvaro --help"));
  }
}

// The tree's lines written out from the items the window's tree store holds.
QByteArray LinesFromStore(const TreeStore& store) {
  QString lines;
  // Items are visited by number, which is the order of adding and the order the tree command
  // prints them in.
  for (TreeItem item = 0; item < store.ItemCount(); ++item) {
    QString text = store.ItemText(item);
    // The backslash must be replaced first. Done last, it would also double the backslashes that
    // the other replacements put in, turning a tab into two backslashes and a t.
    text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
    const QString picture = QString::fromUtf8(PictureCharacter(store.Image(item)));
    // Items at the top have indent level 1, so one is taken off to start their lines without a
    // tab.
    lines += QString(store.IndentLevel(item) - 1, u'\t') + picture + u' ' + text + u'\n';
  }
  return lines.toUtf8();
}

// One argument that is no command and no option, and names something that
// exists, opens the window with that file; everything else is the command line.
TEST(OpensFileInWindow, OneExistingFileNameOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The space in the name checks that a single argument is taken whole.
  const QString file = dir.filePath(QStringLiteral("a b.json"));
  // This file has the name of a command. Its full path opens the window, while the bare word tree
  // is still the command.
  const QString named_tree = dir.filePath(QStringLiteral("tree"));
  for (const QString& path : {file, named_tree}) {
    QFile out(path);
    // Opening for writing creates the file and nothing is put in it, so an empty file must count
    // as existing too.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  }
  const struct {
    QStringList arguments;
    bool window;
  } cases[] = {
      {{file}, true},
      {{named_tree}, true},
      {{dir.filePath(QStringLiteral("missing.json"))}, false},
      {{QStringLiteral("frobnicate")}, false},
      {{}, false},
      {{QStringLiteral("tree")}, false},
      {{QStringLiteral("format")}, false},
      {{QStringLiteral("--help")}, false},
      {{QStringLiteral("-")}, false},
      {{QStringLiteral("tree"), QStringLiteral("data.json")}, false},
      {{QStringLiteral("paths")}, false},
      {{file, file}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpensFileInWindow(c.arguments), c.window) << c.arguments.join(u' ').toStdString();
  }
}

TEST_F(CommandLineTest, TreeOfCorpusDocumentsMatchesTheWindowsTree) {
  // The corpus files may be absent on a machine, in which case the test is skipped rather than
  // failed.
  if (!std::filesystem::exists(CorpusFolder())) GTEST_SKIP() << CorpusAbsentNote();
  for (const char* name : {"twitter.json", "citm_catalog.json", "canada.json"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(CorpusFolder() / name);
    ViewedDocument document;
    document.LoadBytes(QByteArray::fromStdString(bytes));
    TreeStore store;
    // The store is filled along the window's own path, so the command's output is checked against
    // a second source instead of a stored text.
    document.BuildTree(store);
    const Outcome outcome = RunJelvaro({"tree"}, QByteArray::fromStdString(bytes));
    EXPECT_EQ(outcome.code, kExitDone);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts in full on a mismatch,
    // and these can be very long.
    EXPECT_TRUE(outcome.out == LinesFromStore(store));
  }
}

}  // namespace
