#pragma once
// What the tests know of the first built-in sample document.
#include <QString>
#include <QStringList>

// Its top-level names, in order: the four items a Parse lists at the top.
inline const QStringList kSampleOneTopNames = {QStringLiteral("data"), QStringLiteral("status"),
                                               QStringLiteral("message"), QStringLiteral("result")};
