#pragma once
// The path grammar: a path a caller gives reaches a script only once it
// passes the check.
#include <QString>
#include <QStringView>

#include "document/root_name.h"

// True when path is an absolute path: `da` (the root name), then member
// selectors (.identifier), index selectors ([digits]) and name selectors
// (['...']), and nothing else.
bool PathPassesCheck(QStringView path, QStringView rootName = kRootName);

// A path taken as relative, made absolute: the empty path names the root, a
// path that starts with "[" gets the root name before it, any other the root
// name and a dot.
QString RootedPath(const QString& path, QStringView rootName);

// A relative path of one name that the document reads as the root's own member
// of that name: the name passes the check as an identifier after the root name
// and is not the root name itself. Names outside the Basic Multilingual Plane
// are not counted: the engine reads such identifiers its own way.
bool IsPlainMemberPath(const QString& name, QStringView rootName);
