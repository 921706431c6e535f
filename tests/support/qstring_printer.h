#pragma once
// Lets GoogleTest print QStrings as text in failure messages.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
  constexpr qsizetype kShown = 200;
  QString shown = text.left(kShown);
  shown.replace(QStringLiteral("\r"), QStringLiteral("\\r"))
      .replace(QStringLiteral("\n"), QStringLiteral("\\n"));
  *os << '"' << shown.toStdString() << '"';
  if (text.size() > kShown) *os << "... (" << text.size() << " characters)";
}
