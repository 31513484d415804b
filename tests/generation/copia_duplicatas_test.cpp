// Companies that copy the receivables the ERP already stored for an invoice: the copies and the
// generated receivables of one invoice share branch, number, series and mark, and are written
// side by side; only a uniqueness the site's database enforces itself refuses them.
#include "GenerationFixture.h"

namespace fat::test {
namespace {

using Nota = GenerationFixture::Nota;

// Three receivables the ERP stored for invoice 000001 series 1 of branch 1 (billed in part).
void DuplicatasDoErp(GenerationFixture& f) {
    for (const char* linha : {"41, 'A', '2026-04-10', 40.00", "42, 'B', '2026-05-10', 30.00", "43, 'C', '2026-06-10', 30.00"})
        f.db.exec(std::string("insert into DUPLICATAS (ID_DP, ORD_DP, VENCTO_DP, VALOR_DP, FILIAL_DP, NUM_DP,"
                              " SERIE_NOTA_DP, EMISSAO_DP, SIT_DP) values (") +
                  linha + ", 1, '000001', '1', '2026-03-10', '03')");
}

// A month of partial billing (TPFATUR "P") of two invoices: 000001 (invoice 100.00 of orders
// worth 150.00) with the ERP's three receivables, and 000002 (100.00 of 120.00) with none.
void MesParcial(GenerationFixture& f, const std::string& empresa) {
    f.dm.Empresa = RegrasEmpresa::De(empresa);
    f.dm.TPFATUR = "P";
    f.dm.GERARCOPIADUP = "S";
    Nota parcial;
    parcial.tpnota = "M";
    parcial.valorPed = 150;
    f.nota(parcial);
    Nota outra = parcial;
    outra.docto = "000002";
    outra.valorPed = 120;
    f.nota(outra);
    DuplicatasDoErp(f);
    f.carregar();
}

TEST(CopiaDuplicatas, GeneratedAndCopiedReceivablesOfOneInvoiceAreWrittenSideBySide) {
    for (const char* empresa : {"LOREV", "NUSK"}) {
        GenerationCase f;
        MesParcial(f, empresa);
        f.dm.GravarNotasPendentes();

        // The copy carries the unbilled 50.00 in three instalments from the issue date (10/03),
        // then the ERP's three receivables as stored, under the derived branch.
        EXPECT_EQ(f.linhas("select ORD_DP, cast(VENCTO_DP as date), cast(VALOR_DP as varchar(20)), SIT_DP, TIPO_DP"
                           " from DUPLICATAS where FILIAL_DP = 100 and NUM_DP = '000001' order by ID_DP"),
                  (std::vector<std::string>{"A|09/04/2026|16.68|01|DP", "B|09/05/2026|16.66|01|DP",
                                            "C|08/06/2026|16.66|01|DP", "A|10/04/2026|40.00|03|null",
                                            "B|10/05/2026|30.00|03|null", "C|10/06/2026|30.00|03|null"}))
            << empresa;
        EXPECT_EQ(f.contar("(select distinct ID_DP from DUPLICATAS where FILIAL_DP = 100)"), "9") << empresa;
        EXPECT_EQ(f.contar("DUPLICATAS where FILIAL_DP = 100 and ID_DP in (0, 41, 42, 43)"), "0") << empresa;
        EXPECT_EQ(f.linhas("select cast(VALOR_NS as varchar(20)), cast(BASECOMIS_NS as varchar(20)) from NOTASAI"
                           " where FILIAL_NS = 100 order by DOCTO_NS"),
                  (std::vector<std::string>{"50.00|50.00", "20.00|20.00"}))
            << empresa;
        EXPECT_EQ(f.linhas("select ORD_DP, cast(VALOR_DP as varchar(20)) from DUPLICATAS where FILIAL_DP = 100 and"
                           " NUM_DP = '000002' order by ID_DP"),
                  (std::vector<std::string>{"A|6.68", "B|6.66", "C|6.66"}))
            << empresa;
        // The other invoice is written too, and the ERP's own rows are left as they were.
        EXPECT_EQ(f.escrito(), (std::vector<std::string>{"2", "2", "9", "2", "2"})) << empresa;
        EXPECT_EQ(f.contar("DUPLICATAS where FILIAL_DP = 1"), "3") << empresa;
        EXPECT_TRUE(f.messages.boxes.empty()) << empresa;

        // A second load lists none of them.
        f.dm.AbrirNotasPendentes("", 0, 0);
        EXPECT_EQ(f.dm.cdsGera.recordCount(), 0) << empresa;
    }
}

// An invoice billed in part whose order names a payment condition: its generated receivables are
// re-split by the condition, then the ERP's receivables are copied beside them with the same
// marks. The re-split walks only this copy's receivables, and the copies come after it.
TEST(CopiaDuplicatas, AConditionReSplitOfTheGeneratedRowsBesideTheCopiedOnes) {
    GenerationCase f;
    f.dm.Empresa = RegrasEmpresa::De("LOREV");
    f.dm.TPFATUR = "P";
    f.dm.GERARCOPIADUP = "S";
    Nota parcial; // copy of 50.00 in two instalments by condition C1
    parcial.tpnota = "M";
    parcial.valorPed = 150;
    parcial.prazoPed = "02 030/060";
    parcial.tabprazo = "C1";
    f.nota(parcial);
    Nota outraSerie = parcial; // same number in series 2: 20.00, its receivables apart
    outraSerie.serie = "2";
    outraSerie.valorPed = 120;
    f.nota(outraSerie);
    for (const char* linha : {"'A', '2026-04-09', 40.00", "'B', '2026-05-09', 10.00"})
        f.db.exec(std::string("insert into DUPLICATAS (ORD_DP, VENCTO_DP, VALOR_DP, FILIAL_DP, NUM_DP, SERIE_NOTA_DP,"
                              " EMISSAO_DP) values (") +
                  linha + ", 1, '000001', '1', '2026-03-10')");
    for (const char* linha : {"'030', 30", "'060', 70"})
        f.db.exec(std::string("insert into CONDPAGTO (NUM_CP, COD_CP, DIAS_CP, PERC_CP) values ('98', 'C1', ") + linha +
                  ")");
    f.carregar();
    f.dm.GravarNotasPendentes();

    EXPECT_EQ(f.linhas("select SERIE_NOTA_DP, ORD_DP, cast(VENCTO_DP as date), cast(VALOR_DP as varchar(20)),"
                       " cast(BASECOMISS_DP as varchar(20)) from DUPLICATAS where FILIAL_DP = 100 order by ID_DP"),
              (std::vector<std::string>{"1|A|09/04/2026|15.00|15.00", "1|B|09/05/2026|35.00|35.00",
                                        "1|A|09/04/2026|40.00|null", "1|B|09/05/2026|10.00|null",
                                        "2|A|09/04/2026|6.00|6.00", "2|B|09/05/2026|14.00|14.00"}));
}

// A site whose database keeps branch, number, series and mark unique: the save fails on the
// database's own refusal while the receivables are applied, and nothing of it remains.
TEST(CopiaDuplicatas, AUniquenessTheDatabaseEnforcesItselfFailsTheSaveWhole) {
    GenerationCase f;
    f.db.exec("create unique index UQ_DUPLICATAS_SITIO on DUPLICATAS (FILIAL_DP, NUM_DP, SERIE_NOTA_DP, ORD_DP)");
    MesParcial(f, "LOREV");
    try {
        f.dm.GravarNotasPendentes();
        ADD_FAILURE() << "saved";
    } catch (const Error& e) {
        const std::string texto = e.what();
        EXPECT_NE(texto.find("UQ_DUPLICATAS_SITIO"), std::string::npos) << texto;
        EXPECT_EQ(texto.find("Duplicata repetida"), std::string::npos) << texto;
    }
    EXPECT_EQ(f.escrito(), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
    EXPECT_TRUE(f.messages.boxes.empty());
}

} // namespace
} // namespace fat::test
