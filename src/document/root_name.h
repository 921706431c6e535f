#pragma once
// The name the document's root value has in the script host, and so the first
// name of every absolute path (`da.items[0]`).
#include <QStringView>

inline constexpr QStringView kRootName = u"da";
