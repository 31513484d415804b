// The item copies of the invoice copy (the current cdsNF100 row): its own invoice's rows of
// cdsItens, numbered 1, 2, 3 ... in the order of cdsItens; a copy already in ITENSNS under that
// number (as the save's read set found them) is left alone.
#include "datamodule/TDM.h"

#include "generation/LeituraGravacao.h"
#include "platform/data/DataSetGuards.h"
#include "platform/core/Format.h"

namespace fat {

void TDM::CopiarItensNota(const generation::LeituraGravacao& leitura) {
    const std::string docto = cdsNF100.fieldByName("DOCTO_NS").asString();
    const std::string serie = cdsNF100.fieldByName("SERIE_NS").asString();
    const TDateTime emissao = cdsNF100.fieldByName("EMISSAO_NS").asDateTime();
    // The invoice's own branch as well: invoices sharing a number and series in branches with the
    // same derived branch keep their items apart.
    const std::int64_t filialNota = cdsGera.fieldByName("FILIAL_NS").asInteger();

    data::TemporaryFilter filtro(cdsItens, "FILIAL_SA = " + std::to_string(FilGera) + " AND DOCTO_SA = " +
                                                      QuotedStr(docto) + " AND SERIE_SA = " + QuotedStr(serie) +
                                                      " AND FILIAL_NF = " + std::to_string(filialNota));
    std::vector<std::pair<data::Field*, const data::Field*>> campos;
    for (const data::Field* origem : cdsItens.fields()) {
        if (origem->calculated()) continue;
        if (data::Field* destino = cdsItensNS.findField(origem->name())) campos.emplace_back(destino, origem);
    }

    int k = 0;
    const data::Field& filial = cdsItens.fieldByName("FILIAL_SA");
    for (cdsItens.first(); !cdsItens.eof(); cdsItens.next()) {
        if (filial.asInteger() != FilGera) continue;
        ++k;
        if (leitura.ItemCopiaExiste(FilGera, cdsItens.fieldByName("DOCTO_SA").asString(), serie, k)) continue;

        cdsItensNS.append();
        for (const auto& [destino, origem] : campos)
            if (!origem->isNull()) destino->setValue(origem->value());
        cdsItensNS.fieldByName("DATA_SA").setAsDateTime(emissao);
        cdsItensNS.fieldByName("SERIE_SA").setAsString(serie);
        cdsItensNS.fieldByName("ITEM_SA").setAsInteger(k);
        cdsItensNS.post();
    }
}

} // namespace fat
