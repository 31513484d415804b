#pragma once
// Statements that ask for many keys at once take them as a list of parameters of one length,
// filled up with its last key, so that every statement of a kind has one text, prepared once.
#include <cstddef>
#include <span>
#include <string>

namespace fat::sql {

class Query;

// ":C1, :C2, ... :Cn" for prefix "C".
std::string ParameterList(const std::string& prefix, std::size_t n);
// Binds the texts to :<prefix>1 ... :<prefix>n, the places after the last text given the last
// text again; at least one text, at most n.
void BindKeyList(Query& query, const std::string& prefix, std::span<const std::string> texts, std::size_t n);

} // namespace fat::sql
