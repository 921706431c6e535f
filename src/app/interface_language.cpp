/*
 * Picks the interface language from a locale and swaps the application's translator to match.
 * Installing removes the earlier translator first, so at most one from here is active, and English
 * is simply having none.
 */
#include "app/interface_language.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace {

// Where the build puts the compiled translation among the program's resources.
constexpr char kChineseTranslation[] = ":/i18n/jelvaro_zh_CN.qm";

// The one translator this module installs; the application owns it.
QPointer<QTranslator>& InstalledTranslator() {
  static QPointer<QTranslator> translator;
  return translator;
}

void RemoveTranslator() {
  QPointer<QTranslator>& translator = InstalledTranslator();
  // The QPointer turns null when the translator is deleted, here or by the application that owns
  // it, so a second call does nothing.
  if (translator.isNull()) return;
  QCoreApplication::removeTranslator(translator);
  delete translator;
}

}  // namespace

InterfaceLanguage InterfaceLanguageFor(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::Chinese:
    case QLocale::C:
    case QLocale::AnyLanguage:
      return InterfaceLanguage::Chinese;
    default:
      return InterfaceLanguage::English;
  }
}

bool InstallInterfaceLanguage(InterfaceLanguage language) {
  RemoveTranslator();
  if (language == InterfaceLanguage::English) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QString::fromLatin1(kChineseTranslation))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  // Remembered only after a successful load, so that the next change of language can remove it.
  InstalledTranslator() = translator;
  return true;
}

InterfaceLanguage InstallInterfaceLanguage() {
  const InterfaceLanguage language = InterfaceLanguageFor(QLocale::system());
  InstallInterfaceLanguage(language);
  return language;
}
