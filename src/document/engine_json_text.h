#pragma once
// Text pieces of JSON.stringify as this host's engine (Qt 6.4's QV4) writes them,
// for routines that answer a query without the engine and must give the very
// same text. The one place where they differ from the engine on purpose: a lone
// surrogate is written as its escape, which the engine's own results get through
// EscapeLoneSurrogates, so that both stay valid JSON once encoded as UTF-8.
#include <QString>
#include <string>
#include <string_view>

// The engine's text of a number, as JSON.stringify and String(x) write it:
// shortest round-trip digits, fixed notation for 1e-6 <= |x| < 1e21 (1e-7 is
// already "1e-7"), otherwise d[.ddd]e+N / e-N; -0 writes "0". NaN and the
// infinities write "null" (JSON.stringify's form).
void AppendEngineNumber(std::string& utf8_out, double value);

// Whether a JSON number token is written exactly as the engine writes its
// value, so that AppendEngineNumber of the value read from it gives the token
// back. True only for the forms this can be told of without reading the
// value: no exponent, no leading zeros, no trailing zeros after the point,
// not -0, at most 15 significant digits (a double keeps them all, so they are
// its shortest digits), under 1e21 and from 0.000001 on. False tells nothing.
bool IsEngineNumberText(std::string_view token);

// raw is the body of a JSON string exactly as written in a valid JSON text
// (between its quotes, escapes as written, UTF-8). Appends what JSON.stringify
// writes for the decoded value, quotes included: ", \ and the control characters
// \b \f \n \r \t escaped short, other code units below 0x20 as \u00xx (lowercase
// hex), everything else as itself (U+007F, U+2028, U+2029 raw), and a lone
// surrogate (from \ud800 with no partner) as its escape \udxxx in lowercase hex.
void AppendStringifiedJsonString(std::string& utf8_out, std::string_view raw);

// The decoded value of such a raw body, as UTF-16 (lone surrogates kept as units).
QString DecodeJsonString(std::string_view raw);

// Writes every unpaired surrogate code unit of an engine JSON text as its escape
// \udxxx (lowercase hex); everything else unchanged. Returns text itself (no
// copy) when there is none.
QString EscapeLoneSurrogates(QString text);
