#pragma once
// Answers queries of the document from its index, where the index gives the
// same answer as the engine's document of the same text.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <string>

#include "document/json_index.h"

// 取通用属性(path, true) of the document the index was built from: the JSON
// text of the value at the path, or the empty text where the path fails the
// check or names nothing. nullopt where only the engine can tell: a selector
// on a text, a number or a truth value, a name that the engine's objects
// inherit, a selector the engine reads in a way of its own (an index with a
// leading zero, an escape other than those a script string literal writes).
std::optional<QString> IndexJsonAt(const JsonIndex& index, const QString& path);
// The same, reaching elements of long arrays through marks of that index
// (null: hop over every sibling before the element).
class ElementMarks;
std::optional<QString> IndexJsonAt(const JsonIndex& index, const QString& path,
                                   ElementMarks* marks);
// The same text as UTF-8 bytes, never decoded: a large value goes to the
// display box as it is.
std::optional<QByteArray> IndexJsonUtf8At(const JsonIndex& index, const QString& path,
                                          ElementMarks* marks = nullptr);

// The same text, found without a copy where it can be: when the index's text
// holds those very bytes where the value is written (a compact text, with
// numbers and texts written as JSON.stringify writes them, members in the
// engine's order), only their place. nullopt as above.
struct IndexValueJson {
  bool in_text = false;
  std::size_t text_offset = 0;  // in the index's Text(), when in_text
  std::size_t size = 0;
  QByteArray written;  // otherwise
};
std::optional<IndexValueJson> IndexValueJsonAt(const JsonIndex& index, const QString& path,
                                               ElementMarks* marks = nullptr);

// JSON.stringify of a value of the index, as UTF-8 (a lone surrogate written
// as its escape, as every JSON form of the document writes it).
void AppendIndexJson(const JsonIndex& index, IndexNodeId value, std::string& utf8_out);

// True for the names that every plain object of the engine's documents
// inherits (Object.prototype's members, with the two the helper script adds).
bool IsInheritedMemberName(QStringView name);
