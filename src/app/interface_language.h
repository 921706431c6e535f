#pragma once
// The language the window speaks. Its texts are written in English in the
// sources; the Chinese translation (translations/jelvaro_zh_CN.ts, built into
// the program) is the interface people get by default: whenever the system's
// language is Chinese, or no language is set at all (C, POSIX or nothing).
// Any other system language gets the English texts.
//
// The language is installed once at start-up, before the window is made: the
// window and the commands look their texts up as they make them.
#include <QLocale>

enum class InterfaceLanguage { Chinese, English };

// The language for a system locale.
InterfaceLanguage InterfaceLanguageFor(const QLocale& locale);

// Makes every text looked up from now on speak the language: the Chinese
// translation installed, or none for the English source texts. False when the
// translation built into the program could not be loaded (the English texts
// then show). Needs the application object.
bool InstallInterfaceLanguage(InterfaceLanguage language);

// At start-up: the language of the system's locale (QLocale::system(), which
// follows LC_ALL, LC_MESSAGES and LANG), installed.
InterfaceLanguage InstallInterfaceLanguage();
