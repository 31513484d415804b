/*
 * Builds and binds fixed-length key lists: every place beyond the given keys repeats the last one,
 * so one statement text fits any count from 1 to n.
 */
#include "platform/sql/KeyList.h"

#include "platform/core/Errors.h"
#include "platform/sql/Query.h"

#include <algorithm>

namespace fat::sql {

std::string ParameterList(const std::string& prefix, std::size_t n) {
    std::string text;
    for (std::size_t i = 1; i <= n; ++i) text += (i > 1 ? ", :" : ":") + prefix + std::to_string(i);
    return text;
}

void BindKeyList(Query& query, const std::string& prefix, std::span<const std::string> texts, std::size_t n) {
    if (texts.empty() || texts.size() > n) throw Error("a list of " + std::to_string(n) + " keys given " +
                                                       std::to_string(texts.size()));
    for (std::size_t i = 0; i < n; ++i)
        query.paramByName(prefix + std::to_string(i + 1)).setAsString(texts[std::min(i, texts.size() - 1)]);
}

} // namespace fat::sql
