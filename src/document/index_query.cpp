#include "document/index_query.h"

std::optional<QString> IndexJsonAt(const JsonIndex&, const QString&) { return std::nullopt; }
