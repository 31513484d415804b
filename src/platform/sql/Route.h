#pragma once
#include <string_view>

namespace fat::sql {

// Whether a database location goes to a server ("host:/path", "host/port:path", "inet://...",
// "\\host\path") rather than to the embedded engine in this process ("/path", "C:\path", an
// alias).
bool RouteIsRemote(std::string_view location);

} // namespace fat::sql
