#pragma once
// Answers queries of the document from its index, where the index gives the
// same answer as the engine's document of the same text.
#include <QString>
#include <optional>

#include "document/json_index.h"

// 取通用属性(path, true) of the document the index was built from: the JSON
// text of the value at the path, or the empty text where the path fails the
// check or names nothing. nullopt where only the engine can tell (a selector
// on a text, a number or a truth value, a name the engine's objects inherit,
// an index written with a leading zero).
std::optional<QString> IndexJsonAt(const JsonIndex& index, const QString& path);
