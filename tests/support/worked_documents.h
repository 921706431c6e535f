#pragma once
// Small documents that tests of several programs work through item by item.
#include <QString>

// Every kind of value, nested. Its Parse items, in the order of adding: a 0,
// b 1, [0] 2, [1] 3, c 4, d 5, e 6, f 7 (its element is not listed), g 8,
// [0] 9, [1] 10.
inline const QString kWorkedDocument =
    QStringLiteral(R"({"a": 1, "b": [true, {"c": null}], "d": {"e": {"f": [7]}, "g": [2, "x"]}})");

// For find. Items: a 0, b 1, [0] 2, [1] 3, c 4, Cat 5, e 6, d 7. "cat" finds
// c (by its value), Cat (by its name) and d (by its value).
inline const QString kFindDocument =
    QStringLiteral(R"({"a": 1, "b": [true, {"c": "cat"}], "Cat": {"e": "x"}, "d": "scat"})");
