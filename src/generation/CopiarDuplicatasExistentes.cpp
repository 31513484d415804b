// Copies of the receivables the ERP stored for the invoice in its own branch (as the save's read
// set found them), under the derived branch.
#include "datamodule/TDM.h"

#include "generation/CopiarValor.h"
#include "generation/LeituraGravacao.h"

namespace fat {

bool TDM::CopiarDuplicatasExistentes(generation::LeituraGravacao& leitura) {
    // By series too: invoices that share a number in other series keep their receivables.
    const auto linhas = leitura.TomarDuplicatasNota(cdsGera.fieldByName("FILIAL_NS").asInteger(),
                                                    cdsGera.fieldByName("DOCTO_NS").asString(),
                                                    cdsGera.fieldByName("EMISSAO_NS").asDateTime(),
                                                    cdsGera.fieldByName("SERIE_NS").asString());
    const auto& colunas = leitura.ColunasDuplicatas();
    for (const auto& linha : linhas) {
        cdsDup.append();
        for (std::size_t i = 0; i < linha.size() && i < colunas.size(); ++i) {
            const Value& valor = linha[i];
            if (valor.isNull()) continue;
            if (data::Field* campo = cdsDup.findField(colunas[i].name)) generation::CopiarValor(*campo, valor);
        }
        cdsDup.fieldByName("FILIAL_DP").setAsInteger(FilGera);
        cdsDup.fieldByName("ID_DP").setAsInteger(0);
        cdsDup.post();
    }
    return !linhas.empty();
}

} // namespace fat
