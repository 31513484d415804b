#pragma once
#include <string>
#include <vector>

namespace fat::generation {

// The invoices a save refuses, in the order met. Their boxes are shown only once the save's
// transaction has ended: a box left open must not keep the stamps of the invoices before it
// locked for every other workstation.
class RecusasGravacao {
public:
    void Registrar(std::string texto);
    // One error box per refusal, in order; the list is emptied first, so each shows once.
    void Mostrar();

private:
    std::vector<std::string> textos_;
};

} // namespace fat::generation
