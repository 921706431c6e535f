// Test entry point: Qt wants its application object before any engine or
// widget exists, so it is made here once for the whole test program.
#include <gtest/gtest.h>

#if defined(JELVARO_TEST_INTERFACE_TEXTS)
#include "app/interface_language.h"
#endif

#if defined(JELVARO_TEST_APP_WIDGETS)
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#if defined(JELVARO_TEST_APP_WIDGETS)
  // CTest sets the offscreen platform for each test, but not for listing the
  // tests; without a display the widgets' application would abort there.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  TestApp app(argc, argv);
#if defined(JELVARO_TEST_INTERFACE_TEXTS)
  // The tests read the interface's texts in its default language, whatever
  // the language of the machine that runs them; the tests of the language
  // choice install the language they check.
  InstallInterfaceLanguage(InterfaceLanguage::Chinese);
#endif
  return RUN_ALL_TESTS();
}
