#pragma once
// What a save would do, invoice by invoice, as the save's own walk decides it: the preview of
// "Gravar". Filled by the save run in a transaction that is always rolled back.
#include "platform/core/Amount.h"
#include "platform/core/DateTime.h"

#include <string>
#include <vector>

namespace fat::generation {

// What the save does with one pending invoice.
enum class DecisaoNota {
    Baixada,        // written off: only the stamp with the null date
    JaGerada,       // copy or receivables already present: nothing
    NaoElegivel,    // its CFOP generates no receivables, or no order value: nothing
    Recusada,       // refused with a message: nothing, it stays pending
    SoCarimbo,      // only stamped (with a copy where the company copies such invoices)
    SemDuplicatas,  // no instalment plan or no receivable: nothing, it stays pending
    Gerada,         // copy, receivables, item copies, order links and stamp
};

// One receivable row as the save would write it.
struct DuplicataPrevista {
    std::string Ordem;      // ORD_DP, the instalment's mark
    TDateTime Vencimento;   // VENCTO_DP
    Amount Valor;           // VALOR_DP
    Amount BaseComissao;    // BASECOMISS_DP
    Amount Comissao;        // VRCOMIS_ITEM_DP
    std::string Situacao;   // SIT_DP
};

struct NotaPrevista {
    int Filial = 0;
    std::string Docto;
    std::string Serie;
    TDateTime Emissao;
    DecisaoNota Decisao = DecisaoNota::NaoElegivel;
    // The refusal's text, as the save would show it (Recusada only).
    std::string Motivo;
    // The copy (where one is written): its branch and value.
    bool TemCopia = false;
    int FilialCopia = 0;
    Amount ValorCopia;
    std::vector<DuplicataPrevista> Duplicatas;
};

struct PreviaGravacao {
    std::vector<NotaPrevista> Notas;
};

} // namespace fat::generation
