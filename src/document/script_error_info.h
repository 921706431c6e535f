#pragma once
#include <QString>
#include <cstdint>

// The script host's report on the last script error.
struct ScriptErrorInfo {
  std::int32_t Number = 0;
  QString Source;
  QString Description;
  QString HelpFile;
  std::int32_t HelpContext = 0;
  QString Text;
  std::int32_t Line = 0;
  std::int32_t Column = 0;
};
