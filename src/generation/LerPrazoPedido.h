#pragma once
#include <string>

namespace fat::generation {

// The instalment count of a term text in the plan form ("03 030/060/090") and its day list
// ("030/060/090"); 0 and an empty list for a text that does not follow the form.
int LerPrazoPedido(const std::string& prazo, std::string& dias);

} // namespace fat::generation
