// The save of the pending invoices: per invoice a stamp, nothing, a refusal or the generation of
// its copy, receivables, item copies and order links; all of it in one transaction, committed
// after the buffers are applied, rolled back on any error.
#include "datamodule/TDM.h"
#include "billing/GeraParcial.h"

#include "billing/RegrasNota.h"
#include "generation/CarimbosGeracao.h"
#include "generation/LeituraGravacao.h"
#include "generation/LerPrazoPedido.h"
#include "generation/RecusasGravacao.h"
#include "generation/RegistroPrevia.h"
#include "generation/VerificarPrecisao.h"
#include "platform/data/DataSetGuards.h"
#include "platform/core/Errors.h"
#include "platform/core/Win1252.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/Transaction.h"

#include <chrono>
#include <random>

namespace fat {
namespace {

int IdentificadorTransacao() {
    std::mt19937 gerador(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<int>(0, 49999)(gerador);
}

// The copy's value (step by step on its field): the unbilled part under partial billing, else
// the whole order value.
void DefinirValorCopia(TDM& dm, bool parcial, Amount pedido, Amount valorNota) {
    data::Field& valor = dm.cdsNF100.fieldByName("VALOR_NS");
    const auto somar = [&](const char* nome) { valor.setAsAmount(valor.asAmount() + dm.cdsGera.fieldByName(nome).asAmount()); };
    const bool soFrete = dm.Empresa.ValorCopiaSoComFrete;
    if (parcial) {
        valor.setAsAmount(pedido - valorNota);
        somar("VRFRETE_NS");
        if (!soFrete) {
            somar("VRDESPESA_NS");
            somar("VRSEGURO_NS");
            somar("VRIPI_NS");
        }
    } else {
        valor.setAsAmount(pedido);
        if (soFrete) somar("VRFRETE_NS");
    }
}

} // namespace

void TDM::GravarNotasPendentes() { Gravar(nullptr); }

void TDM::Gravar(generation::PreviaGravacao* previa) {
    CarregarParametros();
    // Copies and receivables belong under branches of 100 or more: a configured branch below that
    // would write them among the ERP's own invoices.
    if (!FilGeraPorNota && FilGera < 100)
        throw Error(Win1252("O parâmetro FIL_CODIGO (") + Parametros.FIL_CODIGO +
                    Win1252(") não é uma filial de cópia: as cópias e duplicatas são gravadas em filiais a partir de "
                            "100, ou na filial derivada de cada nota com 0. Nada foi gravado."));
    PrepararBuffers();

    // Refusals are told once the transaction has ended (the try block's locals, the transaction
    // among them, are gone before the handler runs), committed or rolled back alike. A preview
    // keeps them with their invoices instead.
    generation::RecusasGravacao recusas;
    const auto mostrarRecusas = [&] {
        if (!previa) recusas.Mostrar();
    };
    generation::RegistroPrevia registro(previa);
    bool confirmando = false;
    try {
        sql::Transaction transacao(sqlCon, IdentificadorTransacao());
        const std::unique_ptr<generation::LeituraGravacao> leitura = generation::LerGravacao(*this);
        generation::CarimbosGeracao carimbos;
        if (cdsGera.active()) {
            data::ControlsSuspended semTela({&cdsGera, &cdsPed, &cdsItens});
            const auto gera = [this](const char* nome) -> const data::Field& { return cdsGera.fieldByName(nome); };
            for (cdsGera.first(); !cdsGera.eof(); cdsGera.next()) {
                const int filial = static_cast<int>(gera("FILIAL_NS").asInteger());
                const std::string docto = gera("DOCTO_NS").asString();
                const std::string serie = gera("SERIE_NS").asString();
                if (FilGeraPorNota) FilGera = billing::FilialDerivada(filial);
                registro.Nota(cdsGera, FilGera);

                // Written off: only the stamp with the null date.
                if (!gera("DTGERACONT_NS").isNull() && gera("DTGERACONT_NS").asDateTime() == billing::DataNula()) {
                    AtualizarDataGeracao(carimbos, filial, docto, serie, billing::DataNula());
                    registro.Decidir(generation::DecisaoNota::Baixada);
                    continue;
                }

                // Eligibility.
                const double valorPedido = gera("VALORPED").asFloat();
                if (gera("GERADO").asString() != "N") {
                    registro.Decidir(generation::DecisaoNota::JaGerada);
                    continue;
                }
                if (!CfopGeraDuplicata() || !(valorPedido > 0)) {
                    registro.Decidir(generation::DecisaoNota::NaoElegivel);
                    continue;
                }
                const Amount pedido = Amount::fromDouble(valorPedido);
                const Amount valorNota = gera("VALOR_NS").asAmount();
                const std::string tpNota = gera("TPNOTA").asString();

                // Validation.
                if (!(TPFATUR == "P" && tpNota == "I") && gera("SITDUP").asString().empty() &&
                    (!gera("PRAZOPED").asString().empty() || pedido != valorNota)) {
                    const std::string motivo = Win1252("Situação da duplicata não informada na NF ") + docto;
                    registro.Decidir(generation::DecisaoNota::Recusada, motivo);
                    recusas.Registrar(motivo);
                    continue;
                }

                std::string dias;
                const int n = generation::LerPrazoPedido(gera("PRAZOPED").asString(), dias);

                // Stamp only.
                const bool aVista = GeraNotaAVista();
                const bool comParcelas = Empresa.GeraNotaSoCarimboComParcelas;
                if (TPFATUR == "P" && (tpNota == "I" || aVista) && !((comParcelas || aVista) && n > 0)) {
                    AtualizarDataGeracao(carimbos, filial, docto, serie, Today());
                    registro.Decidir(generation::DecisaoNota::SoCarimbo);
                    if (GERARCOPIADUP == "S" && Empresa.CopiaNotaSoCarimbo) {
                        CopiarNota();
                        CopiarItensNota(*leitura);
                        CopiarDuplicatasExistentes(*leitura);
                        CopiarPedidosNota();
                        cdsNF100.post();
                        registro.Copia(cdsNF100);
                    }
                    continue;
                }

                // Generation.
                if (n <= 0) {
                    registro.Decidir(generation::DecisaoNota::SemDuplicatas);
                    continue;
                }
                CopiarNota();
                bool duplicataGravada = false;
                const bool parcial = billing::GeraParcial(*this, valorNota, pedido);
                DefinirValorCopia(*this, parcial, pedido, valorNota);
                const Value valorCopia = cdsNF100.fieldByName("VALOR_NS").value();
                cdsNF100.fieldByName("VRMERC_NS").setValue(valorCopia);
                cdsNF100.fieldByName("BASECOMIS_NS").setValue(valorCopia);
                cdsNF100.fieldByName("NUMPARC_NS").setAsInteger(n);
                cdsNF100.fieldByName("PRAZO_NS").setAsString(dias);
                cdsNF100.fieldByName("VRCOMIS_ITEM_NS").setValue(gera("VRCOMIS_ITEM_FAT").value());
                if (!Empresa.BaseComissaoNaNotaIntegral && pedido == valorNota)
                    cdsNF100.fieldByName("BASECOMIS_NS").setAsInteger(0);
                cdsNF100.post();

                if (TPFATUR == "T" || pedido > valorNota || ((comParcelas || aVista) && (tpNota == "I" || aVista)))
                    duplicataGravada = GerarDuplicatasNota(*leitura);

                if (GERARCOPIADUP == "S" && (parcial || pedido <= valorNota)) {
                    duplicataGravada = CopiarDuplicatasExistentes(*leitura) || duplicataGravada;
                    if (!Empresa.BaseComissaoDasCopiasSoParcial || parcial) {
                        cdsNF100.edit();
                        cdsNF100.fieldByName("BASECOMIS_NS").setValue(cdsNF100.fieldByName("VALOR_NS").value());
                        cdsNF100.post();
                    }
                }

                // No receivable: nothing of this invoice is written and it stays pending.
                if (!duplicataGravada) {
                    cdsNF100.deleteRecord();
                    registro.Decidir(generation::DecisaoNota::SemDuplicatas);
                    continue;
                }
                registro.Decidir(generation::DecisaoNota::Gerada);
                registro.Copia(cdsNF100);
                CopiarItensNota(*leitura);
                CopiarPedidosNota();
                AtualizarDataGeracao(carimbos, filial, docto, serie, Today());
            }
        }

        registro.Duplicatas(cdsDup);
        carimbos.Gravar(sqlCon);

        // The buffers, table by table; a value too large for its column ends the save here.
        const std::pair<data::ClientDataSet*, const char*> buffers[] = {
            {&cdsNF100, "NOTASAI"}, {&cdsNP100, "NOTASAI_PEDVEND"}, {&cdsDup, "DUPLICATAS"}, {&cdsItensNS, "ITENSNS"}};
        for (const auto& [buffer, tabela] : buffers) {
            generation::VerificarPrecisao(sqlCon, *buffer, tabela);
            buffer->applyUpdates(0);
        }
        // A preview ends here: what it wrote is undone and every lock it took is released.
        if (previa) {
            transacao.rollback();
            return;
        }
        confirmando = true;
        transacao.commit();
    } catch (const sql::DatabaseError& e) {
        mostrarRecusas();
        if (!e.connectionLost()) throw;
        // Before the commit the server undoes what the save did; during it, nobody can tell.
        throw sql::DatabaseError(
            Win1252(confirmando ? "A conexão com o banco de dados foi perdida ao confirmar a gravação: abra as notas "
                                  "pendentes novamente para ver se foram gravadas."
                                : "A conexão com o banco de dados foi perdida durante a gravação. Nada foi gravado: "
                                  "abra as notas pendentes novamente.") +
                "\n" + e.what(),
            e.sqlCode(), e.gdsCode());
    } catch (...) {
        mostrarRecusas();
        throw;
    }
    mostrarRecusas();
}

} // namespace fat
