#include "platform/sql/Route.h"

#include <array>

namespace fat::sql {

bool RouteIsRemote(std::string_view location) {
    constexpr std::array<std::string_view, 5> protocols{"inet://", "inet4://", "inet6://", "wnet://", "xnet://"};
    for (std::string_view p : protocols)
        if (location.substr(0, p.size()) == p) return true;
    if (location.substr(0, 2) == "\\\\") return true;
    // A colon after a host; one after a single letter is a Windows drive.
    const auto colon = location.find(':');
    return colon != std::string_view::npos && colon > 1;
}

} // namespace fat::sql
