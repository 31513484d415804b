// The preview of a save: the save's own walk run and rolled back. What it lists is what a save
// run right after it writes, row for row; it leaves the database, the pending list and the
// module's state as they were, and holds no lock once it has returned.
#include "GenerationFixture.h"

#include "generation/PreviaGravacao.h"
#include "platform/core/Format.h"

#include <algorithm>
#include <functional>
#include <map>

namespace fat::test {
namespace {

using Nota = GenerationFixture::Nota;
using generation::DecisaoNota;

// A receivable as "branch|number|series|mark|due date|value|base|commission|situation".
std::string Linha(int filial, const std::string& num, const std::string& serie, const std::string& ordem,
                  TDateTime vencto, Amount valor, Amount base, Amount comissao, const std::string& sit) {
    return std::to_string(filial) + "|" + num + "|" + serie + "|" + ordem + "|" + DateToStr(vencto) + "|" +
           valor.toString() + "|" + base.toString() + "|" + comissao.toString() + "|" + sit;
}

std::vector<std::string> DaPrevia(const generation::PreviaGravacao& previa) {
    std::vector<std::string> r;
    for (const auto& n : previa.Notas)
        for (const auto& d : n.Duplicatas)
            r.push_back(Linha(n.FilialCopia, n.Docto, n.Serie, d.Ordem, d.Vencimento, d.Valor, d.BaseComissao,
                              d.Comissao, d.Situacao));
    std::sort(r.begin(), r.end());
    return r;
}

std::vector<std::string> Gravadas(GenerationFixture& f) {
    sql::Query q(f.db.connection());
    q.setSql("select FILIAL_DP, NUM_DP, SERIE_NOTA_DP, ORD_DP, VENCTO_DP, VALOR_DP, BASECOMISS_DP, VRCOMIS_ITEM_DP,"
             " SIT_DP from DUPLICATAS where FILIAL_DP >= 100");
    std::vector<std::string> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back(Linha(static_cast<int>(q.field(0).asInteger()), q.field(1).asString(), q.field(2).asString(),
                          q.field(3).asString(), q.field(4).asDateTime(), Amount::fromDouble(q.field(5).asFloat()), Amount::fromDouble(q.field(6).asFloat()),
                          Amount::fromDouble(q.field(7).asFloat()), q.field(8).asString()));
    std::sort(r.begin(), r.end());
    return r;
}

// Each copy written: "branch|number|series|value".
std::vector<std::string> CopiasDaPrevia(const generation::PreviaGravacao& previa) {
    std::vector<std::string> r;
    for (const auto& n : previa.Notas)
        if (n.TemCopia)
            r.push_back(std::to_string(n.FilialCopia) + "|" + n.Docto + "|" + n.Serie + "|" + n.ValorCopia.toString());
    std::sort(r.begin(), r.end());
    return r;
}

std::vector<std::string> CopiasGravadas(GenerationFixture& f) {
    sql::Query q(f.db.connection());
    q.setSql("select FILIAL_NS, DOCTO_NS, SERIE_NS, VALOR_NS from NOTASAI where FILIAL_NS >= 100");
    std::vector<std::string> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back(std::to_string(q.field(0).asInteger()) + "|" + q.field(1).asString() + "|" + q.field(2).asString() +
                    "|" + Amount::fromDouble(q.field(3).asFloat()).toString());
    std::sort(r.begin(), r.end());
    return r;
}

// Every field of every row of the pending list, and its current row.
std::string Estado(data::ClientDataSet& g) {
    std::string r = "row " + std::to_string(g.recNo()) + ";";
    const int atual = g.recNo();
    for (g.first(); !g.eof(); g.next()) {
        for (int i = 0; i < g.fieldCount(); ++i) r += g.field(i).asString() + "|";
        r += "\n";
    }
    g.setRecNo(atual);
    return r;
}

// Everything a save could have touched in the database.
std::vector<std::string> Banco(GenerationFixture& f) {
    auto r = f.escrito();
    for (const auto& l : f.linhas("select FILIAL_NS, DOCTO_NS, SERIE_NS, DTGERACONT_NS from NOTASAI order by 1, 2, 3"))
        r.push_back(l);
    return r;
}

std::string Decisoes(const generation::PreviaGravacao& previa) {
    static const std::map<DecisaoNota, const char*> nomes = {
        {DecisaoNota::Baixada, "baixada"},   {DecisaoNota::JaGerada, "ja gerada"},
        {DecisaoNota::NaoElegivel, "nao elegivel"}, {DecisaoNota::Recusada, "recusada"},
        {DecisaoNota::SoCarimbo, "so carimbo"}, {DecisaoNota::SemDuplicatas, "sem duplicatas"},
        {DecisaoNota::Gerada, "gerada"}};
    std::string r;
    for (const auto& n : previa.Notas) r += n.Docto + "/" + n.Serie + " " + nomes.at(n.Decisao) + "; ";
    return r;
}

struct Cenario {
    const char* descricao;
    const char* tpfatur;
    const char* empresa;
    const char* gerarCopiaDup;
    std::function<void(GenerationFixture&)> montar;
    const char* decisoes;
};

Nota Numero(const char* docto) {
    Nota n;
    n.docto = docto;
    return n;
}

// The ERP's own receivables of invoice 000001, series 1, branch 1.
void DuplicatasDoErp(GenerationFixture& f) {
    for (const char* linha : {"41, 'A', '2026-04-10', 40.00", "42, 'B', '2026-05-10', 60.00"})
        f.db.exec(std::string("insert into DUPLICATAS (ID_DP, ORD_DP, VENCTO_DP, VALOR_DP, FILIAL_DP, NUM_DP,"
                              " SERIE_NOTA_DP, EMISSAO_DP, SIT_DP) values (") +
                  linha + ", 1, '000001', '1', '2026-03-10', '03')");
}

const std::vector<Cenario>& Cenarios() {
    static const std::vector<Cenario> cenarios = {
        {"every decision of a standard company", "T", "CALCADOS MODELO", "N",
         [](GenerationFixture& f) {
             Nota gerada = Numero("000001");
             gerada.comisItemRec = 10; // 3.34 + 3.33 + 3.33
             f.nota(gerada);
             Nota baixada = Numero("000002");
             baixada.baixada = true;
             f.nota(baixada);
             Nota jaGerada = Numero("000003");
             jaGerada.gerado = "S";
             f.nota(jaGerada);
             Nota cfop = Numero("000004");
             cfop.cfop = "5905";
             f.nota(cfop);
             Nota semSituacao = Numero("000005");
             semSituacao.sitdup = "";
             f.nota(semSituacao);
             Nota semPlano = Numero("000006");
             semPlano.prazoPed = "";
             f.nota(semPlano);
             Nota outraSerie = Numero("000001"); // the same number in another series stays apart
             outraSerie.serie = "2";
             outraSerie.valor = "50.00";
             outraSerie.valorPed = 50;
             outraSerie.prazoPed = "02 028/056";
             f.nota(outraSerie);
         },
         "000001/1 gerada; 000001/2 gerada; 000002/1 baixada; 000003/1 ja gerada; 000004/1 nao elegivel; "
         "000005/1 recusada; 000006/1 sem duplicatas; "},
        {"partial billing of a company generating for stamp-only invoices", "P", "QUEBE", "N",
         [](GenerationFixture& f) {
             Nota comParcelas = Numero("000001");
             f.nota(comParcelas);
             Nota semParcelas = Numero("000002");
             semParcelas.prazoPed = "";
             f.nota(semParcelas);
             Nota parcial = Numero("000003");
             parcial.tpnota = "M";
             parcial.valorPed = 130;
             f.nota(parcial);
         },
         "000001/1 gerada; 000002/1 so carimbo; 000003/1 gerada; "},
        {"a copy of the stamp-only invoice with the ERP's receivables", "P", "DORANE_FELTRIC", "S",
         [](GenerationFixture& f) {
             f.nota(Numero("000001"));
             DuplicatasDoErp(f);
         },
         "000001/1 so carimbo; "},
        {"copied receivables beside the generated ones, with a payment condition", "P", "LOREV", "S",
         [](GenerationFixture& f) {
             Nota parcial = Numero("000001");
             parcial.tpnota = "M";
             parcial.valorPed = 150;
             parcial.tabprazo = "7";
             f.nota(parcial);
             DuplicatasDoErp(f);
             for (const char* c : {"'030', 30", "'060', 30", "'090', 40"})
                 f.db.exec(std::string("insert into CONDPAGTO values ('98', '7', ") + c + ")");
         },
         "000001/1 gerada; "},
        {"freight-only copies under per-invoice branches", "T", "PALDI", "N",
         [](GenerationFixture& f) {
             f.setParam("FIL_CODIGO", "0");
             Nota a = Numero("000001");
             a.frete = "10";
             a.valorPed = 150;
             f.nota(a);
             Nota b = Numero("000002");
             b.filial = 12;
             f.nota(b);
         },
         "000001/1 gerada; 000002/1 gerada; "},
    };
    return cenarios;
}

TEST(Previa, ListsRowForRowWhatTheSaveRightAfterItWritesAndChangesNothing) {
    for (const Cenario& c : Cenarios()) {
        GenerationCase f;
        f.dm.TPFATUR = c.tpfatur;
        f.dm.Empresa = RegrasEmpresa::De(c.empresa);
        f.dm.GERARCOPIADUP = c.gerarCopiaDup;
        c.montar(f);
        f.carregar();
        f.dm.cdsGera.setRecNo(std::min(2, f.dm.cdsGera.recordCount()));
        const std::string lista = Estado(f.dm.cdsGera);
        const std::vector<std::string> banco = Banco(f);
        const int filGera = f.dm.FilGera;

        f.messages.boxes.clear();
        const generation::PreviaGravacao previa = f.dm.PreverGravacao();

        EXPECT_EQ(Decisoes(previa), c.decisoes) << c.descricao;
        EXPECT_TRUE(f.messages.boxes.empty()) << c.descricao << ": a preview shows no refusal box";
        EXPECT_EQ(Banco(f), banco) << c.descricao;
        EXPECT_EQ(Estado(f.dm.cdsGera), lista) << c.descricao;
        EXPECT_EQ(f.dm.FilGera, filGera) << c.descricao;

        f.dm.GravarNotasPendentes();
        EXPECT_FALSE(Gravadas(f).empty()) << c.descricao;
        EXPECT_EQ(DaPrevia(previa), Gravadas(f)) << c.descricao;
        EXPECT_EQ(CopiasDaPrevia(previa), CopiasGravadas(f)) << c.descricao;
    }
}

TEST(Previa, ARefusalCarriesTheTextTheSaveShows) {
    GenerationCase f;
    Nota n;
    n.sitdup = "";
    f.nota(n);
    f.carregar();
    const auto previa = f.dm.PreverGravacao();
    ASSERT_EQ(previa.Notas.size(), 1u);
    f.messages.boxes.clear();
    f.dm.GravarNotasPendentes();
    ASSERT_EQ(f.messages.boxes.size(), 1u);
    EXPECT_EQ(previa.Notas[0].Motivo, f.messages.boxes[0].text);
}

TEST(Previa, HoldsNoLockOnceItHasReturned) {
    GenerationCase f;
    f.nota(Numero("000001"));
    f.carregar();
    const auto previa = f.dm.PreverGravacao();
    ASSERT_EQ(previa.Notas.size(), 1u);

    // No write transaction of the preview is left in the module's attachment (were one left, the
    // other user's change below would wait on it for ever)...
    auto outro = f.db.newConnection();
    {
        sql::Query q(*outro);
        q.setSql("select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID = " +
                 std::to_string(TestDatabase::attachmentId(f.dm.sqlCon)) + " and MON$STATE = 1 and MON$READ_ONLY = 0");
        q.open();
        ASSERT_EQ(q.field(0).asInteger(), 0);
    }
    // ...and another user changes the invoice the preview stamped without waiting or conflicting.
    outro->startTransaction();
    outro->executeImmediate("update NOTASAI set DTGERACONT_NS = '2026-03-19' where FILIAL_NS = 1 and"
                            " DOCTO_NS = '000001' and SERIE_NS = '1'");
    outro->commit();
    EXPECT_EQ(f.carimbo("000001"), "19/03/2026");
}

} // namespace
} // namespace fat::test
