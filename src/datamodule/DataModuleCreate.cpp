// The creation and destruction sequences of the data module.
#include "datamodule/TDM.h"

#include "platform/core/UserMessages.h"
#include "salesorder/TPedVenda.h"
#include "salesorder/TTabPreco.h"
#include "platform/core/Win1252.h"

namespace fat {

// The providers' update-error handlers are fixed: installed once, for the save and the
// reprocessing alike.
TDM::TDM() { LigarErrosAtualizacao(); }

// Any exception from the teardown is swallowed, so destroying the module never throws out of its
// destructor.
TDM::~TDM() {
    try { DataModuleDestroy(); } catch (...) {}
}

// The order matters: the connection comes first because every later query and model is built on
// sqlCon, and the parameters load before the discount check that reads them.
void TDM::DataModuleCreate() {
    Conectar();
    CarregarParametros();
    AbrirTabelaPrazos();
    CriarPedidos();
    TabPreco = std::make_unique<TTabPreco>(sqlCon);

    // Only the first CONFIG row is read. sqlConfig stays open until DataModuleDestroy closes it.
    sqlConfig.setLines({"select NOME_EMPRESA, TPFATUR, GERARCOPIADUP", "from CONFIG"});
    sqlConfig.open();
    Empresa = RegrasEmpresa::De(sqlConfig.fieldByName("NOME_EMPRESA").asString());
    TPFATUR = sqlConfig.fieldByName("TPFATUR").asString();
    GERARCOPIADUP = sqlConfig.fieldByName("GERARCOPIADUP").asString();

    PedVendaBruto = std::make_unique<TPedVenda>(sqlCon);
    PedVendaLiquido = std::make_unique<TPedVenda>(sqlCon);

    // The check shows its own error box; the flag only records the failure for the window.
    DescontosInvalidos = !VerificarConfiguracaoDescontos();
}

bool TDM::VerificarConfiguracaoDescontos() {
    // Only this exact pair fails; any other values of the two parameters pass.
    if (Parametros.VAL_DESCTO_PEDIDO == "N" && Parametros.VAL_DESCTO_ITEM_PEDIDO == "S") {
        ShowMessageBox(MessageIcon::Error,
                       Win1252("Erro na configuração dos descontos [VALOR], não permitindo desconto no item "
                               "sem a opção de desconto no pedido.\r\rEntre em contato com o Suporte Técnico."));
        return false;
    }
    return true;
}

// The order models and price table go before the connection they were built on is closed.
void TDM::DataModuleDestroy() {
    TabPreco.reset();
    PedVendaBruto.reset();
    PedVendaLiquido.reset();
    sqlConfig.close();
    sqlCon.close();
}

} // namespace fat
