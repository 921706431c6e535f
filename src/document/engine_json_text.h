#pragma once
// Placeholder until the engine's JSON text forms land: the decoded value of a JSON string body.
#include <QString>
#include <string_view>

QString DecodeJsonString(std::string_view raw);
