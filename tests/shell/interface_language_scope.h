#pragma once
// Another interface language for the length of a scope; then the default
// Chinese again, which the test program installs and its other tests read.
#include "app/interface_language.h"

class InterfaceLanguageScope {
 public:
  explicit InterfaceLanguageScope(InterfaceLanguage language) {
    InstallInterfaceLanguage(language);
  }
  ~InterfaceLanguageScope() { InstallInterfaceLanguage(InterfaceLanguage::Chinese); }
  InterfaceLanguageScope(const InterfaceLanguageScope&) = delete;
  InterfaceLanguageScope& operator=(const InterfaceLanguageScope&) = delete;
};
