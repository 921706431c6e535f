// Loads arbitrary bytes as a document with 解析 and asks it a few questions.
// Nothing may crash, whatever the text: broken JSON, deep nesting, odd names.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "document/json_document.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  类_json doc;
  ScriptErrorInfo error;
  const bool loaded = doc.解析(text, &error);
  // A success carries no error number. (A failure may: the text null loads
  // without an error yet leaves the root null.)
  if (loaded && error.Number != 0) __builtin_trap();

  (void)doc.ToText();
  (void)doc.GetKind();
  QStringList names;
  const int count = doc.GetMemberNames(names);
  if (count != names.size()) __builtin_trap();
  (void)doc.GetCount();

  // A couple of paths below the root: its first member and its first element.
  QStringList paths{QStringLiteral("[0]"), QStringLiteral("[0][0]")};
  if (!names.isEmpty()) {
    QString name = names.first();
    name.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    name.replace(QStringLiteral("'"), QStringLiteral("\\'"));
    paths << QStringLiteral("['") + name + QStringLiteral("']");
    paths << names.first();
  }
  for (const QString& path : paths) {
    (void)doc.GetKind(path);
    (void)doc.取通用属性(path, true);
    QStringList inner;
    (void)doc.GetMemberNames(inner, path);
  }
  QStringList values;
  (void)doc.GetAllValues(values, QString(), true);
  return 0;
}
