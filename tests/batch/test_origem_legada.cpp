// A legacy source as such databases really are (latin1 MyISAM tables, loose types, zero dates,
// double-encoded names, trailing blanks, NULL-only rows), loaded through a latin1 connection:
// the check names every finding in one pass, and a run stores no garbled text.
#include "Saida.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "app/batch/ExecucaoLote.h"
#include "app/batch/OpcoesLote.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "db/DoubleEncoding.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <array>
#include <map>
#include <set>

// Lets gtest print a QString as quoted UTF-8 text, so a failed comparison of the multisets and row
// vectors below shows readable values instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// The eight target tables the run test scans, value by value, for any double-encoded text left
// behind.
const QStringList kTabelas = {QStringLiteral("CLIENTE"), QStringLiteral("CIDADES"), QStringLiteral("FORNECE"),
                              QStringLiteral("GRUPROD"), QStringLiteral("CLASFISC"), QStringLiteral("PRODUTO"),
                              QStringLiteral("COMPPROD"), QStringLiteral("CADFABR")};

// Each test gets a source fixture named legado, loaded through a latin1 connection, and a fresh
// target; the options point the check or run at both.
class LegacySource : public ::testing::Test {
protected:
    // Runs after all members are built, so both fixtures exist before the options are pointed at
    // them.
    void SetUp() override
    {
        // Commits the target fixture's work and drops its connection before the check or run opens
        // the target on its own; the run test reconnects only after the run ends.
        t.tr.commit();
        t.db.disconnect();
        opcoes.destino = t.path();
        opcoes.origem = s.settings();
    }
    // Parsed from a command line that names only --destino; SetUp then sets destino and origem
    // from the fixtures.
    OpcoesLote opcoes = OpcoesLote::ler({QStringLiteral("--destino"), QStringLiteral("x")});
    // The latin1 charset is the connection the legacy tables are read through, which is what turns
    // their UTF-8 bytes into double-encoded text.
    SourceFixture s{QStringLiteral("legado"), "latin1"};
    TargetFixture t;
};
}  // namespace

// One pass of the check names every field of every row that a run would store otherwise than
// it stands, each with its table, CONTROLE, field and value, in the terminal and in the CSV.
TEST_F(LegacySource, CheckNamesEveryFindingWithItsRowFieldAndValue)
{
    // Holds the CSV report only for the length of the test.
    QTemporaryDir pasta;
    opcoes.relatorio = pasta.filePath(QStringLiteral("achados.csv"));
    Saida out;
    VerificacaoPrevia v(opcoes.verificacao());
    // The partly double-encoded name is an error: it would be stored garbled.
    EXPECT_EQ(v.executar(out.f), 1);
    // Attaches the whole terminal output to every failure below, so a missing finding can be read
    // against what was printed.
    SCOPED_TRACE(out.texto().toStdString());

    // One expected finding; problema is matched as a substring of the finding's problem text, not
    // as the whole of it.
    struct Esperado {
        bool erro;
        const char* tabela;
        const char* controle;
        const char* campo;
        const char* valor;
        const char* problema;
    };
    // The prefix that every repaired-text finding's problem must start with; the repaired value in
    // quotes follows it.
    const char* corrigido = "texto com codificação dupla: será gravado corrigido, '";
    const char* data = "data vazia, nula ou zerada: será gravada como 30/12/1899";
    const char* numero = "número vazio: será gravado como 0";
    // 31 findings in all; only row 5's NOME has erro true. The whole double-encoded texts number
    // 13: 7 in TBCLIENTES, 2 in TBFORNECEDOR, 1 in TBGRUPO and 3 in TBESTOQUE.
    const std::vector<Esperado> esperados = {
        {false, "TBCLIENTES", "1", "NOME", "JosÃ© ConceiÃ§Ã£o", "'José Conceição'"},
        {false, "TBCLIENTES", "1", "CIDADE", "SÃ£o Paulo", "'São Paulo'"},
        {false, "TBCLIENTES", "1", "MAE", "Maria da ConceiÃ§Ã£o", "'Maria da Conceição'"},
        {false, "TBCLIENTES", "1", "DATA", "1975-00-00", data},
        {false, "TBCLIENTES", "2", "DATA", "0000-00-00", data},
        {false, "TBCLIENTES", "2", "LIMITECREDITO", "", numero},
        {false, "TBCLIENTES", "3", "NOME", "\u00c3<U+0081>lvaro GonÃ§alves", "'Álvaro Gonçalves'"},
        {false, "TBCLIENTES", "3", "CIDADE", "GOIÃ¢NIA", "'GOIâNIA'"},
        {false, "TBCLIENTES", "3", "DATA", "", data},
        {false, "TBCLIENTES", "3", "DATACADASTRO", "", data},
        {false, "TBCLIENTES", "4", "DATA", "", data},
        {false, "TBCLIENTES", "4", "DATACADASTRO", "", data},
        {true, "TBCLIENTES", "5", "NOME", "JosÃ© Conceição", "texto com codificação dupla só em parte"},
        {false, "TBCLIENTES", "5", "DATACADASTRO", "00/00/0000", data},
        {false, "TBCLIENTES", "6", "NOME", "\u00c3<U+008D>ris Gomes", "'Íris Gomes'"},
        {false, "TBCLIENTES", "6", "CIDADE", "RIBEIRÃ£O PRETO", "'RIBEIRãO PRETO'"},
        {false, "TBCLIENTES", "6", "LIMITECREDITO", "  ", numero},
        {false, "TBFORNECEDOR", "1", "EMPRESA", "Distribuidora SÃ£o Paulo", "'Distribuidora São Paulo'"},
        {false, "TBFORNECEDOR", "1", "CIDADE", "SÃ£o Paulo", "'São Paulo'"},
        {false, "TBGRUPO", "2", "GRUPO", "Perfumaria e CosmÃ©ticos", "'Perfumaria e Cosméticos'"},
        {false, "TBESTOQUE", "1", "PRODUTO", "DIPIRONA SÃ“DICA 500MG", "'DIPIRONA SÓDICA 500MG'"},
        {false, "TBESTOQUE", "1", "FABRICANTE", "LaboratÃ³rio MÃ©dico", "'Laboratório Médico'"},
        {false, "TBESTOQUE", "2", "PRECOVENDA", "", numero},
        {false, "TBESTOQUE", "2", "PESO", "  ", numero},
        {false, "TBESTOQUE", "3", "ATIVO", "", "valor diferente de 0 e 1"},
        {false, "TBESTOQUE", "3", "FRACIONADO", "", "valor diferente de TRUE e FALSE"},
        {false, "TBESTOQUE", "4", "PRODUTO", "\u00c3<U+0081>GUA OXIGENADA", "'ÁGUA OXIGENADA'"},
        // The reference rows the run creates, repaired, each with the rows of every group that use it.
        {false, "CIDADES", "1", "CIDADE", "SÃO PAULO",
         "a conversão vai criar a cidade 'SÃO PAULO' (SP), código 00001 para 3 linhas (TBCLIENTES CONTROLE 1, 2, "
         "TBFORNECEDOR CONTROLE 1)"},
        {false, "CIDADES", "3", "CIDADE", "GOIÂNIA", "a conversão vai criar a cidade 'GOIÂNIA' (GO), código 00002"},
        {false, "CIDADES", "6", "CIDADE", "RIBEIRÃO PRETO", "a conversão vai criar a cidade 'RIBEIRÃO PRETO' (SP)"},
        {false, "CADFABR", "1", "DESCRICAO", "Laboratório Médico",
         "a conversão vai criar o fabricante 'Laboratório Médico', código 00001 para 3 linhas"},
    };
    // Multisets keep duplicates, so comparing them catches missing, extra and repeated findings;
    // the keys leave out the problem text, which the loop checks on its own.
    std::multiset<QString> achados, previstos;
    // Builds a key such as "aviso|TBCLIENTES|1|DATA|1975-00-00" from the kind, table, CONTROLE,
    // field and value.
    const auto chave = [](bool erro, const QString& tabela, const QString& controle, const QString& campo,
                          const QString& valor) {
        return QStringList{erro ? QStringLiteral("erro") : QStringLiteral("aviso"), tabela, controle, campo, valor}
            .join(QLatin1Char('|'));
    };
    for (const auto& a : v.achados())
        achados.insert(chave(a.erro, a.tabela, a.controle, a.campo, a.valor));
    for (const Esperado& e : esperados) {
        // Only the value is read as UTF-8, since it alone holds non-ASCII text; table, CONTROLE
        // and field are ASCII.
        previstos.insert(chave(e.erro, QLatin1String(e.tabela), QLatin1String(e.controle), QLatin1String(e.campo),
                               QString::fromUtf8(e.valor)));
        // An expected problem that starts with a quote is a repaired value. Such an entry also
        // needs the finding to start with the repair prefix, so 'São Paulo' for TBCLIENTES 1
        // CIDADE can only match a repair finding.
        const bool comTexto = std::any_of(v.achados().begin(), v.achados().end(), [&](const Achado& a) {
            return a.controle == QLatin1String(e.controle) && a.campo == QLatin1String(e.campo) &&
                   a.tabela == QLatin1String(e.tabela) &&
                   a.problema.contains(QString::fromUtf8(e.problema)) &&
                   (e.problema[0] != '\'' || a.problema.startsWith(QString::fromUtf8(corrigido)));
        });
        // Names the expected finding that has no actual finding with its text.
        EXPECT_TRUE(comTexto) << e.tabela << " " << e.controle << " " << e.campo << ": " << e.problema;
    }
    EXPECT_EQ(achados, previstos);

    // The CSV holds the same findings, each with its table, CONTROLE, field and value.
    QFile f(opcoes.relatorio);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line more than the findings: 31 expected give 32.
    EXPECT_EQ(linhas.size(), static_cast<qsizetype>(esperados.size()) + 1);
    // The problem text for dates holds commas, so the CSV quotes it; the second column marks the
    // side the value came from.
    EXPECT_TRUE(linhas.contains(QStringLiteral("aviso,origem,TBCLIENTES,1,DATA,1975-00-00,\"") + QString::fromUtf8(data) +
                                QLatin1Char('"')));
    // The terminal groups the rows of one kind.
    EXPECT_TRUE(out.texto().contains(QStringLiteral("textos com codificação dupla, corrigidos ao ler (3 ocorrências)")));
}

// Without the repair the same texts are errors of the check, and the run would store them garbled.
TEST_F(LegacySource, WithoutTheRepairTheCheckReportsDoubleEncodedTextsAsErrors)
{
    // With the repair off, the 13 whole double-encoded texts counted above become errors.
    opcoes.origem.repairDoubleEncoding = false;
    Saida out;
    VerificacaoPrevia v(opcoes.verificacao());
    EXPECT_EQ(v.executar(out.f), 1);
    int erros = 0;
    for (const auto& a : v.achados())
        erros += a.erro && a.problema.startsWith(QStringLiteral("texto com codificação dupla: seria gravado como está"));
    EXPECT_EQ(erros, 13) << out.texto().toStdString();
    // Á stored so holds a control character the target refuses: the check names its cause.
    EXPECT_TRUE(std::any_of(v.achados().begin(), v.achados().end(), [](const Achado& a) {
        // Row 3's NOME holds U+0081 from a double-encoded Á; the check must give that exact cause.
        return a.erro && a.controle == QLatin1String("3") && a.campo == QLatin1String("NOME") &&
               a.problema == QStringLiteral("caractere U+0081 não pode ser gravado no destino (WIN1252), por causa da codificação dupla");
    })) << out.texto().toStdString();
}

// A run converts the legacy source: every double-encoded text stored repaired, one row per city
// and per maker, dates and numbers read as the regional reader reads them, codes without blanks.
TEST_F(LegacySource, RunStoresNoGarbledTextAndOneReferenceRowPerCityAndMaker)
{
    QTemporaryDir pasta;
    // The run writes its per-group summary for scripts here.
    opcoes.resumoJson = pasta.filePath(QStringLiteral("resumo.json"));
    Saida out;
    ExecucaoLote lote(opcoes);
    // ASSERT, since nothing below means anything if the run failed.
    ASSERT_EQ(lote.executar(out.f, false), 0) << out.texto().toStdString();
    // 7 + 2 + 1 + 3 texts repaired across the groups gives 13.
    EXPECT_TRUE(out.texto().contains(QStringLiteral("textos com codificação dupla corrigidos ao ler: 13\n")))
        << out.texto().toStdString();
    // The one partly double-encoded name, row 5's NOME, is stored as it came.
    EXPECT_TRUE(out.texto().contains(QStringLiteral("textos com codificação dupla gravados como vieram: 1 só em parte, 0 sem a correção")))
        << out.texto().toStdString();
    // Reconnects to read back the target, whose connection SetUp dropped.
    t.db.connect();

    // No text of the eight tables holds a double-encoded sequence, but the one name the check
    // reported as partly so, which stays as the source holds it.
    QStringList parciais;
    for (const QString& tabela : kTabelas)
        for (const QStringList& r : t.rows(QStringLiteral("SELECT * FROM ") + tabela))
            for (const QString& v : r) {
                // Classifies each stored value; a Whole result means a garbled text was stored.
                const DoubleEncoding::Kind k = DoubleEncoding::read(v).kind;
                EXPECT_NE(k, DoubleEncoding::Kind::Whole) << tabela.toStdString() << ": " << v.toStdString();
                if (k == DoubleEncoding::Kind::Partial)
                    parciais.append(tabela + QLatin1Char(' ') + v);
            }
    // Only row 5's name may remain partly double-encoded, exactly as the source holds it.
    EXPECT_EQ(parciais, QStringList{QStringLiteral("CLIENTE JosÃ© Conceição")});

    using Linhas = std::vector<QStringList>;
    // Cities are numbered in order of first use: São Paulo (row 1) is 00001, Goiânia (row 3)
    // 00002, Ribeirão Preto (row 6) 00003. The city row holds GOIÂNIA, while the client finding
    // showed 'GOIâNIA'.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY CODCIDADE")),
              (Linhas{{"00001", "SÃO PAULO", "SP"}, {"00002", "GOIÂNIA", "GO"}, {"00003", "RIBEIRÃO PRETO", "SP"}}));
    // Products 1, 2 and 4 share one maker row, 00001.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT CODFABRIC, DESCRICAO FROM CADFABR")), (Linhas{{"00001", "Laboratório Médico"}}));
    // Numbers come back with a decimal comma (1234,5), and empty or zero dates come back as
    // 30/12/1899. The NULL-only row 4 comes back as empty texts and 0. MÃE and MÃE JOANA show that
    // a genuine Ã is not taken as double encoding.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT CODCLIENTE, NOME, BAIRRO, CODCIDADE, ESTADO, PESSOA_FJ, ATIVO, CAMPOLIVRE4, "
                                    "OBSERVACAO, LIMITECREDITO, DT_NASCIMENTO, DT_CADASTRO FROM CLIENTE ORDER BY CODCLIENTE")),
              (Linhas{
                  {"00000001", "José Conceição", "Centro", "00001", "SP", "F", "S", "Maria da Conceição", "Paga em dia",
                   "1234,5", "30/12/1899", "05/03/2001"},
                  {"00000002", "Maria São João", "Lapa", "00001", "SP", "F", "S", "MÃE", "", "0", "30/12/1899", "05/03/2001"},
                  {"00000003", "Álvaro Gonçalves", "Setor Oeste", "00002", "GO", "", "", "", "AÇÃO ©", "0", "30/12/1899",
                   "30/12/1899"},
                  {"00000004", "", "", "", "", "", "", "", "", "0", "30/12/1899", "30/12/1899"},
                  {"00000005", "JosÃ© Conceição", "Vila Nova", "00002", "GO", "F", "S", "", "", "12,5", "14/07/1980",
                   "30/12/1899"},
                  {"00000006", "Íris Gomes", "Jardim Paulista", "00003", "SP", "F", "S", "", "", "0", "31/01/1990",
                   "15/03/2012"},
                  {"00000007", "MÃE JOANA", "Campos Elíseos", "00003", "SP", "F", "S", "", "", "300", "01/12/1962",
                   "09/08/2003"},
              }));
    // Supplier codes are six digits long; the NULL-only supplier 3 comes back with every field
    // empty.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT CODFORNEC, NOME, BAIRRO, CEP, CODCIDADE, ESTADO, PESSOA_FJ FROM FORNECE "
                                    "ORDER BY CODFORNEC")),
              (Linhas{{"000001", "Distribuidora São Paulo", "Lapa", "01234567", "00001", "SP", "J"},
                      {"000002", "Atacado Goiás", "Centro", "", "00002", "GO", "J"},
                      {"000003", "", "", "", "", "", ""}}));
    EXPECT_EQ(t.rows(QStringLiteral("SELECT CODGRUPO, DESCRICAO FROM GRUPROD ORDER BY CODGRUPO")),
              (Linhas{{"001", "Medicamentos"}, {"002", "Perfumaria e Cosméticos"}, {"003", ""}}));
    // Each product is joined to its cost row. Product 3's empty numbers are stored as 0, and the
    // reference of product 1 is stored without blanks.
    EXPECT_EQ(t.rows(QStringLiteral("SELECT P.CODPROD, P.REFERENCIA, P.DESCRICAO, P.CODFABRIC, P.UNIDADEENT, P.PRECO, P.PESO, "
                                    "C.PRECOCUSTO FROM PRODUTO P JOIN COMPPROD C ON C.CODPROD = P.CODPROD ORDER BY P.CODPROD")),
              (Linhas{{"000001", "7891234", "DIPIRONA SÓDICA 500MG", "00001", "CX", "12,5", "0,5", "1234,5"},
                      {"000002", "7895678", "Sabonete Açaí", "00001", "UN", "0", "0", "3,1"},
                      {"000003", "", "", "", "", "0", "0", "0"},
                      {"000004", "7890001", "ÁGUA OXIGENADA", "00001", "FR", "4,5", "0", "2"}}));

    // The summary for scripts counts the repairs per group.
    QFile f(opcoes.resumoJson);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Maps each group name to its corrigidos, soEmParte and naoCorrigidos counts, in that order.
    std::map<QString, std::array<int, 3>> porGrupo;
    for (const QJsonValue g : QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("grupos")).toArray()) {
        const QJsonObject d = g.toObject().value(QStringLiteral("codificacaoDupla")).toObject();
        porGrupo[g.toObject().value(QStringLiteral("grupo")).toString()] = {
            d.value(QStringLiteral("corrigidos")).toInt(), d.value(QStringLiteral("soEmParte")).toInt(),
            d.value(QStringLiteral("naoCorrigidos")).toInt()};
    }
    // The corrected counts add up to the run's 13. CLASSIFICACAOFISCAL is listed with zeros, and
    // only CLIENTES has a partial text.
    EXPECT_EQ(porGrupo, (std::map<QString, std::array<int, 3>>{{QStringLiteral("CLIENTES"), {7, 1, 0}},
                                                                {QStringLiteral("FORNECEDORES"), {2, 0, 0}},
                                                                {QStringLiteral("GRUPOSPRODUTOS"), {1, 0, 0}},
                                                                {QStringLiteral("CLASSIFICACAOFISCAL"), {0, 0, 0}},
                                                                {QStringLiteral("PRODUTOS"), {3, 0, 0}}}));
}
