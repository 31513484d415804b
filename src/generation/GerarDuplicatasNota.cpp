// The receivables of the invoice copy (the current cdsNF100 row): equal instalments truncated to
// the cent with the remainder on the first, the item commissions spread the same way (rounded),
// due dates from the base date, and the re-split by the order's payment condition.
#include "datamodule/TDM.h"

#include "platform/core/Format.h"

namespace fat {
namespace {

// "A" ... "Z", then "AA", "AB" ... with LETRA; "01", "02" ... otherwise.
std::string Ordem(const std::string& estilo, int i, int j) {
    if (estilo != "LETRA") return FormatFloat("00", i);
    if (i <= 26) return std::string(1, static_cast<char>('A' + i - 1));
    return std::string("A") + static_cast<char>('A' + j - 1);
}

} // namespace

bool TDM::GerarDuplicatasNota(const generation::LeituraGravacao& leitura) {
    const data::ClientDataSet& copia = cdsNF100;
    const auto nota = [&copia](const char* nome) -> const data::Field& { return copia.fieldByName(nome); };
    const auto gera = [this](const char* nome) -> const data::Field& { return cdsGera.fieldByName(nome); };
    const int n = static_cast<int>(nota("NUMPARC_NS").asInteger());
    if (n <= 0) return false;

    // 1. The instalment, truncated to the cent; the remainder (zero or positive) on the first.
    // Worked out on V's exact count of ten-thousandths, so that the largest values a
    // NUMERIC(15,2) column holds split as small ones do.
    const Amount V = nota("VALOR_NS").asAmount();
    const Amount P = V.dividedTruncatedTo(n, 2);
    Amount R = V - P.times(n);

    // 2. The commission, rounded to the cent; its remainder (of either sign) on the first.
    const double C = gera("VRCOMIS_ITEM_REC").asFloat();
    const Amount K = Amount::fromDouble(C / n).roundedTo(2);
    Amount RK = Amount::fromDouble(C) - K.times(n);

    // 3. The base date.
    const TDateTime emissao = nota("EMISSAO_NS").asDateTime();
    const TDateTime dataBase = gera("DTBASE_CREC").asDateTime();
    TDateTime B = dataBase;
    if (emissao > dataBase)
        B = Parametros.DUP_DATA_INICIO_PARCELAS == "EMISSAO" ? emissao : gera("DTSAIDA_NS").asDateTime();

    // 4. One row per instalment.
    const std::string numero = nota("DOCTO_NS").asString();
    const std::string serie = nota("SERIE_NS").asString();
    const std::string prazo = nota("PRAZO_NS").asString();
    const auto campo = [this](const char* nome) -> data::Field& { return cdsDup.fieldByName(nome); };
    int j = 1;
    for (int i = 1; i <= n; ++i) {
        if (j > 26) j = 1;
        const std::size_t inicio = static_cast<std::size_t>(4 * (i - 1));
        const int dias = inicio < prazo.size() ? StrToIntDef(prazo.substr(inicio, 3), 0) : 0;
        const std::string ordem = Ordem(Parametros.DUP_ORDDUP, i, j);

        cdsDup.append();
        campo("ID_DP").setAsInteger(0);
        campo("NUM_DP").setAsString(numero);
        campo("ORD_DP").setAsString(ordem);
        campo("FILIAL_DP").setAsInteger(FilGera);
        campo("SERIE_NOTA_DP").setAsString(serie);
        campo("EMISSAO_DP").setValue(nota("EMISSAO_NS").value());
        campo("CLIENTE_DP").setValue(nota("CODIGO_NS").value());
        campo("REPRES_DP").setValue(nota("REPRES_NS").value());
        campo("PREPOSTO_DP").setValue(nota("PREPOSTO_NS").value());
        const TDateTime vencimento = CalcularVencimento(dias, B);
        campo("VENCTO_DP").setAsDateTime(vencimento);
        campo("VENCTOORIG_DP").setAsDateTime(vencimento);
        campo("VALOR_DP").setAsFloat((P + R).toDouble());
        campo("BASECOMISS_DP").setValue(campo("VALOR_DP").value());
        campo("VALORNOTA_DP").setValue(nota("VALOR_NS").value());
        campo("COMISSAO_DP").setValue(gera("COMISSREC").value());
        campo("COMISPREP_DP").setValue(gera("COMISRECP").value());
        campo("VRCOMIS_ITEM_DP").setAsFloat((K + RK).toDouble());
        campo("SIT_DP").setAsString(Parametros.SIT_DUPLICATA_PADRAO.empty() ? SituacaoParcela(dias)
                                                                            : Parametros.SIT_DUPLICATA_PADRAO);
        campo("PERCDESC_DP").setValue(gera("DESCDP").value());
        campo("VINCULA_DP").setValue(gera("DESCTOVINCVENCTO").value());
        campo("TIPO_DP").setAsString("DP");
        campo("CODCONTABIL_DP").setValue(nota("CODCONT_NS").value());
        campo("STATUS_DP").setAsString("A");
        campo("INDISP_DP").setAsString("N");
        campo("COMISSAOGER_DP").setValue(gera("COMISRECG").value());
        campo("GERENTECOMISS_DP").setValue(nota("GERENTECOMISS_NS").value());
        cdsDup.post();
        R = Amount();
        RK = Amount();
        ++j;
    }

    // 5. The payment condition's percentages, when the order names one.
    if (!gera("TABPRAZO").asString().empty()) RedistribuirCondicao(B, leitura);
    return true;
}

} // namespace fat
