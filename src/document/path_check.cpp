/*
 * Turns relative paths into absolute text, and accepts a path only if PathTokenizer reads it to
 * the end without failing.
 */
#include "document/path_check.h"

#include "document/path_tokens.h"

QString RootedPath(const QString& path, QStringView rootName) {
  QString rooted;
  rooted.reserve(rootName.size() + 1 + path.size());
  rooted.append(rootName);
  if (path.isEmpty()) return rooted;
  // With the root name da, "[0]" becomes "da[0]" and "a.b" becomes "da.a.b".
  if (!path.startsWith(u'[')) rooted.append(u'.');
  return rooted.append(path);
}

bool IsPlainMemberPath(const QString& name, QStringView rootName) {
  if (name.isEmpty() || name == rootName) return false;
  for (const QChar c : name) {
    // Without this, "a.b" would pass the check below as two selectors rather than one name.
    if (c == u'.' || c == u'[' || c.isSurrogate()) return false;
  }
  QString path;
  path.reserve(rootName.size() + 1 + name.size());
  path.append(rootName).append(u'.').append(name);
  return PathPassesCheck(path, rootName);
}

bool PathPassesCheck(QStringView path, QStringView rootName) {
  PathTokenizer selectors(path, rootName);
  PathStep step;
  // Reading every selector is the check: the tokenizer stops at the first bad one.
  while (selectors.Next(step)) {
  }
  return !selectors.Failed();
}
