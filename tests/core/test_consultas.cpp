// Reference lookups of the converter base on a real target file.
#include "Recorders.h"
#include "TargetFixture.h"
#include "conversion/TextRules.h"
#include "conversion/classConversao.h"
#include "common/AppError.h"
#include "db/TargetQuery.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Gives gtest a readable, quoted form of a QString, so a failed EXPECT_EQ on codes or names prints
// the text itself.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Linhas = std::vector<QStringList>;

// Seeds rows in transactions of their own, then ends the fixture's snapshot so that the next
// statement of the lookup sees them.
void semeia(TargetFixture& fx, const QStringList& sqls)
{
    // The statements run one after another, in the order given.
    for (const QString& s : sqls)
        fx.exec(s);
    // The guard is needed because the transaction may already be over, for example after gravado
    // or after an FFabricante call that creates a row and commits.
    if (fx.tr.active())
        fx.tr.commit();
}

// Commits the lookup's work so that the fixture's readers see it.
Linhas gravado(TargetFixture& fx, const QString& select)
{
    // Once committed, the transaction stays inactive, so a later gravado on the same fixture has
    // nothing left to commit.
    if (fx.tr.active())
        fx.tr.commit();
    // Each row comes back as a QStringList in column order; a NULL column reads as "<NULL>", as
    // the expectations further down show.
    return fx.rows(select);
}

// One find-or-create lookup: how to call it, how its rows are seeded and read back.
struct Busca {
    // Used both for SCOPED_TRACE and to pick out FRetornaCodClasFis by name where that lookup
    // needs different handling.
    const char* nome;
    // Width of the zero-padded code this table uses; for example, 5 for cities gives "00001" as
    // the first code.
    int largura;
    // Fixes any extra argument the lookup needs: FCidade always gets the state "mg", and the other
    // lookups take only the key.
    std::function<QString(TConversao&, const QString&)> chama;
    QString chave;       // what the caller passes
    QString guardada;    // the key as the row holds it
    // Builds an INSERT that holds only the code and key columns, plus whatever columns the table
    // adds.
    std::function<QString(const QString& codigo, const QString& chave)> insere;  // seed statement
    // Ordered by code so that the rows read back can be compared directly with a Linhas literal.
    QString leitura;     // select of (code, key) ordered by code
};

std::vector<Busca> buscas()
{
    // Captures the table, its columns and a trailing fragment by value. For CIDADES the fragment
    // ", 'MG'" fills the state column after the key, so the insert for code 1 and key K becomes
    // VALUES (quoted 1, quoted K, 'MG').
    auto ins = [](QString tabela, QString colunas, QString extra) {
        return [=](const QString& codigo, const QString& chave) {
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3, %4%5)")
                .arg(tabela, colunas, TextRules::quoted(codigo), TextRules::quoted(chave), extra);
        };
    };
    // The key the caller passes differs from the one stored: names are stored upper-cased, and the
    // fiscal number "3004.90.69" is stored as the digits "30049069".
    return {
        {"FCidade", 5, [](TConversao& c, const QString& k) { return c.FCidade(k, QStringLiteral("mg")); },
         QStringLiteral("Juiz de Fora"), QStringLiteral("JUIZ DE FORA"),
         ins("CIDADES", "CODCIDADE, CIDADE, ESTADO", ", 'MG'"),
         QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY CODCIDADE")},
        {"FGrupo", 3, [](TConversao& c, const QString& k) { return c.FGrupo(k); }, QStringLiteral("Higiene"),
         QStringLiteral("HIGIENE"), ins("GRUPROD", "CODGRUPO, DESCRICAO", ""),
         QStringLiteral("SELECT CODGRUPO, DESCRICAO FROM GRUPROD ORDER BY CODGRUPO")},
        {"FPais", 4, [](TConversao& c, const QString& k) { return c.FPais(k); }, QStringLiteral("Brasil"),
         QStringLiteral("BRASIL"), ins("PAISES", "CODPAIS, NOMEPAIS", ""),
         QStringLiteral("SELECT CODPAIS, NOMEPAIS FROM PAISES ORDER BY CODPAIS")},
        {"FClasCli", 3, [](TConversao& c, const QString& k) { return c.FClasCli(k); }, QStringLiteral("Varejo"),
         QStringLiteral("VAREJO"), ins("CLASCLI", "CODCLASCLI, DESCRICAO", ""),
         QStringLiteral("SELECT CODCLASCLI, DESCRICAO FROM CLASCLI ORDER BY CODCLASCLI")},
        {"FLocalProd", 8, [](TConversao& c, const QString& k) { return c.FLocalProd(k); },
         QStringLiteral("Prateleira 1"), QStringLiteral("PRATELEIRA 1"), ins("LOCALPROD", "CODLOCAL, DESCRICAO", ""),
         QStringLiteral("SELECT CODLOCAL, DESCRICAO FROM LOCALPROD ORDER BY CODLOCAL")},
        {"FRetornaCodClasFis", 4, [](TConversao& c, const QString& k) { return c.FRetornaCodClasFis(k); },
         QStringLiteral("3004.90.69"), QStringLiteral("30049069"), ins("CLASFISC", "CODCLASFIS, CODIGONCM", ""),
         QStringLiteral("SELECT CODCLASFIS, CODIGONCM FROM CLASFISC ORDER BY CODCLASFIS")},
    };
}

// Pads with the converter's own StrZero, so the expected codes follow exactly the padding the
// lookups produce; n=1 with width 5 gives "00001".
QString zeros(const TConversao& c, int n, int largura) { return c.StrZero(QString::number(n), largura); }

}  // namespace

// Every lookup in buscas() runs through four scenarios. Each block builds its own fixture and
// converter, so no rows or transaction state carry over from one block to the next.
TEST(Lookups, FindOrCreateWithTheNextCode)
{
    for (const Busca& b : buscas()) {
        // Names the lookup in any failure from this iteration.
        SCOPED_TRACE(b.nome);
        {  // empty table: the first code
            TargetFixture fx;
            TConversao c(fx.db);
            // With no rows there is no greatest code, so the first code is 1, padded to the
            // lookup's width.
            EXPECT_EQ(b.chama(c, b.chave), zeros(c, 1, b.largura));
            // The second call must find the row the first one inserted, not insert a duplicate.
            EXPECT_EQ(b.chama(c, b.chave), zeros(c, 1, b.largura)) << "the second call finds the row";
            // Exactly one row exists, holding the stored form of the key.
            EXPECT_EQ(gravado(fx, b.leitura), (Linhas{{zeros(c, 1, b.largura), b.guardada}}));
        }
        {  // existing row: its code, nothing inserted
            TargetFixture fx;
            TConversao c(fx.db);
            // Code 3 is a decoy with another key. The lookup must return 42 because that row
            // matches the key, not because 42 is the greatest code.
            semeia(fx, {b.insere(zeros(c, 3, b.largura), QStringLiteral("OUTRO")),
                        b.insere(zeros(c, 42, b.largura), b.guardada)});
            EXPECT_EQ(b.chama(c, b.chave), zeros(c, 42, b.largura));
            // Still two rows, so a key that is found inserts nothing.
            EXPECT_EQ(gravado(fx, b.leitura).size(), 2u);
        }
        {  // gaps: one above the greatest, not the first free code
            TargetFixture fx;
            TConversao c(fx.db);
            // With codes 1 and 9, the free codes 2 to 8 are ignored. The new code is 9+1 = 10.
            semeia(fx, {b.insere(zeros(c, 1, b.largura), QStringLiteral("A")),
                        b.insere(zeros(c, 9, b.largura), QStringLiteral("B"))});
            // The new row has the greatest code, so it sorts last in the read-back.
            EXPECT_EQ(b.chama(c, b.chave), zeros(c, 10, b.largura));
            EXPECT_EQ(gravado(fx, b.leitura).back(), (QStringList{zeros(c, 10, b.largura), b.guardada}));
        }
        {  // a greatest code that is not a number raises and inserts nothing
            TargetFixture fx;
            TConversao c(fx.db);
            // In character order "A01" sorts above the padded digits, so the greatest code is one
            // that is not a number.
            semeia(fx, {b.insere(zeros(c, 5, b.largura), QStringLiteral("A")),
                        b.insere(QStringLiteral("A01"), QStringLiteral("B"))});
            try {
                // If the call returns normally, ADD_FAILURE records the missing error; the catch
                // then checks that the message names the offending code.
                b.chama(c, b.chave);
                ADD_FAILURE() << "no error for the greatest code A01";
            } catch (const AppError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("A01"))) << e.message().toStdString();
            }
            // Only the two seeded rows remain after the error.
            EXPECT_EQ(gravado(fx, b.leitura).size(), 2u);
        }
    }
}

// Each case seeds its rows, calls FCidade twice with the same arguments, and then compares the
// whole CIDADES table, so every row inserted or left alone is checked.
TEST(Lookups, FCidadeRules)
{
    struct Caso {
        const char* descricao;
        QStringList semente;
        QString cidade, estado;
        QString codigo;          // expected result
        Linhas depois;           // every city afterwards
    };
    // Belo Horizonte is stored under SP on purpose. Finding it for "BHTE" with state MG shows that
    // the abbreviation matches the capital in any state.
    const QString bh = QStringLiteral("INSERT INTO CIDADES VALUES ('00003', 'BELO HORIZONTE', 'SP')");
    // Stored upper-case and accented, to show that mixed-case and lower-case accented input finds
    // it.
    const QString sj = QString::fromUtf8("INSERT INTO CIDADES VALUES ('00004', 'SÃO JOÃO DEL-REI', 'MG')");
    const QString sjNome = QString::fromUtf8("SÃO JOÃO DEL-REI");
    // Names that are blank or contain only control characters return "" and insert nothing. The
    // BHTE cases resolve to a row named BELO HORIZONTE, and create one in the given state when
    // none exists.
    const std::vector<Caso> casos = {
        {"empty table, names upper-cased", {}, "Juiz de Fora", "mg", "00001", {{"00001", "JUIZ DE FORA", "MG"}}},
        {"next after 00009, accented letters upper-cased too",
         {"INSERT INTO CIDADES VALUES ('00009', 'UBA', 'MG')"},
         QString::fromUtf8("Muriaé"),
         "mg",
         "00010",
         {{"00009", "UBA", "MG"}, {"00010", QString::fromUtf8("MURIAÉ"), "MG"}}},
        {"mixed-case accented spelling finds the upper-case row", {sj}, QString::fromUtf8("São João del-Rei"), "MG",
         "00004", {{"00004", sjNome, "MG"}}},
        {"lower-case accented spelling finds the upper-case row", {sj}, QString::fromUtf8("são joão del-rei"), "mg",
         "00004", {{"00004", sjNome, "MG"}}},
        {"accented name created in upper case", {}, QString::fromUtf8("Pará de Minas"), "MG", "00001",
         {{"00001", QString::fromUtf8("PARÁ DE MINAS"), "MG"}}},
        {"padded name and state are trimmed for the search", {sj}, QString::fromUtf8("  São João del-Rei \t"), " mg ",
         "00004", {{"00004", sjNome, "MG"}}},
        {"padded name and state are trimmed for the insert", {}, "BELO HORIZONTE ", "\tMG  ", "00001",
         {{"00001", "BELO HORIZONTE", "MG"}}},
        {"same city, other state is another city",
         {"INSERT INTO CIDADES VALUES ('00001', 'VIÇOSA', 'MG')"},
         QString::fromUtf8("Viçosa"),
         "al",
         "00002",
         {{"00001", QString::fromUtf8("VIÇOSA"), "MG"}, {"00002", QString::fromUtf8("VIÇOSA"), "AL"}}},
        {"blanks name no city", {bh}, "   ", "MG", "", {{"00003", "BELO HORIZONTE", "SP"}}},
        {"control characters name no city", {}, "\t\r\n", "MG", "", {}},
        {"empty name is no city", {}, "", "", "", {}},
        {"BHTE takes Belo Horizonte of any state", {bh}, "BHTE", "MG", "00003", {{"00003", "BELO HORIZONTE", "SP"}}},
        {"a row named BHTE is not the capital's",
         {bh, "INSERT INTO CIDADES VALUES ('00007', 'BHTE', 'MG')"},
         "BHTE",
         "mg",
         "00003",
         {{"00003", "BELO HORIZONTE", "SP"}, {"00007", "BHTE", "MG"}}},
        {"BHTE beside a row named BHTE creates Belo Horizonte",
         {"INSERT INTO CIDADES VALUES ('00007', 'BHTE', 'MG')"},
         "BHTE",
         "MG",
         "00008",
         {{"00007", "BHTE", "MG"}, {"00008", "BELO HORIZONTE", "MG"}}},
        {"BHTE without Belo Horizonte creates Belo Horizonte in its state", {}, "BHTE", " mg", "00001",
         {{"00001", "BELO HORIZONTE", "MG"}}},
        // The abbreviation in any letter case, and with blanks around (each made a city "BHTE").
        {"lower-case bhte is the capital too", {bh}, "bhte", "MG", "00003", {{"00003", "BELO HORIZONTE", "SP"}}},
        {"blanks around BHTE are trimmed before the rule", {bh}, " Bhte ", "MG", "00003",
         {{"00003", "BELO HORIZONTE", "SP"}}},
        // A state's name written out is its two letters (the row held the name: "PARANÁ").
        {"a state written out is created as its two letters", {}, "Curitiba", QString::fromUtf8("Paraná"), "00001",
         {{"00001", "CURITIBA", "PR"}}},
        {"a state written out finds the row of its two letters",
         {"INSERT INTO CIDADES VALUES ('00002', 'CURITIBA', 'PR')"},
         "curitiba",
         QString::fromUtf8("ESTADO DO PARANÁ"),
         "00002",
         {{"00002", "CURITIBA", "PR"}}},
        {"apostrophe",
         {"INSERT INTO CIDADES VALUES ('00002', 'SANTA RITA D''OESTE', 'SP')"},
         "Santa Rita d'Oeste",
         "sp",
         "00002",
         {{"00002", "SANTA RITA D'OESTE", "SP"}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.descricao);
        TargetFixture fx;
        // Seeding commits before the converter is built, so the lookup sees the seeded rows.
        semeia(fx, k.semente);
        TConversao c(fx.db);
        EXPECT_EQ(c.FCidade(k.cidade, k.estado), k.codigo);
        // A repeated call must return the same code and must not add a row.
        EXPECT_EQ(c.FCidade(k.cidade, k.estado), k.codigo) << "repeated call";
        EXPECT_EQ(gravado(fx, QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY CODCIDADE")),
                  k.depois);
    }
}

// The spellings of one city, in whatever order they arrive, find one row: the capital's
// abbreviation too, before or after its full name, in any letter case.
TEST(Lookups, FCidadeOneRowPerCityInAnyOrder)
{
    // One spelling of a city, with the state as written.
    struct Grafia {
        QString cidade, estado;
        // Index into cidades below; every spelling with the same index must get the same code.
        int cidadeEsperada;  // index into the rows below
    };
    // Five distinct spellings of two cities, including the capital's abbreviation in two letter
    // cases.
    std::vector<Grafia> grafias = {
        {QStringLiteral("BHTE"), QStringLiteral("MG"), 0},
        {QStringLiteral("belo horizonte "), QStringLiteral("mg"), 0},
        {QStringLiteral("bhte"), QStringLiteral("MG"), 0},
        {QString::fromUtf8("São João del-Rei"), QStringLiteral("MG"), 1},
        {QString::fromUtf8("SÃO JOÃO DEL-REI"), QStringLiteral(" MG"), 1},
    };
    // The only rows allowed to exist afterwards: one per city, stored upper-cased.
    const Linhas cidades = {
        {"BELO HORIZONTE", "MG"}, {QString::fromUtf8("SÃO JOÃO DEL-REI"), "MG"}};
    // next_permutation steps through orders starting from the sorted one. Sorting first, with the
    // same comparator, makes the loop cover all 5! = 120 orders of these five distinct spellings.
    std::sort(grafias.begin(), grafias.end(), [](const Grafia& a, const Grafia& b) { return a.cidade < b.cidade; });
    do {
        // Shows the order under test in failure messages, for example "[BHTE][bhte]...".
        QString ordem;
        for (const Grafia& g : grafias)
            ordem += QLatin1Char('[') + g.cidade + QLatin1Char(']');
        SCOPED_TRACE(ordem.toStdString());
        // A fresh fixture for each order, so codes are assigned from an empty table every time.
        TargetFixture fx;
        TConversao c(fx.db);
        // One slot per city, empty until that city's first spelling returns a code.
        QStringList codigos(static_cast<qsizetype>(cidades.size()));
        for (const Grafia& g : grafias) {
            const QString codigo = c.FCidade(g.cidade, g.estado);
            // The first code a city receives becomes its reference; each later spelling of that
            // city must return the same code.
            QString& primeiro = codigos[g.cidadeEsperada];
            if (primeiro.isEmpty())
                primeiro = codigo;
            EXPECT_EQ(codigo, primeiro) << g.cidade.toStdString();
        }
        // Expected rows are built from the codes actually handed out, since which city gets 00001
        // depends on the order.
        Linhas esperadas;
        for (size_t i = 0; i < cidades.size(); ++i)
            esperadas.push_back({codigos[static_cast<qsizetype>(i)], cidades[i][0], cidades[i][1]});
        // Sorted because the read-back is ordered by code; the codes are zero-padded to equal
        // width, so string order matches numeric order.
        std::sort(esperadas.begin(), esperadas.end());
        // ASSERT_EQ returns from the test at the first order that leaves wrong rows, instead of
        // reporting the same fault for every remaining permutation.
        ASSERT_EQ(gravado(fx, QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY CODCIDADE")),
                  esperadas);
    } while (std::next_permutation(grafias.begin(), grafias.end(),
                                   [](const Grafia& a, const Grafia& b) { return a.cidade < b.cidade; }));
}

// Accented letters are upper-cased like the others: the spellings of one name find one row, and
// the stored name is upper case throughout.
TEST(Lookups, AccentedNamesFindOneRow)
{
    // The expected stored form: accented letters upper-cased as well.
    const QString guardada = QString::fromUtf8("AÇÃO ÚNICA");
    for (const Busca& b : buscas()) {
        // Fiscal numbers are reduced to digits, so an accented name has no meaning for that
        // lookup.
        if (QString(b.nome) == QLatin1String("FRetornaCodClasFis"))
            continue;  // a number, not a name
        SCOPED_TRACE(b.nome);
        TargetFixture fx;
        TConversao c(fx.db);
        // The mixed-case, upper-case and lower-case spellings must all return the code the first
        // call created.
        const QString codigo = b.chama(c, QString::fromUtf8("Ação Única"));
        EXPECT_EQ(b.chama(c, guardada), codigo);
        EXPECT_EQ(b.chama(c, QString::fromUtf8("ação única")), codigo);
        // One row only, stored in upper case.
        EXPECT_EQ(gravado(fx, b.leitura), (Linhas{{codigo, guardada}}));
    }
    TargetFixture fx;
    TConversao c(fx.db);
    // The unit lookup returns its key upper-cased too, including "ç".
    EXPECT_EQ(c.FUnidade(QString::fromUtf8("çx")), QString::fromUtf8("ÇX"));
    // Lookups with a given code also store their descriptions upper-cased, as the reads below
    // check.
    c.FGrupoComCodigoPredefinido(QStringLiteral("7"), QString::fromUtf8("Higiene e Saúde"));
    c.FSubGrupoComCodigoPredefinido(QStringLiteral("7"), QStringLiteral("1"), QString::fromUtf8("Sabonete líquido"));
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT DESCRICAO FROM GRUPROD")), (Linhas{{QString::fromUtf8("HIGIENE E SAÚDE")}}));
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT DESCRICAO FROM SUBGRUP")), (Linhas{{QString::fromUtf8("SABONETE LÍQUIDO")}}));
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT UNIDADE FROM UNIDADES")), (Linhas{{QString::fromUtf8("ÇX")}}));
}

// Neither lookup here creates a row in a way that commits. The run's transaction stays open, so
// rolling it back empties both tables.
TEST(Lookups, LookupsWorkInsideTheRunTransaction)
{
    TargetFixture fx;
    TConversao c(fx.db);
    EXPECT_EQ(c.FCidade(QStringLiteral("Ubá"), QStringLiteral("MG")), QStringLiteral("00001"));
    // An empty CLASFISC starts at code 1, padded to 4 digits.
    EXPECT_EQ(c.FRetornaCodClasFis(QStringLiteral("30049069")), QStringLiteral("0001"));
    // Nothing is committed by these lookups: a rollback of the run undoes them.
    EXPECT_TRUE(fx.tr.active());
    fx.tr.rollback();
    EXPECT_EQ(fx.count(QStringLiteral("CIDADES")), 0);
    EXPECT_EQ(fx.count(QStringLiteral("CLASFISC")), 0);
}

// PAISES holds '999', so the next country code is 999+1 = 1000. LOCALPROD is empty, so its first
// code is padded to width 8.
TEST(Lookups, CodesAboveTheWidthAreWrittenWhole)
{
    TargetFixture fx;
    semeia(fx, {"INSERT INTO PAISES VALUES ('999', 'X')"});
    TConversao c(fx.db);
    EXPECT_EQ(c.FPais(QStringLiteral("Y")), QStringLiteral("1000"));
    EXPECT_EQ(c.FLocalProd(QStringLiteral("Z")), QStringLiteral("00000001"));
}

// Given codes are returned exactly as passed, but stored padded to three digits, so "7" and "007"
// refer to the same row. When a row already exists, the later description ("Outro", "y") is not
// written. The empty code is stored as "000", and the description is cut to its first 30
// characters and upper-cased.
TEST(Lookups, GivenCodes)
{
    TargetFixture fx;
    TConversao c(fx.db);
    EXPECT_EQ(c.FGrupoComCodigoPredefinido(QStringLiteral("7"), QStringLiteral("Higiene")), QStringLiteral("7"));
    EXPECT_EQ(c.FGrupoComCodigoPredefinido(QStringLiteral("007"), QStringLiteral("Outro")), QStringLiteral("007"));
    const QString longa = QStringLiteral("Perfumaria e cosmeticos importados");
    EXPECT_EQ(c.FGrupoComCodigoPredefinido(QStringLiteral(""), longa), QString());
    // A four-digit group code "1234" is stored as "234": only its last three characters are kept.
    EXPECT_EQ(c.FSubGrupoComCodigoPredefinido(QStringLiteral("1234"), QStringLiteral("5"), QStringLiteral("Sabonetes")),
              QStringLiteral("5"));
    EXPECT_EQ(c.FSubGrupoComCodigoPredefinido(QStringLiteral("7"), QStringLiteral("05"), QStringLiteral("x")),
              QStringLiteral("05"));
    EXPECT_EQ(c.FSubGrupoComCodigoPredefinido(QStringLiteral("7"), QStringLiteral("5"), QStringLiteral("y")),
              QStringLiteral("5"));
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT CODGRUPO, DESCRICAO FROM GRUPROD ORDER BY CODGRUPO")),
              (Linhas{{"000", "PERFUMARIA E COSMETICOS IMPORT"}, {"007", "HIGIENE"}}));
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT CODGRUPO, CODSUBGRUPO, DESCRICAO FROM SUBGRUP ORDER BY 1, 2")),
              (Linhas{{"007", "005", "X"}, {"234", "005", "SABONETES"}}));
}

// Each malformed code is tried as a group code and in both positions of a subgroup call. Every
// attempt must raise, including " 5" with its leading blank.
TEST(Lookups, GivenCodesMustBeDigits)
{
    TargetFixture fx;
    semeia(fx, {"INSERT INTO GRUPROD (CODGRUPO, DESCRICAO) VALUES ('001', 'A')",
                "INSERT INTO SUBGRUP VALUES ('001', '001', 'A')"});
    TConversao c(fx.db);
    for (const QString& mau : {QStringLiteral("1 OR 1=1"), QStringLiteral("1; DELETE FROM GRUPROD"),
                               QStringLiteral("1 --"), QStringLiteral("'1'"), QStringLiteral(" 5"),
                               QStringLiteral("1/*x*/")}) {
        SCOPED_TRACE(mau.toStdString());
        try {
            c.FGrupoComCodigoPredefinido(mau, QStringLiteral("X"));
            ADD_FAILURE() << "group code accepted";
        } catch (const AppError& e) {
            // The message must quote the rejected code.
            EXPECT_TRUE(e.message().contains(mau)) << e.message().toStdString();
        }
        EXPECT_THROW(c.FSubGrupoComCodigoPredefinido(QStringLiteral("1"), mau, QStringLiteral("X")), AppError);
        EXPECT_THROW(c.FSubGrupoComCodigoPredefinido(mau, QStringLiteral("1"), QStringLiteral("X")), AppError);
    }
    // The seeded rows are unchanged, and nothing was inserted or deleted.
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT CODGRUPO, DESCRICAO FROM GRUPROD")), (Linhas{{"001", "A"}}));
    EXPECT_EQ(fx.count(QStringLiteral("SUBGRUP")), 1);
}

// Finding a manufacturer leaves the run's transaction open. Creating one commits the whole
// transaction, including earlier work of the run. Names are matched by their first 30 characters,
// with letter case kept as given.
TEST(Lookups, FFabricanteCreatesAndCommits)
{
    TargetFixture fx;
    semeia(fx, {"INSERT INTO CADFABR VALUES ('00004', 'Medley')"});
    TConversao c(fx.db);
    // Collects the messages shown during the test; none are expected here.
    RecordingMessages avisos;
    // Work of the run before the manufacturer is created...
    TargetQuery antes(fx.db);
    // Run on the same database inside the run's transaction, before any manufacturer is created.
    antes.setSql(QStringLiteral("INSERT INTO CIDADES VALUES ('00001', 'UBA', 'MG')"));
    antes.execSql();

    EXPECT_EQ(c.FFabricante(QStringLiteral("Medley")), QStringLiteral("00004"));
    EXPECT_TRUE(fx.tr.active()) << "finding commits nothing";
    const QString longo = QStringLiteral("Laboratório Farmacêutico de Minas Gerais");
    // CADFABR's greatest code is 00004, so the new manufacturer gets 00005.
    EXPECT_EQ(c.FFabricante(longo), QStringLiteral("00005"));
    EXPECT_FALSE(fx.tr.active()) << "creating commits the run";
    EXPECT_EQ(c.FFabricante(longo), QStringLiteral("00005")) << "found by its first 30 characters";
    // "medley" does not match "Medley", so a third row is created with the next code.
    EXPECT_EQ(c.FFabricante(QStringLiteral("medley")), QStringLiteral("00006")) << "letter case counts";

    // ...survives a rollback: the creation committed it; later work does not.
    TargetQuery depois(fx.db);
    // Work done after the last commit; the rollback below must undo it.
    depois.setSql(QStringLiteral("INSERT INTO CIDADES VALUES ('00002', 'UBERABA', 'MG')"));
    depois.execSql();
    fx.tr.rollback();
    // Only the city inserted before the committing creation survives.
    EXPECT_EQ(fx.rows(QStringLiteral("SELECT CODCIDADE FROM CIDADES")), (Linhas{{"00001"}}));
    EXPECT_EQ(fx.rows(QStringLiteral("SELECT CODFABRIC, DESCRICAO FROM CADFABR ORDER BY 1")),
              (Linhas{{"00004", "Medley"}, {"00005", longo.left(30)}, {"00006", "medley"}}));
    EXPECT_TRUE(avisos.list.empty());
}

// With no matching row, an empty name returns "" and inserts nothing. Once a row with an empty
// description exists, the same call finds it.
TEST(Lookups, FFabricanteEmptyName)
{
    TargetFixture fx;
    TConversao c(fx.db);
    EXPECT_EQ(c.FFabricante(QString()), QString());
    EXPECT_EQ(fx.count(QStringLiteral("CADFABR")), 0);
    // Seeded after the converter was built; the lookup still sees it because semeia commits.
    semeia(fx, {"INSERT INTO CADFABR VALUES ('00002', '')"});
    EXPECT_EQ(c.FFabricante(QString()), QStringLiteral("00002"));
    EXPECT_EQ(fx.count(QStringLiteral("CADFABR")), 1);
}

TEST(Lookups, FFabricanteRaisesOnFailure)
{
    // One way the creation can fail, with the text the error must contain.
    struct Caso {
        const char* descricao;
        QString semente;
        QString motivo;  // part of the server's or the layer's message
    };
    // In the second case the reason is empty and contains("") is always true, so only the prefix
    // and the length are checked. "99999"+1 needs six digits, which the test describes as not
    // fitting the column.
    const std::vector<Caso> casos = {
        {"greatest code not a number", "INSERT INTO CADFABR VALUES ('A01', 'X')", "A01"},
        {"next code does not fit the column", "INSERT INTO CADFABR VALUES ('99999', 'X')", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.descricao);
        TargetFixture fx;
        semeia(fx, {k.semente});
        TConversao c(fx.db);
        RecordingMessages avisos;
        TargetQuery antes(fx.db);
        antes.setSql(QStringLiteral("INSERT INTO CIDADES VALUES ('00001', 'UBA', 'MG')"));
        antes.execSql();
        try {
            c.FFabricante(QStringLiteral("Novo"));
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            // The fixed prefix ends in a carriage return, QChar(13), before the reason.
            const QString prefixo = QStringLiteral("Erro ao converter Fabricante. Motivo: ") + QChar(13);
            EXPECT_TRUE(e.message().startsWith(prefixo)) << e.message().toStdString();
            // The prefix alone is not enough: some reason must follow it.
            EXPECT_GT(e.message().size(), prefixo.size());
            EXPECT_TRUE(e.message().contains(k.motivo)) << e.message().toStdString();
        }
        EXPECT_TRUE(avisos.list.empty()) << "no warning box: the run fails instead";
        // Nothing was committed: the controller's rollback removes the run's work.
        ASSERT_TRUE(fx.tr.active());
        // The seeded manufacturer was committed by semeia, so it survives the rollback, while the
        // run's city insert does not.
        fx.tr.rollback();
        EXPECT_EQ(fx.count(QStringLiteral("CIDADES")), 0);
        EXPECT_EQ(fx.count(QStringLiteral("CADFABR")), 1);
    }
}

// "unid" and "UNIDADE" both give "UN", so a unit is its first two characters upper-cased. An empty
// key still inserts an empty unit row.
TEST(Lookups, FUnidade)
{
    TargetFixture fx;
    TConversao c(fx.db);
    RecordingMessages avisos;
    EXPECT_EQ(c.FUnidade(QStringLiteral("unid")), QStringLiteral("UN"));
    EXPECT_EQ(c.FUnidade(QStringLiteral("UNIDADE")), QStringLiteral("UN"));
    EXPECT_EQ(c.FUnidade(QStringLiteral("c")), QStringLiteral("C"));
    EXPECT_EQ(c.FUnidade(QString()), QString());
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT UNIDADE FROM UNIDADES ORDER BY 1")), (Linhas{{""}, {"C"}, {"UN"}}));
    EXPECT_TRUE(avisos.list.empty());

    // A failing statement is answered with a warning; the key is still the result.
    TargetDatabase desligado;
    // On this default-constructed database the statement fails. FUnidade does not throw: it
    // returns the upper-cased key and records one warning.
    TConversao semBanco(desligado);
    EXPECT_EQ(semBanco.FUnidade(QStringLiteral("cx")), QStringLiteral("CX"));
    ASSERT_EQ(avisos.list.size(), 1u);
    EXPECT_EQ(avisos.list[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(avisos.list[0].text, QStringLiteral("Erro ao converter Unidade."));
}

// Dots, dashes and blanks are removed and only the first eight digits count, so every spelling in
// the loop finds row 0008. A created row copies the digits into CODNBM as well, with CODNATRECEITA
// "999", an empty PISCONFRETIDO and ALIQIPI 0.
TEST(Lookups, FRetornaCodClasFisNormalizesTheNumber)
{
    TargetFixture fx;
    semeia(fx, {"INSERT INTO CLASFISC (CODCLASFIS, CODNBM, CODIGONCM) VALUES ('0007', '33049990', '33049990')"});
    TConversao c(fx.db);
    EXPECT_EQ(c.FRetornaCodClasFis(QStringLiteral("  3004.90.69  ")), QStringLiteral("0008"));
    for (const QString& mesmo : {QStringLiteral("30049069"), QStringLiteral("3004.90.69"), QStringLiteral("3004-90-69"),
                                 QStringLiteral(" 3004 90 69"), QStringLiteral("300490691234")})
        EXPECT_EQ(c.FRetornaCodClasFis(mesmo), QStringLiteral("0008")) << mesmo.toStdString();
    // A row of the fiscal classification converter is found by a masked number too.
    EXPECT_EQ(c.FRetornaCodClasFis(QStringLiteral("3304.99.90")), QStringLiteral("0007"));
    // Blanks normalize to an empty number; no row has one yet, so 0009 is created.
    EXPECT_EQ(c.FRetornaCodClasFis(QStringLiteral("  ")), QStringLiteral("0009"));
    // ". -" also normalizes to empty and therefore finds the row just created.
    EXPECT_EQ(c.FRetornaCodClasFis(QStringLiteral(". -")), QStringLiteral("0009")) << "empty after normalization";
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT CODCLASFIS, CODIGONCM, CODNBM, CODNATRECEITA, PISCONFRETIDO, ALIQIPI "
                                         "FROM CLASFISC ORDER BY 1")),
              (Linhas{{"0007", "33049990", "33049990", "<NULL>", "", "0"},
                      {"0008", "30049069", "30049069", "999", "", "0"},
                      {"0009", "", "", "999", "", "0"}}));
}

// The greatest code is 9999, and the next one would need five digits for a four-digit code, so
// creating a row raises. The free codes below 9999 are not reused.
TEST(Lookups, FRetornaCodClasFisNeverReusesACode)
{
    TargetFixture fx;
    semeia(fx, {"INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('9999', '11111111')"});
    TConversao c(fx.db);
    EXPECT_EQ(c.FRetornaCodClasFis(QStringLiteral("11111111")), QStringLiteral("9999"));
    EXPECT_THROW(c.FRetornaCodClasFis(QStringLiteral("22222222")), AppError);
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT CODCLASFIS FROM CLASFISC")), (Linhas{{"9999"}}));
}

// Texts full of quotes, semicolons and comment markers are data: each is stored and found exactly
// as given, and nothing else in the database changes.
TEST(Lookups, HostileTextsCannotChangeStatements)
{
    // Every text is already upper case, so each name lookup stores it unchanged and the key read
    // back equals the input.
    const QStringList hostis = {
        QStringLiteral("X' OR '1'='1"),       QStringLiteral("A';DELETE FROM X;--"),
        QStringLiteral("/* B */ ' -- C"),     QStringLiteral("D'');COMMIT;--"),
        QStringLiteral(":CIDADE':ESTADO"),    QStringLiteral("E\"; DROP TABLE Y"),
        QStringLiteral("'"),                  QStringLiteral("*/ '' /*"),
    };
    for (const Busca& b : buscas()) {
        SCOPED_TRACE(b.nome);
        TargetFixture fx;
        TConversao c(fx.db);
        // Sentinel rows in the lookup's table and in CADFABR; any statement altered by the hostile
        // text would show up as a change to them.
        semeia(fx, {b.insere(zeros(c, 1, b.largura), QStringLiteral("SENTINEL")),
                    "INSERT INTO CADFABR VALUES ('00001', 'SENTINEL')"});
        Linhas esperadas = {{zeros(c, 1, b.largura), QStringLiteral("SENTINEL")}};
        // The sentinel holds code 1, so the first hostile text must get 2, the next 3, and so on.
        int n = 1;
        for (const QString& h : hostis) {
            SCOPED_TRACE(h.toStdString());
            // The fiscal lookup stores its key in normalized form, so the expected stored key is
            // computed with the converter's own FNormalizaNCM.
            const QString guardada = QString(b.nome) == QLatin1String("FRetornaCodClasFis") ? c.FNormalizaNCM(h) : h;
            const QString codigo = b.chama(c, h);
            // Each text must be new, and must take the code one above the previous one.
            EXPECT_EQ(codigo, zeros(c, ++n, b.largura));
            EXPECT_EQ(b.chama(c, h), codigo) << "found again";
            esperadas.push_back({codigo, guardada});
        }
        EXPECT_EQ(gravado(fx, b.leitura), esperadas);
        // CADFABR is read directly: its sentinel must be the only row.
        EXPECT_EQ(fx.rows(QStringLiteral("SELECT CODFABRIC, DESCRICAO FROM CADFABR")), (Linhas{{"00001", "SENTINEL"}}));
    }
    // The lookups that bind their key as a parameter.
    TargetFixture fx;
    // Each manufacturer creation commits, so rows from earlier iterations stay visible to later
    // lookups.
    TConversao c(fx.db);
    RecordingMessages avisos;
    Linhas fabricantes;
    int n = 0;
    for (const QString& h : hostis) {
        const QString codigo = c.FFabricante(h);
        // Manufacturer codes are five digits wide, counting from 1 in an empty table.
        EXPECT_EQ(codigo, zeros(c, ++n, 5));
        EXPECT_EQ(c.FFabricante(h), codigo);
        fabricantes.push_back({codigo, h});
        // The unit is the first two characters upper-cased, hostile characters included.
        EXPECT_EQ(c.FUnidade(h), TextRules::upper(h.left(2)));
        // The given code n is returned as passed and stored padded to three digits.
        EXPECT_EQ(c.FGrupoComCodigoPredefinido(QString::number(n), h), QString::number(n));
    }
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT CODFABRIC, DESCRICAO FROM CADFABR ORDER BY 1")), fabricantes);
    // Code "003" holds the third hostile text, index 2, upper-cased like every group description.
    EXPECT_EQ(gravado(fx, QStringLiteral("SELECT DESCRICAO FROM GRUPROD WHERE CODGRUPO = '003'")),
              (Linhas{{TextRules::upper(hostis[2])}}));
    // None of the statements failed and fell back to a warning.
    EXPECT_TRUE(avisos.list.empty());
}
