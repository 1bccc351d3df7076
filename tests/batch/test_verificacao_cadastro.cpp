// The check as the operator's report on the data itself: the reference rows a run will create
// and the existing rows they resemble, decomposed accents, tax numbers, bar codes, states and
// CEPs; and a run landing where the check said it would.
#include "Saida.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "app/batch/ExecucaoLote.h"
#include "app/batch/OpcoesLote.h"
#include "app/verificacao/ReferenciasNovas.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include <QSet>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Overload that GoogleTest picks up when it prints a QString in a failure message, so the text
// shows between quotes instead of as raw object bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Each test gets its own SourceFixture and TargetFixture. SetUp seeds the target's reference
// tables and points the options at both databases. The test then sets `grupos` and runs the check,
// and the first test also runs the conversion itself.
class DataReport : public ::testing::Test {
protected:
    // The inserts are committed and the target connection is closed before the check or run opens
    // the database. A test that reads the target afterwards must call `t.db.connect()` first, as
    // the city test does.
    void SetUp() override
    {
        // A target whose reference tables already hold the rows a store's data should find.
        for (const char* cidade : {"'00001', 'SÃO PAULO', 'SP'", "'00002', 'SANTA BÁRBARA D''OESTE', 'SP'",
                                   "'00003', 'EMBU-GUAÇU', 'SP'", "'00004', 'MOGI MIRIM', 'SP'",
                                   "'00005', 'BELO HORIZONTE', 'MG'", "'00006', 'São José', 'SC'"})
            t.exec(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES (%1)").arg(QString::fromUtf8(cidade)));
        // The makers get codes 00001 and 00002. The maker test expects those codes in its
        // 'parecido com' texts, and expects new makers to be numbered from 00003.
        t.exec(QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00001', 'EMS')"));
        t.exec(QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00002', 'Medley')"));
        t.tr.commit();
        t.db.disconnect();
        // `destino` and `origem` are overwritten here. Each test also chooses which groups are
        // checked and converted.
        opcoes.destino = t.path();
        opcoes.origem = s.settings();
    }

    // Each finding of the check about one table, by the value it names.
    std::vector<Achado> achadosDe(const VerificacaoPrevia& v, const QString& tabela) const
    {
        // Keeps the order in which the check reported the findings. The maker test compares by
        // position, so that order matters.
        std::vector<Achado> r;
        for (const auto& a : v.achados())
            if (a.tabela == tabela)
                r.push_back(a);
        return r;
    }

    // Built by parsing a minimal command line. SetUp overwrites `destino` and `origem` before any
    // test uses the options.
    OpcoesLote opcoes = OpcoesLote::ler({QStringLiteral("--destino"), QStringLiteral("x")});
    SourceFixture s;
    TargetFixture t;
};

// Canonical decomposition splits each accented letter into its base letter plus a combining mark.
// The text looks the same but differs code unit by code unit, for example 'ã' becomes 'a' followed
// by a combining tilde.
QString decomposto(const char* utf8) { return QString::fromUtf8(utf8).normalized(QString::NormalizationForm_D); }
}  // namespace

// Every customer row carries a city spelling. The check must list each row that will create a city
// and name the existing row the spelling resembles. The run must then create exactly those cities
// and map the other spellings onto the seeded ones.
TEST_F(DataReport, EachCityARunWillCreateIsNamedWithItsRowsAndTheExistingRowItResembles)
{
    struct Grafia {
        const char* controle;
        QString cidade;
        const char* estado;
        const char* parecida;  // the row named as resembling it; "" for a new one like no other; nullptr: found, no new row
    };
    // A state written as a name ("São Paulo") or with a no-break space must resolve like "SP". Row
    // 12 has the same city under another state, and the test expects it to be created without any
    // resemblance.
    const std::vector<Grafia> grafias = {
        {"1", QStringLiteral("São Paulo"), "sp", nullptr},  // found: the lookup upper-cases
        {"2", QStringLiteral("SAO PAULO"), "SP", "que já existe 'SÃO PAULO' (SP), código 00001"},
        {"3", QStringLiteral("SÃO PAULO"), "", "que já existe 'SÃO PAULO' (SP), código 00001"},
        {"4", QStringLiteral("SÃO PAULO"), "São Paulo", nullptr},  // the state written out is SP: found
        {"5", QStringLiteral("SANTA BÁRBARA D’OESTE"), "SP", "que já existe 'SANTA BÁRBARA D'OESTE' (SP), código 00002"},
        {"6", QStringLiteral("Santa Bárbara d´Oeste"), "SP", "que já existe 'SANTA BÁRBARA D'OESTE' (SP), código 00002"},
        {"7", QStringLiteral("EMBU GUAÇU"), "SP", "que já existe 'EMBU-GUAÇU' (SP), código 00003"},
        {"8", QStringLiteral("MOGI-MIRIM"), "SP", "que já existe 'MOGI MIRIM' (SP), código 00004"},
        {"9", QStringLiteral("SAO PAULO - SP"), "SP", "que já existe 'SÃO PAULO' (SP), código 00001"},
        {"10", QStringLiteral("SÃO PAULO\u00A0"), "SP\u00A0", nullptr},  // the no-break space is a blank
        {"11", decomposto("São Paulo"), "SP", nullptr},                   // read composed
        {"12", QStringLiteral("SÃO PAULO"), "RJ", ""},                   // a namesake elsewhere is no near one
        {"13", QStringLiteral("SAO JOSE"), "SC", "que já existe 'São José' (SC), código 00006"},
        {"14", QStringLiteral("CAMPINAS"), "SP", ""},
        {"15", QStringLiteral("Campinas - SP"), "SP", ", que esta conversão também cria"},
        {"20", QStringLiteral("SAO PAULO"), "SP", nullptr},  // the row controle 2 made (rows come in CONTROLE's text order)
    };
    // Single quotes in the city are doubled so the value stays one SQL string literal. The state
    // goes in as UTF-8 text, as written.
    for (const Grafia& g : grafias)
        s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO) VALUES ('%1', 'Cliente %1', '%2', '%3')")
                   .arg(QLatin1String(g.controle), QString(g.cidade).replace(QLatin1Char('\''), QStringLiteral("''")),
                        QString::fromUtf8(g.estado)));
    // Only the customer group is checked and run, so TBCLIENTES is the only source of new CIDADES
    // rows here.
    opcoes.grupos = {QStringLiteral("CLIENTES")};

    Saida out;
    // The check's options come from the same OpcoesLote that the run below uses. What the check
    // predicts and what the run does are therefore computed from the same settings.
    VerificacaoPrevia v(opcoes.verificacao());
    EXPECT_EQ(v.executar(out.f), 0) << out.texto().toStdString();
    const QString texto = out.texto();
    // Puts the whole report text into every failure message that follows in this test.
    SCOPED_TRACE(texto.toStdString());

    // Every CIDADES finding must be a notice (`erro` false) on field CIDADE. The rows they name
    // form the set of rows expected to create a city.
    QSet<QString> novas;
    for (const auto& a : achadosDe(v, QStringLiteral("CIDADES"))) {
        EXPECT_FALSE(a.erro);
        EXPECT_EQ(a.campo, QStringLiteral("CIDADE"));
        novas.insert(a.controle);
    }
    for (const Grafia& g : grafias) {
        SCOPED_TRACE(g.controle);
        const QString controle = QLatin1String(g.controle);
        // A null `parecida` means the row reuses an existing city or one created by an earlier
        // row. For example, row 20 reuses the city row 2 creates, so it must not be named as a
        // creator.
        if (!g.parecida) {
            EXPECT_FALSE(novas.contains(controle)) << "the run finds its row";
            continue;
        }
        // If a row has several CIDADES findings, the last one is kept. ASSERT_NE ends the whole
        // test when a row that should create a city has none.
        const Achado* achado = nullptr;
        for (const auto& a : v.achados())
            if (a.tabela == QLatin1String("CIDADES") && a.controle == controle)
                achado = &a;
        ASSERT_NE(achado, nullptr);
        // The quoted name in the message must be the finding's own `valor`, so report text and
        // field cannot drift apart.
        EXPECT_TRUE(achado->problema.startsWith(QStringLiteral("a conversão vai criar a cidade '%1'").arg(achado->valor)))
            << achado->problema.toStdString();
        // Row 15 ('Campinas - SP') must be named as resembling the city that row 14 creates in the
        // same run, hence the ', que esta conversão também cria' text. A row that resembles
        // nothing must not contain the word 'parecida' at all.
        if (*g.parecida) {
            EXPECT_TRUE(achado->problema.contains(QString::fromUtf8(g.parecida))) << achado->problema.toStdString();
            EXPECT_TRUE(achado->tipo.contains(QStringLiteral("parecidas com outra")));
        } else {
            EXPECT_FALSE(achado->problema.contains(QStringLiteral("parecida"))) << achado->problema.toStdString();
        }
    }
    // The rows that use a new city: the one that creates it first, then the others.
    bool contou = false;
    // Rows 2 and 20 share the spelling 'SAO PAULO'/'SP'. The finding for row 2, the first in
    // CONTROLE's text order, must count both rows.
    for (const auto& a : v.achados())
        if (a.tabela == QLatin1String("CIDADES") && a.controle == QLatin1String("2"))
            contou = a.problema.contains(QStringLiteral("para 2 linhas (TBCLIENTES CONTROLE 2, 20)"));
    EXPECT_TRUE(contou);
    // The decomposed spelling is a notice of its own.
    bool composta = false;
    // This condition does not filter by table: any finding on CIDADE for row 11 that quotes the
    // composed form is enough.
    for (const auto& a : v.achados())
        composta = composta || (a.controle == QLatin1String("11") && a.campo == QLatin1String("CIDADE") &&
                                a.problema.contains(QStringLiteral("forma composta, 'São Paulo'")));
    EXPECT_TRUE(composta);

    // The run then creates exactly the rows the check listed, and the composed and no-break
    // spellings land on the existing row.
    Saida saida;
    ExecucaoLote lote(opcoes);
    ASSERT_EQ(lote.executar(saida.f, false), 0) << saida.texto().toStdString();
    // Reconnects because SetUp closed the target connection before the check and the run.
    t.db.connect();
    // There are six seeded cities plus one per creating row. If the check names exactly the rows
    // with a non-null `parecida` (2, 3, 5–9 and 12–15), the total is 6 + 11 = 17.
    EXPECT_EQ(t.count(QStringLiteral("CIDADES")), 6 + novas.size());
    // Customer codes are the source CONTROLE zero-padded to eight digits. Rows 1 (lower case), 10
    // (no-break spaces) and 11 (decomposed) must all point at SÃO PAULO, code 00001.
    for (const char* k : {"00000001", "00000010", "00000011"})
        EXPECT_EQ(t.value(QStringLiteral("SELECT CODCIDADE FROM CLIENTE WHERE CODCLIENTE = '%1'").arg(QLatin1String(k))),
                  QStringLiteral("00001"))
            << k;
    // The state 'SP' followed by a no-break space must be stored as plain 'SP'.
    EXPECT_EQ(t.value(QStringLiteral("SELECT ESTADO FROM CLIENTE WHERE CODCLIENTE = '00000010'")), QStringLiteral("SP"));
}

// Maker and fiscal-class findings must match the expected texts exactly, including the codes the
// run will assign.
TEST_F(DataReport, MakersAndFiscalClassesARunWillCreateAreNamedToo)
{
    // 'ems' differs from the seeded 'EMS' only in case, and the test expects it to become a new
    // maker that resembles 00001. 'EMS' followed by a no-break space must get no finding.
    // '3004.90.69' and '30049069' must become a single fiscal class used by rows 4 and 5.
    s.exec(QStringLiteral("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, GRUPO, FABRICANTE, CODNCM) VALUES "
                          "(1, 'A', '1', 'EMS', ''), (2, 'B', '1', 'ems', ''), (3, 'C', '1', 'EMS\u00A0', ''), "
                          "(4, 'D', '1', 'Medley Farma', '3004.90.69'), (5, 'E', '1', 'MEDLEY', '30049069')"));
    // Only the product group, so only TBESTOQUE rows feed CADFABR and CLASFISC.
    opcoes.grupos = {QStringLiteral("PRODUTOS")};
    Saida out;
    VerificacaoPrevia v(opcoes.verificacao());
    EXPECT_EQ(v.executar(out.f), 0) << out.texto().toStdString();
    SCOPED_TRACE(out.texto().toStdString());

    struct Esperada {
        const char* tabela;
        const char* controle;
        const char* problema;
    };
    const std::vector<Esperada> esperadas = {
        {"CADFABR", "2", "a conversão vai criar o fabricante 'ems', código 00003 para 1 linha (TBESTOQUE CONTROLE 2); "
                         "parecido com o fabricante que já existe 'EMS', código 00001"},
        {"CADFABR", "4", "a conversão vai criar o fabricante 'Medley Farma', código 00004 para 1 linha (TBESTOQUE CONTROLE 4)"},
        {"CADFABR", "5", "a conversão vai criar o fabricante 'MEDLEY', código 00005 para 1 linha (TBESTOQUE CONTROLE 5); "
                         "parecido com o fabricante que já existe 'Medley', código 00002"},
        {"CLASFISC", "4", "a conversão vai criar a classificação fiscal '30049069', código 0001 para 2 linhas "
                          "(TBESTOQUE CONTROLE 4, 5)"},
    };
    // Makers come first, then fiscal classes, each in the check's own order. Positions are
    // compared one by one, so any reordering fails the test.
    std::vector<Achado> achados = achadosDe(v, QStringLiteral("CADFABR"));
    for (const auto& a : achadosDe(v, QStringLiteral("CLASFISC")))
        achados.push_back(a);
    // New makers are numbered 00003, 00004 and 00005 after the two seeded ones. The single fiscal
    // class gets the four-digit code 0001.
    ASSERT_EQ(achados.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(achados[i].tabela, QLatin1String(esperadas[i].tabela));
        EXPECT_EQ(achados[i].controle, QLatin1String(esperadas[i].controle));
        EXPECT_EQ(achados[i].problema, QString::fromUtf8(esperadas[i].problema));
        EXPECT_FALSE(achados[i].erro);
    }
}

// Tax numbers, bar codes, states and CEPs that cannot be what they claim must each become a notice
// naming the row. Rows whose values are sound must produce no finding at all.
TEST_F(DataReport, TaxNumbersBarCodesStatesAndCepsThatAreNoneAreNoticesNamingTheirRows)
{
    // Rows 6 and 7 repeat row 1's CPF digits under other masks, so duplicates must be found after
    // the mask is removed. Row ' 12' has a leading blank in its key, and row 11 repeats that row's
    // CPF.
    s.exec(QStringLiteral(
        "INSERT INTO TBCLIENTES (CONTROLE, NOME, CGC, CPF, ESTADO, CEP) VALUES "
        "('1', 'Certo', '', '529.982.247-25', 'mg', '30.130-000'), "
        "('2', 'CPF errado', '', '529.982.247-26', 'MG', '30130000'), "
        "('3', 'CNPJ errado', '11.222.333/0001-80', '', 'MG', ''), "
        "('4', 'CNPJ alfanumérico', '12.ABC.345/01DE-35', '', 'MG', ''), "
        "('5', 'Zeros', '', '000.000.000-00', 'MG', ''), "
        "('6', 'Mesmo CPF do 1', '', '52998224725', 'MG', ''), "
        "('7', 'Mesmo CPF outra vez', '', '529 982 247 25', 'MG', ''), "
        "('8', 'Estado e CEP', '', '', 'XX', '3013-000'), "
        "('9', 'Isento', 'ISENTO', '', 'MG', '30130-000'), "
        "('10', 'Curto', '', '5299822472', 'Minas', ''), "
        "(' 12', 'Chave com branco', '', '11144477735', 'MG', ''), "
        "('11', 'Mesmo CPF da chave com branco', '', '111.444.777-35', 'MG', '')"));
    // Suppliers 1 and 2 hold the same CNPJ, masked and unmasked. Supplier 3 holds customer 1's
    // CPF, which is not a duplicate because the two rows are in different groups.
    s.exec(QStringLiteral("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA, CGC, ESTADO, CEP) VALUES "
                          "(1, 'A', '11.222.333/0001-81', 'mg', '30130-000'), (2, 'B', '11222333000181', 'MG', ''), "
                          "(3, 'C', '52998224725', 'MG', '')"));
    // Row 3 ('1234') and row 5 (14 digits between blanks) must produce no finding. Only the wrong
    // check digits in rows 2 and 4 are expected.
    s.exec(QStringLiteral("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, GRUPO, CODIGOBARRA) VALUES "
                          "(1, 'A', '1', '7891000315507'), (2, 'B', '1', '7891000315508'), (3, 'C', '1', '1234'), "
                          "(4, 'D', '1', '96385075'), (5, 'E', '1', ' 17891000315504 ')"));
    opcoes.grupos = {QStringLiteral("CLIENTES"), QStringLiteral("FORNECEDORES"), QStringLiteral("PRODUTOS")};
    Saida out;
    VerificacaoPrevia v(opcoes.verificacao());
    EXPECT_EQ(v.executar(out.f), 0) << "notices never fail the check";
    const QString texto = out.texto();
    SCOPED_TRACE(texto.toStdString());

    struct Esperado {
        const char* onde;
        const char* controle;
        const char* valor;
        const char* problema;
    };
    // `onde` is the side, table and field. `valor` is the source value: it is masked for a wrong
    // check digit, and for a duplicate it is the row's own value (a masked CPF, or digits only
    // when that row's value is unmasked).
    const std::vector<Esperado> esperados = {
        {"origem TBCLIENTES.CPF", "2", "529.982.247-26", "CPF com dígitos verificadores errados"},
        {"origem TBCLIENTES.CGC", "3", "11.222.333/0001-80", "CNPJ com dígitos verificadores errados"},
        {"origem TBCLIENTES.CPF", "5", "000.000.000-00", "um só dígito repetido: não é um CPF nem um CNPJ"},
        {"origem TBCLIENTES.CPF", "1", "52998224725", "CPF 52998224725 repetido: também no CONTROLE 6"},
        {"origem TBCLIENTES.CPF", "6", "52998224725", "CPF 52998224725 repetido: é o mesmo do CONTROLE 1"},
        {"origem TBCLIENTES.CPF", "7", "529 982 247 25", "CPF 52998224725 repetido: é o mesmo do CONTROLE 1"},
        {"origem TBCLIENTES.ESTADO", "8", "XX", "'XX' não é a sigla de um dos 27 estados"},
        {"origem TBCLIENTES.CEP", "8", "3013-000", "CEP sem os seus 8 dígitos"},
        {"origem TBCLIENTES.CPF", "10", "5299822472", "não é um CPF (11 dígitos) nem um CNPJ (14 caracteres)"},
        {"origem TBCLIENTES.ESTADO", "10", "Minas", "'MINAS' não é a sigla de um dos 27 estados"},
        // A key that is no plain number is kept as it is, and named between quotes.
        {"origem TBCLIENTES.CPF", " 12", "11144477735", "CPF 11144477735 repetido: também no CONTROLE 11"},
        {"origem TBCLIENTES.CPF", "11", "111.444.777-35", "CPF 11144477735 repetido: é o mesmo do CONTROLE ' 12'"},
        {"origem TBFORNECEDOR.CGC", "1", "11222333000181", "CNPJ 11222333000181 repetido: também no CONTROLE 2"},
        {"origem TBFORNECEDOR.CGC", "2", "11222333000181", "CNPJ 11222333000181 repetido: é o mesmo do CONTROLE 1"},
        {"origem TBESTOQUE.CODIGOBARRA", "2", "7891000315508",
         "código de barras (EAN/GTIN de 13 dígitos) com dígito verificador errado"},
        {"origem TBESTOQUE.CODIGOBARRA", "4", "96385075",
         "código de barras (EAN/GTIN de 8 dígitos) com dígito verificador errado"},
    };
    // Exactly these: a sound number, the exemption word, a CNPJ of the new form, a CPF on a
    // supplier and on a customer (two groups), the store's own bar code give none.
    const QStringList kinds = {QStringLiteral("CPF"), QStringLiteral("CGC"), QStringLiteral("ESTADO"),
                               QStringLiteral("CEP"), QStringLiteral("CODIGOBARRA")};
    // Only source-side findings on the five fields are kept. Findings that start with 'será
    // cortado' are set aside so only content notices are counted.
    std::vector<const Achado*> achados;
    for (const auto& a : v.achados())
        if (a.lado == QLatin1String("origem") && kinds.contains(a.campo) && !a.problema.startsWith(QStringLiteral("será cortado")))
            achados.push_back(&a);
    // The counts must be equal, and every expected entry must find a distinct finding, since no
    // two expected entries are alike. Together these make the match exact, with nothing extra and
    // nothing missing.
    ASSERT_EQ(achados.size(), esperados.size());
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(std::string(e.onde) + " " + e.controle);
        bool achou = false;
        for (const auto* a : achados)
            achou = achou || (a->onde == QLatin1String(e.onde) && a->controle == QLatin1String(e.controle) &&
                              a->valor == QString::fromUtf8(e.valor) && a->problema == QString::fromUtf8(e.problema) &&
                              !a->erro);
        EXPECT_TRUE(achou);
    }
}

// `chaveCidade` must give the same key to spellings that differ only in accents, case, blanks,
// apostrophe or dash style, or a trailing state. The out-parameter receives a state, but only the
// keys are compared here.
TEST(NearNames, SpellingsAnOperatorMeetsShareTheirKey)
{
    struct Caso {
        const char* a;
        const char* b;
        bool iguais;
    };
    const std::vector<Caso> casos = {
        {"SÃO PAULO", "Sao Paulo", true},
        {"SÃO PAULO", "SÃO  PAULO\u00A0", true},
        {"SANTA BÁRBARA D'OESTE", "Santa Barbara D’Oeste", true},
        {"SANTA BÁRBARA D'OESTE", "SANTA BARBARA D‘OESTE", true},
        {"SANTA BÁRBARA D'OESTE", "SANTA BARBARA D`OESTE", true},
        {"SANTA BÁRBARA D'OESTE", "SANTA BARBARA D OESTE", true},
        {"EMBU-GUAÇU", "EMBU GUACU", true},
        {"EMBU-GUAÇU", "EMBU–GUAÇU", true},
        {"SÃO PAULO", "SAO PAULO - SP", true},
        {"SÃO PAULO", "SAO PAULO/SP", true},
        {"SÃO PAULO", "SAO PAULO SP", true},
        {"SÃO PAULO", "SÃO PAULINHO", false},
        {"SÃO PAULO", "SP", false},  // a state alone is no city
        {"SANTA RITA", "SANTA RITA DO SAPUCAÍ", false},
    };
    for (const Caso& c : casos) {
        QString ufA, ufB;
        EXPECT_EQ(ReferenciasNovas::chaveCidade(QString::fromUtf8(c.a), &ufA) ==
                      ReferenciasNovas::chaveCidade(QString::fromUtf8(c.b), &ufB),
                  c.iguais)
            << c.a << " / " << c.b;
    }
    // `uf` accepts a two-letter state in any case, a full name with or without accents, or dotted
    // letters. It returns an empty string for anything else, including empty input.
    EXPECT_EQ(ReferenciasNovas::uf(QStringLiteral("sp")), QStringLiteral("SP"));
    EXPECT_EQ(ReferenciasNovas::uf(QStringLiteral("São Paulo")), QStringLiteral("SP"));
    EXPECT_EQ(ReferenciasNovas::uf(QStringLiteral("MATO GROSSO DO SUL")), QStringLiteral("MS"));
    // 'Mato Grosso' must map to MT even though 'MATO GROSSO DO SUL' begins with it, so names are
    // matched whole, not by prefix.
    EXPECT_EQ(ReferenciasNovas::uf(QStringLiteral("Mato Grosso")), QStringLiteral("MT"));
    EXPECT_EQ(ReferenciasNovas::uf(QStringLiteral("S.P.")), QStringLiteral("SP"));
    EXPECT_EQ(ReferenciasNovas::uf(QStringLiteral("Paulista")), QString());
    EXPECT_EQ(ReferenciasNovas::uf(QString()), QString());
}
