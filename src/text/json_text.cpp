#include "text/json_text.h"

std::string IndentText(int n) { return n > 0 ? "\r\n" + std::string(n, '\t') : "\r\n"; }
std::string FormatJsonText(std::string_view source) { return std::string(source); }
std::string CompressJsonText(std::string_view source) { return std::string(source); }
