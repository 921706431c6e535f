// Arbitrary paths against the reading and writing operations of a small
// document. Input: a document text, a NUL byte, then the path (UTF-8; or, when
// its first byte is 0x01, the rest as UTF-16 code units, so that lone surrogates
// come up). Without a NUL byte the whole input is the path on a fixed document.
//
// Checked on every input:
// - nothing crashes;
// - no script text that reaches the engine holds the path in a form that fails
//   the path check (the observer of the host sees every script text);
// - a path that fails the check both as given and made absolute gives every
//   reading operation's failure value;
// - the reading operations give the same results with native path resolution
//   as with every path evaluated.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "document/json_document.h"
#include "document/path_check.h"
#include "document/path_resolver.h"

namespace {

const char kDefaultDocument[] =
    R"({"a":{"b":[10,20,{"c":"x"}]},"da":{"x":1},"first name":"Ann","it's":1,"a\\b":2,)"
    R"("":5,"0":"zero","01":"z1","__proto__":{"p":1},"n":null,"s":"text","num":12,)"
    R"("名字":"中","\u2028":"ls","arr":[[1,2],{"k":true}]})";

QString DecodePath(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == 0x01) {
    QString path;
    for (size_t i = 1; i + 1 < size; i += 2) {
      path += QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    return path;
  }
  return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The absolute form the operations give a path that is not already absolute.
QString MadeAbsolute(const QString& path, const QString& root) {
  if (path.isEmpty()) return root;
  if (path.startsWith(u'[')) return root + path;
  return root + u'.' + path;
}

// Results of the reading operations that matter for comparing both routes.
QStringList ReadAll(const 类_json& doc, const QString& path) {
  QStringList out;
  out << QString::number(doc.GetKind(path));
  out << doc.取通用属性(path, false) << doc.取通用属性(path, true);
  QStringList names;
  out << QString::number(doc.GetMemberNames(names, path)) << names.join(u'\n');
  out << QString::number(doc.GetCount(path));
  out << doc.GetMemberText(0, path, false) << doc.GetMemberText(1, path, true);
  out << QString::number(doc.GetNumber(path), 'g', 17);
  out << doc.GetJsonText(path);
  QStringList values;
  out << QString::number(doc.GetAllValues(values, path, true)) << values.join(u'\n');
  QString resolved = path;
  out << (doc.ResolvePath(resolved) ? QStringLiteral("T") : QStringLiteral("F")) << resolved;
  out << (doc.Exists(path) ? QStringLiteral("T") : QStringLiteral("F"));
  return out;
}

}  // namespace

// The script engine keeps its objects in memory it maps for itself, which
// LeakSanitizer does not scan: blocks that only the engine's heap points to
// (its handles, strings and caches) look leaked, and the reading document here
// keeps its engine alive from one input to the next, so the first input already
// ends in a leak report that stops the run. Leak checking is off in this target
// alone; AddressSanitizer's other checks stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  QString text;
  QString path;
  if (nul) {
    text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(nul - data));
    path = DecodePath(nul + 1, size - static_cast<size_t>(nul - data) - 1);
  } else {
    text = QString::fromUtf8(kDefaultDocument);
    path = DecodePath(data, size);
  }

  // The reading operations change nothing, so their document is kept while
  // the document text stays the same: a load costs a fresh host.
  static std::unique_ptr<类_json> reader;
  static QString readerText;
  if (!reader || readerText != text) {
    reader = std::make_unique<类_json>();
    reader->解析(text);
    readerText = text;
  }
  类_json& doc = *reader;
  const QString root = doc.RootName();

  // Forms of the path that fail the check and could only appear in a script
  // text by leaking: those that begin with the root name and are not part of a
  // form that passes.
  const QString absolute = MadeAbsolute(path, root);
  const bool givenPasses = PathPassesCheck(path, root);
  const bool absolutePasses = PathPassesCheck(absolute, root);
  QStringList forbidden;
  for (const QString& form : {path, absolute}) {
    if (PathPassesCheck(form, root) || !form.startsWith(root)) continue;
    if ((givenPasses && path.contains(form)) || (absolutePasses && absolute.contains(form))) {
      continue;
    }
    forbidden << form;
  }
  ScriptHostRef host = doc.GetScriptObject();
  if (host) {
    host->SetObserver([&forbidden](const QString& script) {
      for (const QString& form : forbidden) {
        if (script.contains(form)) __builtin_trap();  // a failing path reached the engine
      }
    });
  }

  SetFastPathEnabled(true);
  const QStringList fast = ReadAll(doc, path);
  SetFastPathEnabled(false);
  const QStringList evaluated = ReadAll(doc, path);
  SetFastPathEnabled(true);
  if (fast != evaluated) __builtin_trap();  // the two routes disagree

  if (!givenPasses && !absolutePasses) {
    if (doc.GetKind(path) != -1 || doc.Exists(path) || !doc.取通用属性(path, true).isEmpty() ||
        doc.GetCount(path) != 0) {
      __builtin_trap();  // a failing path must give the failure values
    }
  }

  // GetObject and GetMember build a host each: only for a share of the inputs.
  if (size % 4 == 0) {
    (void)doc.GetObject(path).ToText();
    (void)doc.GetMember(0, path).ToText();
  }
  if (host) host->SetObserver(nullptr);

  // Writing operations on a fresh copy of the document, with values that hold
  // no text of a path.
  类_json writer;
  writer.解析(text);
  ScriptHostRef writerHost = writer.GetScriptObject();
  if (writerHost) {
    writerHost->SetObserver([&forbidden](const QString& script) {
      for (const QString& form : forbidden) {
        if (script.contains(form)) __builtin_trap();
      }
    });
  }
  (void)writer.SetProperty(path, QStringLiteral("v\\'x\"\n"));
  (void)writer.SetProperty(path, QStringLiteral("{\"k\":1}"), true);
  (void)writer.SetPropertyObject(path, QStringLiteral("[1,{\"m\":null}]"));
  (void)writer.AddMember(QStringLiteral("w"), path);
  (void)writer.AddMember(QStringLiteral("2"), path, true, true);
  (void)writer.SetMember(0, path, QStringLiteral("u"));
  (void)writer.SetMember(1, path, QStringLiteral("{}"), true);
  (void)writer.RemoveMember(0, path);
  (void)writer.SetNumber(path, 3.5);
  (void)writer.DeleteProperty(path);
  (void)writer.ToText();
  if (writerHost) writerHost->SetObserver(nullptr);
  return 0;
}
