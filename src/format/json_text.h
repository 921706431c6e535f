#pragma once
// Format and Compress: one pass each over the bytes of a text, knowing only
// strings, backslash escapes and (Format) the structural characters. They never
// parse and never fail; the text is the source box's UTF-8 bytes.
#include <string>
#include <string_view>

// Every member and element on a line of its own, nesting shown by TABs, CR LF line ends.
std::string FormatJsonText(std::string_view source);

// All whitespace outside strings removed.
std::string CompressJsonText(std::string_view source);

// The same, into `result`, whose earlier text is replaced and whose memory is
// reused: a caller that keeps it between calls writes into pages it already has.
void FormatJsonText(std::string_view source, std::string& result);
void CompressJsonText(std::string_view source, std::string& result);
