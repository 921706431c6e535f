#pragma once
// Texts as tests write them, turned into the types the code takes.
#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

// UTF-16 code units written as a u"..." literal, kept unit for unit: lone
// surrogates and a leading U+FEFF included (QString::fromUtf16 would drop it).
inline QString FromView(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The bytes of a std::string, as the scanners' results come.
inline QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
