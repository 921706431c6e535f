#include "app/command_line.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/path_lines.h"
#include "app/tree_lines.h"
#include "document/json_walk.h"
#include "document/mapped_file.h"
#include "text/file_text.h"
#include "format/json_text.h"
#include "tree/item_spans.h"
#include "tree/path_forms.h"
#include "tree/path_items.h"
#include "tree/viewed_document.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: jelvaro [COMMAND ARGUMENTS]\n"
    "With no arguments jelvaro opens its window. With a command it works on JSON\n"
    "text and writes UTF-8 to standard output:\n"
    "\n"
    "  jelvaro format [FILE]     every member and element on a line of its own\n"
    "  jelvaro compress [FILE]   all whitespace outside strings removed\n"
    "  jelvaro tree [FILE]       the items Parse shows, one a line: a TAB per level\n"
    "                            below the top, the picture, a space, the item text\n"
    "                            (backslash, TAB, CR, LF written \\\\ \\t \\r \\n)\n"
    "  jelvaro get FILE PATH     the JSON text that selecting PATH shows, e.g. b[1];\n"
    "                            PATH may also be JSONPath ($['b'][1]), a JSON\n"
    "                            Pointer (/b/1) or a jq path (.b[1])\n"
    "  jelvaro paths [--as FORM] [FILE]\n"
    "                            a line per item of tree: its path, a TAB and its\n"
    "                            value (a scalar's JSON, {} or [], or nothing where\n"
    "                            selecting it shows nothing); FORM is jsonpath,\n"
    "                            pointer, jq or python (the path box's own form\n"
    "                            by default)\n"
    "  jelvaro get --raw FILE PATH\n"
    "                            the value of PATH's item exactly as FILE writes it\n"
    "  jelvaro --help            this text\n"
    "  jelvaro --version         the name and version\n"
    "\n"
    "FILE - or no FILE reads standard input.\n"
    "Exit status: 0 done; 1 the text is not JSON, or get has nothing to show;\n"
    "2 a file cannot be read or changed while it was read, or the command or its\n"
    "arguments are wrong.\n";

// The build names the version (the project's, in CMake).
constexpr std::string_view kVersion = "jelvaro " JELVARO_VERSION "\n";

class CommandLine {
 public:
  CommandLine(QIODevice& in, QIODevice& out, QIODevice& err) : in_(in), out_(out), err_(err) {}

  int Run(const QStringList& arguments);

 private:
  // Format or Compress: the function's text of the input's bytes.
  int Reshape(const QStringList& files, std::string (*reshape)(std::string_view));
  int Tree(const QStringList& files);
  int Get(const QStringList& file_and_path);
  int Paths(const QStringList& arguments);
  int GetRaw(const QStringList& file_and_path);

  // The bytes of the file, or of standard input for "-" or no file; nothing
  // (and the failure reported) when they cannot be read.
  std::optional<QByteArray> ReadInput(const QStringList& files);
  // Loads the file, or standard input, as the window would after a drop: a
  // named file is read in place. The exit code of a failure (reported), or 0.
  int LoadJson(ViewedDocument& document, const QStringList& files);
  // A file read in place may be shortened or written by another program
  // while it is read: what was made of it is then dropped. The exit code of
  // that failure (reported), or 0. Asked once the reading is over.
  int CheckUnchanged(const ViewedDocument& document, const QStringList& files);
  int FileChanged(const QStringList& files);
  int Write(std::string_view bytes);
  int Fail(int code, const QString& message);
  int WrongArguments(const QString& what);

  QIODevice& in_;
  QIODevice& out_;
  QIODevice& err_;
};

QString InputName(const QStringList& files) {
  return files.isEmpty() || files[0] == u"-" ? QStringLiteral("standard input") : files[0];
}

// Messages are one line each, whatever the texts they quote.
QString OneLine(QString text) { return text.replace(u'\r', u' ').replace(u'\n', u' '); }

// What selecting the path shows; a text that names nothing in the path box's
// own form is read as JSONPath, a JSON Pointer or a jq path when it starts as
// one of them does.
QString ValueJsonInAnyForm(ViewedDocument& document, const QString& path) {
  const QString json = document.ValueJson(path);
  if (!json.isEmpty() || !LooksLikeOtherForm(path)) return json;
  const ReadPieces read = ReadOtherForm(path);
  if (!read.ok) return json;
  const QString engine_path = EnginePath(read.pieces);
  if (engine_path.isEmpty() && !read.pieces.empty()) return json;
  return document.ValueJson(engine_path);
}

int CommandLine::Run(const QStringList& arguments) {
  if (arguments.contains(u"--help")) return Write(kUsage);
  if (arguments.contains(u"--version")) return Write(kVersion);
  if (arguments.isEmpty()) return WrongArguments(QStringLiteral("no command given"));
  const QString command = arguments[0];
  const QStringList rest = arguments.mid(1);
  const bool one_file = rest.size() <= 1;
  if (command == u"format" && one_file) return Reshape(rest, FormatJsonText);
  if (command == u"compress" && one_file) return Reshape(rest, CompressJsonText);
  if (command == u"tree" && one_file) return Tree(rest);
  if (command == u"get" && rest.size() == 2) return Get(rest);
  if (command == u"paths") return Paths(rest);
  if (command == u"get" && rest.size() == 3 && rest[0] == u"--raw") return GetRaw(rest.mid(1));
  for (const char* known : {"format", "compress", "tree", "get"}) {
    if (command == QLatin1String(known)) {
      return WrongArguments(QStringLiteral("wrong arguments for %1").arg(command));
    }
  }
  // One word alone may have been meant as a file to open in the window.
  if (arguments.size() == 1) {
    return WrongArguments(
        QStringLiteral("no command or file named '%1'").arg(OneLine(command)));
  }
  return WrongArguments(QStringLiteral("unknown command '%1'").arg(OneLine(command)));
}

int CommandLine::Reshape(const QStringList& files, std::string (*reshape)(std::string_view)) {
  // A named file is read in place, which saves copying it into fresh memory.
  MappedFile mapped;
  if (!files.isEmpty() && files[0] != u"-" && mapped.Open(files[0], jelvaro::json_walk::kPadding)) {
    const std::string text = reshape(mapped.Bytes());
    if (mapped.ChangedSinceOpen()) return FileChanged(files);
    return Write(text);
  }
  const std::optional<QByteArray> bytes = ReadInput(files);
  if (!bytes) return kExitCannotRun;
  return Write(reshape(std::string_view(bytes->constData(), bytes->size())));
}

int CommandLine::Tree(const QStringList& files) {
  ViewedDocument document;
  if (const int failed = LoadJson(document, files)) return failed;
  TreeLines lines;
  document.BuildTree(lines);
  if (const int failed = CheckUnchanged(document, files)) return failed;
  return Write(lines.Text());
}

int CommandLine::Get(const QStringList& file_and_path) {
  const QStringList files = file_and_path.mid(0, 1);
  const QString& path = file_and_path[1];
  ViewedDocument document;
  if (const int failed = LoadJson(document, files)) return failed;
  // The window shows nothing for a document that loads as false (null), nor
  // for a path whose value has no JSON text.
  const QString json = document.Loaded() ? ValueJsonInAnyForm(document, path) : QString();
  if (const int failed = CheckUnchanged(document, files)) return failed;
  if (json.isEmpty()) {
    return Fail(kExitNotJson, QStringLiteral("nothing to show for %1 in %2")
                                  .arg(OneLine(path), OneLine(InputName(files))));
  }
  QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  const QByteArray line = utf8.encode(json + u'\n');
  return Write(std::string_view(line.constData(), line.size()));
}

// The form the --as option names; nothing for a name it does not know.
std::optional<PathForm> PathFormNamed(const QString& name) {
  if (name == u"jsonpath") return PathForm::JsonPath;
  if (name == u"pointer") return PathForm::Pointer;
  if (name == u"jq") return PathForm::Jq;
  if (name == u"python") return PathForm::Python;
  return std::nullopt;
}

int CommandLine::Paths(const QStringList& arguments) {
  QStringList files = arguments;
  PathForm form = PathForm::PathBox;
  if (!files.isEmpty() && files[0] == u"--as") {
    const std::optional<PathForm> named = files.size() > 1 ? PathFormNamed(files[1]) : std::nullopt;
    if (!named) return WrongArguments(QStringLiteral("--as takes jsonpath, pointer, jq or python"));
    form = *named;
    files = files.mid(2);
  }
  if (files.size() > 1) return WrongArguments(QStringLiteral("wrong arguments for paths"));
  ViewedDocument document;
  if (const int failed = LoadJson(document, files)) return failed;
  const bool written = WritePathLines(document, form, [this](std::string_view lines) {
    return out_.write(lines.data(), qint64(lines.size())) == qint64(lines.size());
  });
  if (const int failed = CheckUnchanged(document, files)) return failed;
  return written ? kExitDone : Fail(kExitCannotRun, QStringLiteral("cannot write standard output"));
}

// The item the path names in Parse's tree, and its value's text in the file.
int CommandLine::GetRaw(const QStringList& file_and_path) {
  const QStringList files = file_and_path.mid(0, 1);
  const QString& path = file_and_path[1];
  ViewedDocument document;
  if (const int failed = LoadJson(document, files)) return failed;
  TreeStore tree;
  if (document.Loaded()) document.BuildTree(tree);
  const ItemSpans spans(document.SharedIndex(),
                        document.IndexNamesItemsOf(document.TreesBuilt()));
  const TreeItem item = FindPathItemInAnyForm(tree, path).item;
  const std::optional<QByteArray> raw = spans.RawValue(tree, item);
  if (const int failed = CheckUnchanged(document, files)) return failed;
  if (!raw) {
    const QString why = tree.IsItem(item) ? QStringLiteral("the text of %1 in %2 is not known")
                                          : QStringLiteral("no item %1 in %2");
    return Fail(kExitNotJson, why.arg(OneLine(path), OneLine(InputName(files))));
  }
  if (const int failed = Write(std::string_view(raw->constData(), raw->size()))) return failed;
  return Write("\n");
}

std::optional<QByteArray> CommandLine::ReadInput(const QStringList& files) {
  const QString name = InputName(files);
  if (files.isEmpty() || files[0] == u"-") {
    if (in_.isReadable()) return in_.readAll();
  } else if (std::optional<QByteArray> bytes = ReadWholeFile(files[0])) {
    return bytes;
  }
  Fail(kExitCannotRun, QStringLiteral("cannot read %1").arg(OneLine(name)));
  return std::nullopt;
}

int CommandLine::LoadJson(ViewedDocument& document, const QStringList& files) {
  if (files.isEmpty() || files[0] == u"-") {
    std::optional<QByteArray> bytes = ReadInput(files);
    if (!bytes) return kExitCannotRun;
    document.LoadBytes(*std::move(bytes));
  } else if (!document.LoadFile(files[0])) {
    return Fail(kExitCannotRun, QStringLiteral("cannot read %1").arg(OneLine(files[0])));
  }
  // A syntax error may be no more than the zeros a lost part reads as.
  if (const int failed = CheckUnchanged(document, files)) return failed;
  const ScriptErrorInfo& error = document.Error();
  if (error.Number == 0) return 0;
  return Fail(kExitNotJson, QStringLiteral("%1 is not JSON: line %2, column %3: %4")
                                .arg(OneLine(InputName(files)))
                                .arg(error.Line)
                                .arg(error.Column)
                                .arg(OneLine(error.Description)));
}

int CommandLine::CheckUnchanged(const ViewedDocument& document, const QStringList& files) {
  return document.FileChanged() ? FileChanged(files) : 0;
}

int CommandLine::FileChanged(const QStringList& files) {
  return Fail(kExitCannotRun, QStringLiteral("%1 changed while it was read; nothing was written")
                                  .arg(OneLine(InputName(files))));
}

int CommandLine::Write(std::string_view bytes) {
  if (out_.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size())) return kExitDone;
  return Fail(kExitCannotRun, QStringLiteral("cannot write standard output"));
}

int CommandLine::Fail(int code, const QString& message) {
  err_.write(QStringLiteral("jelvaro: %1\n").arg(message).toUtf8());
  return code;
}

int CommandLine::WrongArguments(const QString& what) {
  return Fail(kExitCannotRun, what + QStringLiteral("; try 'jelvaro --help'"));
}

}  // namespace

int RunCommandLine(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err) {
  return CommandLine(in, out, err).Run(arguments);
}

int RunCommandLineProcess(int argc, char** argv) {
  // The document's engine needs an application object; a core one needs no display.
  QCoreApplication app(argc, argv);
  QFile in, out, err;
  // Unbuffered: each result goes out in one large write of its own.
  in.open(stdin, QIODevice::ReadOnly);
  out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
  err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
  return RunCommandLine(QCoreApplication::arguments().mid(1), in, out, err);
}

bool OpensFileInWindow(const QStringList& arguments) {
  if (arguments.size() != 1) return false;
  const QString& argument = arguments[0];
  for (const char* command : {"format", "compress", "tree", "get", "paths"}) {
    if (argument == QLatin1String(command)) return false;
  }
  // A word that names nothing on disk is a mistyped command, not a file.
  return !argument.startsWith(u'-') && QFileInfo::exists(argument);
}
