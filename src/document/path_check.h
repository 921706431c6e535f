#pragma once
// The path grammar and the script string literal: every text a caller gives
// reaches a script only through one of these two.
#include <QString>
#include <QStringView>

// The text between single quotes with backslash, single quote, double quote, CR
// and LF escaped (in that order), plus U+2028 and U+2029, which the engine
// rejects raw inside a literal.
QString ScriptStringLiteral(QStringView text);

// True when path is an absolute path: `da` (the root name), then member
// selectors (.identifier), index selectors ([digits]) and name selectors
// (['...']), and nothing else.
bool PathPassesCheck(QStringView path, QStringView rootName = u"da");

// A path taken as relative, made absolute: the empty path names the root, a
// path that starts with "[" gets the root name before it, any other the root
// name and a dot.
QString RootedPath(const QString& path, const QString& rootName);
