// Legacy shapes that lost data without a word: documents of nothing but mask, states written
// out, the capital's abbreviation in lower case, CEPs and barcodes with their blanks, documents
// longer than their column. Each mend as the target reads it back after the runner's run on the
// real engines, beside what it read back before; and what the check says of each.
#include "Saida.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "app/batch/ExecucaoLote.h"
#include "app/batch/OpcoesLote.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Google Test calls PrintTo when an assertion fails, so a failed comparison of two QStrings prints
// both as quoted UTF-8 text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Google Test builds a new fixture for each test, so every test starts with its own source and
// target, and opcoes points at both.
class LegacyShapes : public ::testing::Test {
protected:
    // The target gets its capital row before anything else. Then the fixture commits its
    // transaction and drops its own attachment, because the runner and the check attach to the
    // target themselves.
    void SetUp() override
    {
        // This existing row, code 00005, is the one that customer 9's 'bhte' must resolve to. The
        // first test expects that customer's CODCIDADE to be 00005 and not a new code.
        t.exec(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00005', 'BELO HORIZONTE', 'MG')"));
        t.tr.commit();
        // If this attachment stayed open, the check would report the target as in use by another
        // program, as the last test of the batch suite shows.
        t.db.disconnect();
        opcoes.destino = t.path();
        opcoes.origem = s.settings();
        // The run is limited to the three groups whose tables these tests read: CLIENTE, FORNECE
        // and PRODUTO. The last test narrows this to one group per case.
        opcoes.grupos = {QStringLiteral("CLIENTES"), QStringLiteral("FORNECEDORES"), QStringLiteral("PRODUTOS")};
    }

    // The rows of every mend, in the three groups.
    void fonte()
    {
        // Legacy schemas of their own kept the states wide enough for their names.
        s.exec(QStringLiteral("ALTER TABLE TBCLIENTES MODIFY ESTADO VARCHAR(40)"));
        // Supplier 1's state is 'Paraná', which needs the wider column as much as the customers'
        // states do.
        s.exec(QStringLiteral("ALTER TABLE TBFORNECEDOR MODIFY ESTADO VARCHAR(40)"));
        // Each CONTROLE becomes an eight-digit CODCLIENTE ('1' is read back as '00000001'). Rows
        // 1–4 pair an empty or punctuation-only CGC with a valid CPF, and row 4's CGC is a single
        // U+00A0. Rows 5–8 write the state out in full, row 9 has the capital in lower case, and
        // rows 10–11 are CEP shapes. Row 12 puts a CPF with wrong check digits under the mask.
        s.exec(QString::fromUtf8(
            "INSERT INTO TBCLIENTES (CONTROLE, NOME, CGC, CPF, CIDADE, ESTADO, CEP) VALUES "
            "('1', 'Máscara vazia', '  .   .   /    -  ', '529.982.247-25', NULL, 'MG', '30.130-000'), "
            "('2', 'Ponto', '.', '111.444.777-35', NULL, 'MG', ''), "
            "('3', 'Hífen', '-', '123.456.789-09', NULL, 'MG', ''), "
            "('4', 'Espaço rígido', '\u00A0', '390.533.447-05', NULL, 'MG', ''), "
            "('5', 'Paraná', '', '', 'Curitiba', 'Paraná', ''), "
            "('6', 'Minas', '', '', 'Contagem', 'MINAS GERAIS', ''), "
            "('7', 'São Paulo', '', '', 'Campinas', 'São Paulo', ''), "
            "('8', 'Estado de', '', '', 'Niterói', 'Estado do Rio de Janeiro', ''), "
            "('9', 'Capital', '', '', 'bhte', 'MG', ''), "
            "('10', 'CEP com texto', '', '', NULL, 'MG', 'CEP 30130-000'), "
            "('11', 'CEP de zeros', '', '', NULL, 'MG', '00000-000'), "
            "('12', 'CPF errado sob máscara', '  .   .   /    -  ', '529.982.247-26', NULL, 'MG', '')"));
        // Supplier CONTROLE 1 is read back as CODFORNEC '000001'. Its CEP has blanks inside, and
        // supplier 2's CEP is 'N/A'.
        s.exec(QString::fromUtf8("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA, CGC, CIDADE, ESTADO, CEP) VALUES "
                                 "(1, 'Distribuidora', '11.222.333/0001-81', 'Londrina', 'Paraná', '86 010 000'), "
                                 "(2, 'Atacado', '', NULL, 'MG', 'N/A')"));
        // Products 1 and 2 carry the same barcode once the no-break space after product 1's is
        // dropped, so the check flags them as repeated. Products 4 and 5 both carry '0' and must
        // not be flagged.
        s.exec(QString::fromUtf8("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, GRUPO, CODIGOBARRA) VALUES "
                                 "(1, 'Dipirona', '1', '7891000315507\u00A0'), (2, 'Dipirona 2', '1', '7891000315507'), "
                                 "(3, 'Bala', '1', '04252614'), (4, 'Sem código', '1', '0'), (5, 'Também sem', '1', '0')"));
    }

    // ler refuses options with no --destino, so it is given a placeholder here; SetUp then
    // replaces it with the real target path.
    OpcoesLote opcoes = OpcoesLote::ler({QStringLiteral("--destino"), QStringLiteral("x")});
    SourceFixture s;
    TargetFixture t;
};

// Returns a query whose single value looks like "CURITIBA/PR": the customer's city row, reached
// through CODCIDADE, as CITY/STATE.
QString cidadeDoCliente(const char* codigo)
{
    return QStringLiteral("SELECT C.CIDADE || '/' || C.ESTADO FROM CLIENTE K JOIN CIDADES C ON C.CODCIDADE = K.CODCIDADE "
                          "WHERE K.CODCLIENTE = '%1'").arg(QLatin1String(codigo));
}
}  // namespace

TEST_F(LegacyShapes, EachMendAsTheTargetReadsItBack)
{
    // The source rows go in after SetUp, so they are in place before the runner reads them.
    fonte();
    Saida saida;
    ExecucaoLote lote(opcoes);
    // On failure, the runner's whole output is shown next to the nonzero exit code.
    ASSERT_EQ(lote.executar(saida.f, false), 0) << saida.texto().toStdString();
    // The run has finished and released the file, so the test can attach again and read back what
    // the run wrote.
    t.db.connect();

    // antes is never compared with the target. It only records the old behaviour, and the loop
    // requires it to differ from depois.
    struct Caso {
        const char* mend;
        QString consulta;
        QString antes;   // what the target read back before the mend
        QString depois;
    };
    // Builds a one-column query for a customer by its eight-digit code; the fornecedor lambda
    // below does the same with six-digit codes.
    const auto cliente = [](const char* coluna, const char* codigo) {
        return QStringLiteral("SELECT %1 FROM CLIENTE WHERE CODCLIENTE = '%2'").arg(QLatin1String(coluna), QLatin1String(codigo));
    };
    const auto fornecedor = [](const char* coluna, const char* codigo) {
        return QStringLiteral("SELECT %1 FROM FORNECE WHERE CODFORNEC = '%2'").arg(QLatin1String(coluna), QLatin1String(codigo));
    };
    const std::vector<Caso> casos = {
        {"CGC of mask only: the CPF beside it", cliente("CGCCPF", "00000001"), "", "52998224725"},
        {"CGC of a lone '.'", cliente("CGCCPF", "00000002"), "", "11144477735"},
        {"CGC of a lone '-'", cliente("CGCCPF", "00000003"), "", "12345678909"},
        {"CGC of a no-break space", cliente("CGCCPF", "00000004"), "", "39053344705"},
        {"customer's state written out", cliente("ESTADO", "00000005"), "PA", "PR"},
        {"... and its new city row", cidadeDoCliente("00000005"), "CURITIBA/PARANÁ", "CURITIBA/PR"},
        {"in capitals", cliente("ESTADO", "00000006"), "MI", "MG"},
        {"... and its new city row", cidadeDoCliente("00000006"), "CONTAGEM/MINAS GERAIS", "CONTAGEM/MG"},
        {"with its accent", cliente("ESTADO", "00000007"), "SÃ", "SP"},
        {"... and its new city row", cidadeDoCliente("00000007"), "CAMPINAS/SÃO PAULO", "CAMPINAS/SP"},
        {"'Estado do …'", cliente("ESTADO", "00000008"), "ES", "RJ"},
        // Before, the run stopped here: 'ESTADO DO RIO DE JANEIRO' is longer than CIDADES.ESTADO.
        {"... and its new city row", cidadeDoCliente("00000008"), "(the run stopped)", "NITERÓI/RJ"},
        {"'bhte' in lower case: the capital", cidadeDoCliente("00000009"), "BHTE/MG", "BELO HORIZONTE/MG"},
        {"... the existing row", cliente("CODCIDADE", "00000009"), "(a new code)", "00005"},
        {"supplier's state written out", fornecedor("ESTADO", "000001"), "PA", "PR"},
        {"... and its new city row",
         QStringLiteral("SELECT C.CIDADE || '/' || C.ESTADO FROM FORNECE F JOIN CIDADES C ON C.CODCIDADE = F.CODCIDADE "
                        "WHERE F.CODFORNEC = '000001'"),
         "LONDRINA/PARANÁ", "LONDRINA/PR"},
        {"supplier's CEP with blanks inside: digits only", fornecedor("CEP", "000001"), "86 010 00", "86010000"},
        {"supplier's CEP of letters", fornecedor("CEP", "000002"), "NA", ""},
        {"barcode with a no-break space after it", QStringLiteral("SELECT REFERENCIA FROM PRODUTO WHERE CODPROD = '000001'"),
         "7891000315507\u00A0", "7891000315507"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mend);
        // If a case had the same before and after values, it would show no mend, so the loop stops
        // at such a case.
        ASSERT_NE(c.antes, c.depois);
        // Values are compared as text, so codes keep their leading zeros ("00005").
        EXPECT_EQ(t.value(c.consulta), c.depois);
    }
    // No city named after an abbreviation or a state's name.
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM CIDADES WHERE CIDADE = 'BHTE' OR CHAR_LENGTH(ESTADO) <> 2")),
              QStringLiteral("0"));
}

TEST_F(LegacyShapes, TheCheckSaysWhatEachMendDoes)
{
    // Only the check runs here. It reads the same rows but converts nothing.
    fonte();
    Saida out;
    VerificacaoPrevia v(opcoes.verificacao());
    // Every finding in this data is a notice, and notices alone leave the exit code at 0.
    EXPECT_EQ(v.executar(out.f), 0) << "notices never fail the check";
    // The whole report is attached to every failure below.
    SCOPED_TRACE(out.texto().toStdString());

    // As in the first test, antes is documentation only and is never read.
    struct Esperado {
        const char* onde;
        const char* controle;
        QString valor;
        QString problema;
        const char* antes;  // what the check said before the mend
    };
    const std::vector<Esperado> esperados = {
        {"origem TBCLIENTES.CPF", "12", "529.982.247-26", "CPF com dígitos verificadores errados",
         "nothing: the CGC of mask only was read as the document"},
        {"origem TBCLIENTES.ESTADO", "5", "Paraná", "nome de estado por extenso: será gravado como a sigla 'PR'",
         "'PARANÁ' não é a sigla…, and a cut to 2"},
        {"origem TBCLIENTES.ESTADO", "6", "MINAS GERAIS", "nome de estado por extenso: será gravado como a sigla 'MG'", ""},
        {"origem TBCLIENTES.ESTADO", "7", "São Paulo", "nome de estado por extenso: será gravado como a sigla 'SP'", ""},
        {"origem TBCLIENTES.ESTADO", "8", "Estado do Rio de Janeiro",
         "nome de estado por extenso: será gravado como a sigla 'RJ'", ""},
        {"origem TBFORNECEDOR.ESTADO", "1", "Paraná", "nome de estado por extenso: será gravado como a sigla 'PR'", ""},
        {"origem TBCLIENTES.CEP", "11", "00000-000", "CEP 00000000: não é o CEP de lugar nenhum", "nothing"},
        {"origem TBFORNECEDOR.CEP", "2", "N/A", "CEP sem os seus 8 dígitos", "the same"},
        {"origem TBESTOQUE.CODIGOBARRA", "1", "7891000315507",
         "código de barras 7891000315507 repetido: também no CONTROLE 2", "nothing"},
        {"origem TBESTOQUE.CODIGOBARRA", "2", "7891000315507",
         "código de barras 7891000315507 repetido: é o mesmo do CONTROLE 1", "nothing"},
    };
    // Exactly these of the kinds the mends touch: the CEP with text (row 10) and with blanks
    // (supplier 1), the UPC-E (product 3), the placeholder barcode twice (products 4 and 5) and
    // the capital in lower case are no notice; nor is any state cut.
    const QStringList campos = {QStringLiteral("CPF"), QStringLiteral("CGC"), QStringLiteral("ESTADO"),
                                QStringLiteral("CEP"), QStringLiteral("CODIGOBARRA")};
    // Only source-side findings on the five fields the mends touch are kept. With the size check
    // below, this shows that no other notice of these kinds appears, for example for 'CEP
    // 30130-000' or for the two '0' barcodes.
    std::vector<const Achado*> achados;
    for (const auto& a : v.achados())
        if (a.lado == QLatin1String("origem") && campos.contains(a.campo))
            achados.push_back(&a);
    // The expected entries are distinct, so equal sizes plus a match for each entry mean exactly
    // these notices were given.
    EXPECT_EQ(achados.size(), esperados.size());
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(std::string(e.onde) + " " + e.controle);
        bool achou = false;
        // A match must also be a notice and not an error (!erro); if any finding matches every
        // field, achou becomes true.
        for (const auto* a : achados)
            achou = achou || (a->onde == QLatin1String(e.onde) && a->controle == QLatin1String(e.controle) &&
                              a->valor == e.valor && a->problema == e.problema && !a->erro);
        EXPECT_TRUE(achou);
    }
    // The cities the run creates carry the two letters, and the capital creates none.
    for (const auto& a : v.achados()) {
        // Only findings about CIDADES are looked at: the city rows that a run would create.
        if (a.tabela != QLatin1String("CIDADES"))
            continue;
        // 'bhte' must resolve to the existing capital row, so no planned city may carry it.
        EXPECT_FALSE(a.valor.contains(QStringLiteral("BHTE"))) << a.problema.toStdString();
        // Each planned city must name one of the four abbreviations the written-out states map to,
        // for example "(PR)" for 'Paraná'.
        EXPECT_TRUE(a.problema.contains(QStringLiteral("(PR)")) || a.problema.contains(QStringLiteral("(MG)")) ||
                    a.problema.contains(QStringLiteral("(SP)")) || a.problema.contains(QStringLiteral("(RJ)")))
            << a.problema.toStdString();
    }
}

// A document longer than its column was cut silently: the first fourteen digits of a supplier's
// mistyped CNPJ are another supplier's valid one. Now the row is refused, by the check as an
// error naming it and by the run, which stops there and restores the target.
TEST_F(LegacyShapes, ADocumentLongerThanItsColumnIsRefusedNamingItsRow)
{
    // mensagem is looked for in both the check's findings and the run's text.
    struct Caso {
        const char* grupo;
        const char* insere;
        const char* tabela;
        const char* controle;
        const char* mensagem;
    };
    // In the supplier case, the value's digits are 112223330001812, which is 15 characters; the
    // first fourteen are supplier 1's valid CNPJ. In the customer case, two CPFs joined by a space
    // give 22 digits, which is more than the 18 allowed.
    const std::vector<Caso> casos = {
        {"FORNECEDORES",
         "INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA, CGC) VALUES (1, 'A', '11.222.333/0001-81'), "
         "(2, 'B', '11.222.333/0001-812')",
         "TBFORNECEDOR", "2",
         "CPF/CNPJ do fornecedor '112223330001812' (na origem: '11.222.333/0001-812') tem mais de 14 caracteres."},
        {"CLIENTES",
         "INSERT INTO TBCLIENTES (CONTROLE, NOME, CGC, CPF) VALUES ('1', 'A', '', '529.982.247-25'), "
         "('2', 'B', '52998224725 52998224725', '')",
         "TBCLIENTES", "2", "CPF/CNPJ do cliente '5299822472552998224725' (na origem: '52998224725 52998224725') tem mais "
                            "de 18 caracteres."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.grupo);
        // Both source tables are emptied on every pass, so each case sees only its own rows.
        s.exec(QStringLiteral("DELETE FROM TBFORNECEDOR"));
        s.exec(QStringLiteral("DELETE FROM TBCLIENTES"));
        s.exec(QLatin1String(c.insere));
        // The run and the check see only the group under test.
        opcoes.grupos = {QLatin1String(c.grupo)};

        Saida out;
        VerificacaoPrevia v(opcoes.verificacao());
        // The refused row is an error and not a notice, so the check exits 1.
        EXPECT_EQ(v.executar(out.f), 1) << out.texto().toStdString();
        bool erro = false;
        for (const auto& a : v.achados())
            erro = erro || (a.erro && a.tabela == QLatin1String(c.tabela) && a.controle == QLatin1String(c.controle) &&
                            a.problema.contains(QLatin1String(c.mensagem)));
        EXPECT_TRUE(erro) << out.texto().toStdString();

        Saida run;
        ExecucaoLote lote(opcoes);
        // The run must stop with exit code 1. Its captured error text and its output are joined,
        // because the message may appear in either.
        const QString texto = comErrosCapturados([&] { EXPECT_EQ(lote.executar(run.f, false), 1); }) + run.texto();
        EXPECT_TRUE(texto.contains(QLatin1String(c.mensagem))) << texto.toStdString();
        // The refused row is also named by table and CONTROLE, for example "(tabela TBFORNECEDOR,
        // CONTROLE 2)".
        EXPECT_TRUE(texto.contains(QStringLiteral("(tabela %1, CONTROLE %2)").arg(QLatin1String(c.tabela), QLatin1String(c.controle))))
            << texto.toStdString();
        t.db.connect();
        // SetUp put no customers or suppliers in the target, so both tables must be empty again
        // after the restore.
        EXPECT_EQ(t.count(QStringLiteral("FORNECE")) + t.count(QStringLiteral("CLIENTE")), 0) << "restored as it was";
        // The attachment is released before the next pass, whose check and run attach by
        // themselves.
        t.db.disconnect();
    }
}
