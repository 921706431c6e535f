#include "document/engine_json_text.h"

QString DecodeJsonString(std::string_view raw) {
  QString out;
  for (std::size_t i = 0; i < raw.size();) {
    if (raw[i] != '\\') {
      std::size_t j = raw.find('\\', i);
      if (j == std::string_view::npos) j = raw.size();
      out += QString::fromUtf8(raw.data() + i, qsizetype(j - i));
      i = j;
      continue;
    }
    const char e = raw[i + 1];
    i += 2;
    switch (e) {
      case 'b': out += QChar(8); break;
      case 'f': out += QChar(12); break;
      case 'n': out += QChar(10); break;
      case 'r': out += QChar(13); break;
      case 't': out += QChar(9); break;
      case 'u': out += QChar(char16_t(std::stoul(std::string(raw.substr(i, 4)), nullptr, 16))); i += 4; break;
      default: out += QChar(e);
    }
  }
  return out;
}
