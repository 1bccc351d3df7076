// The groups' inserts prepared once and run with bound values store what the literal statements
// stored, byte for byte, and fail where they failed with the same message: whole runs over the
// test sources, the legacy source, generated sources and sources that make a run fail; the
// fuzzers' corpora replayed as records; targets whose columns are of other types than the
// fixture's (a number into NUMERIC, INTEGER or text, a text into a number). The literal way is
// the oracle (ColunasComando::setLiterais).
#include "../../fuzz/Entrada.h"
#include "Recorders.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "app/ListaParametros.h"
#include "app/UClassesConversaoController.h"
#include "conversion/ColunasComando.h"
#include "db/SourceConnection.h"
#include "entities/Cliente.h"
#include "entities/CompProd.h"
#include "entities/Fornecedor.h"
#include "entities/Produto.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>

// Kept outside the anonymous namespace, beside QString, so googletest's lookup finds it and failed
// comparisons print QStrings as quoted UTF-8 text instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Tabelas = std::vector<std::vector<QStringList>>;

// Every column of every table a run writes, in the order of the keys.
Tabelas tabelas(TargetFixture& fx)
{
    Tabelas t;
    // The order fixes the indices used later: CLIENTE is table 4 and PRODUTO table 7 in
    // comparaRuns. ORDER BY 1, 2 sorts rows by their first two columns, so both runs list rows in
    // the same order whatever order they were inserted in.
    for (const char* nome : {"CIDADES", "CADFABR", "CLASFISC", "GRUPROD", "CLIENTE", "NCLIENTE", "FORNECE", "PRODUTO", "COMPPROD"})
        t.push_back(fx.rows(QStringLiteral("SELECT * FROM ") + QLatin1String(nome) + QStringLiteral(" ORDER BY 1, 2")));
    return t;
}

// Counts the statements sent with bound values, to tell that the bound way was taken.
struct ContaLigados : StatementRecorder {
    // A bool adds 1 for each bound statement and 0 for every other kind.
    void sent(Kind kind, const QByteArray&, const QList<QByteArray>&) override { ligados += kind == Kind::Bound; }
    int ligados = 0;
};

// Target columns of other types than the fixture's, as another installation may have them.
// Each is dropped and added again (the tables are empty), so it goes to the end of its table.
const char* const kOutrosTipos[] = {
    "CLIENTE LIMITECREDITO VARCHAR(30)",  "PRODUTO PRECO NUMERIC(9,2)",   "PRODUTO PRECO2 VARCHAR(40)",
    "PRODUTO PESO CHAR(30)",              "PRODUTO LUCRO INTEGER",        "PRODUTO ESTMAXIMO NUMERIC(18,4)",
    "PRODUTO ALIQIPI SMALLINT",           "PRODUTO PRECO3 NUMERIC(9,0)",  "COMPPROD ESTOQUE NUMERIC(9,3)",
    "COMPPROD PRECOCUSTO VARCHAR(25)",    "PRODUTO LUCRO2 VARCHAR(30)",   "COMPPROD PRECONF CHAR(24)",
};

// Each entry is "TABLE COLUMN TYPE" split on spaces, so a type must hold no space ("NUMERIC(9,2)"
// holds none). Moving a column to the end shifts the SELECT * positions, but it does so equally
// for both runs being compared. The commit puts the new types in place before the run starts.
void trocaTipos(TargetFixture& fx)
{
    for (const char* d : kOutrosTipos) {
        const QStringList p = QString::fromLatin1(d).split(QLatin1Char(' '));
        fx.exec(QStringLiteral("ALTER TABLE %1 DROP %2").arg(p[0], p[1]));
        fx.exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(p[0], p[1], p[2]));
    }
    if (fx.tr.active())
        fx.tr.commit();
}

// What one run leaves: its messages as "kind: text", every written table's rows, and how many
// statements went out with bound values.
struct Resultado {
    QStringList mensagens;
    Tabelas tabelas;
    int ligados = 0;
};

// Sets the process-wide way of sending inserts before the run. It restores the bound way (false)
// afterwards, so later tests start from it.
Resultado converte(const SourceSettings& origem, bool literais, bool outrosTipos)
{
    ColunasComando::setLiterais(literais);
    Resultado r;
    {
        // A fresh target for each run, so the literal and bound runs start from the same empty
        // tables. The inner scope ends it before the flag is reset.
        TargetFixture fx;
        if (outrosTipos)
            trocaTipos(fx);
        ContaLigados conta;
        // Attached after trocaTipos and detached before the tables are read, so only the
        // conversion's own statements are counted.
        fx.db.setRecorder(&conta);
        RecordingMessages m;
        RecordingLabel label;
        RecordingGauge barra;
        ListaParametros params;
        // The five groups the run converts, given as "NAME=S" entries.
        for (const char* g : {"CLIENTES=S", "FORNECEDORES=S", "GRUPOSPRODUTOS=S", "CLASSIFICACAOFISCAL=S", "PRODUTOS=S"})
            params.add(g);
        SourceConnection o(origem);
        TClassesConversaoController controller;
        controller.FEfetuaConversao(params, o, fx.db, fx.tr, barra, label);
        fx.db.setRecorder(nullptr);
        for (const RecordedMessage& msg : m.list)
            r.mensagens << msg.kind + QStringLiteral(": ") + msg.text;
        r.tabelas = tabelas(fx);
        r.ligados = conta.ligados;
    }
    ColunasComando::setLiterais(false);
    return r;
}

// The columns where two rows differ: "column: bound | literal".
std::string diferencas(const QStringList& a, const QStringList& b)
{
    std::string s;
    // Only the columns both rows have are compared. A row of another length already fails the
    // row's own EXPECT_EQ.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            s += "\n  column " + std::to_string(i) + ": " + a[i].toStdString() + " | " + b[i].toStdString();
    return s;
}

// The literal run's messages, once the bound run is compared with it.
QStringList comparaRuns(const SourceSettings& origem, bool outrosTipos = false)
{
    // The literal run goes first and is the reference; each run gets its own target.
    const Resultado literal = converte(origem, true, outrosTipos);
    const Resultado ligado = converte(origem, false, outrosTipos);
    // The literal way must send nothing bound, or it would not be a separate oracle.
    EXPECT_EQ(literal.ligados, 0);
    // A run that stops at its first row sends no bound row that the target took.
    if (literal.tabelas[4].size() + literal.tabelas[7].size() > 1) {
        EXPECT_GT(ligado.ligados, 0) << "the bound way was not taken";
    }
    EXPECT_EQ(ligado.mensagens, literal.mensagens);
    EXPECT_EQ(ligado.tabelas.size(), literal.tabelas.size());
    // Rows are compared only up to the shorter table, so a size mismatch is reported without
    // reading past either end.
    for (size_t t = 0; t < std::min(ligado.tabelas.size(), literal.tabelas.size()); ++t) {
        EXPECT_EQ(ligado.tabelas[t].size(), literal.tabelas[t].size()) << "table " << t;
        for (size_t i = 0; i < std::min(ligado.tabelas[t].size(), literal.tabelas[t].size()); ++i)
            EXPECT_EQ(ligado.tabelas[t][i], literal.tabelas[t][i]) << "table " << t << ", row " << i << diferencas(ligado.tabelas[t][i], literal.tabelas[t][i]);
    }
    // Returned so callers can check the literal run's outcome, e.g. against kSucesso.
    return literal.mensagens;
}

const QStringList kSucesso = {QStringLiteral("information: Conversão concluída com sucesso!")};

// Values of the normalization cases: numbers at the edges of what a double and the target's
// reading of a literal hold, texts with quotes, blanks, accents and controls, dates of every form.
void semeiaCasos(SourceFixture& src)
{
    // An empty mode turns off strict mode, so the zero date and out-of-range values below are
    // stored instead of rejected.
    src.exec("SET SESSION sql_mode = ''");
    // The keys here are quoted text and the quotes are doubled in SQL. The limits straddle the
    // 32-bit integer edges (2147483647, 2147483648, -2147483648), and 1.005 and 0.125 sit on
    // rounding edges. '2024-02-29' is a leap day.
    src.exec("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO, LIMITECREDITO, DATA) VALUES "
             "('1', 'D''Avila \"aspas\"', 'Juiz de Fora', 'MG', 2500.75, '1970-03-25'), "
             "('2', '  Beto  ', 'São João del-Rei', 'mg', 0.01, '0000-00-00'), "
             "('3', 'Çé ã õ ü ñ', 'BHTE', 'SP', -1234567.89, NULL), "
             "('4', 'tab\\there', NULL, NULL, 9999999.99, '2024-02-29'), "
             "('5', '--;/* :X */', 'Betim', 'MG', 1.005, '1899-12-30'), "
             "('6', '', '', '', 0.125, '2000-01-01'), "
             "('7', 'Limite inteiro', 'Contagem', 'MG', 2147483647, '1999-12-31'), "
             "('8', 'Limite além', 'Contagem', 'MG', 2147483648, '1999-12-31'), "
             "('9', 'Negativo', 'Contagem', 'MG', -2147483648, '1999-12-31')");
    src.exec("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA, CIDADE, ESTADO) VALUES "
             "(1, 'Distribuidora D''Oeste', 'Contagem', 'MG'), (2, '€ Ÿ œ ‰', 'Montes Claros', 'MG')");
    src.exec("INSERT INTO TBGRUPO (CONTROLE, GRUPO) VALUES (1, 'Medicamentos'), (2, ' Perfumaria ')");
    src.exec("INSERT INTO TB_CODIGO_NCM (CONTROLE, NCM) VALUES (1, '3004.90.69'), (2, '21069030')");
    const QString colunas = QStringLiteral(
        "INSERT INTO TBESTOQUE (CONTROLE, CODIGOBARRA, PRODUTO, GRUPO, FABRICANTE, PRECOCUSTO, CUSTOMEDIO, PRECOVENDA, "
        "ESTMINIMO, LUCRO, ESTMAXIMO, PESO, UNIDADE, CODNCM, CODFORNECEDOR, ATIVO, FRACIONADO, PRECOPRAZO, "
        "PRECOPROMOCAO, PRECOCINCO) VALUES ");
    // Prices come as text with comma decimals and dot thousands ('1.234,56'), and as doubles at
    // the extremes: the largest finite double, values near 1e-300, 0.30000000000000004, and
    // 123456789012345678, which is above 2^53 and not exact as a double.
    src.exec(colunas +
             "(1, '789001', 'DIPIRONA 500MG', '1', 'EMS', 3.75, 0.1, '12,50', '1.234,56', 33.3333, 1e15, '0,001', "
             "'CX', '3004.90.69', '1', '1', 'false', '1234.5', 0.0001, 0.30000000000000004), "
             "(2, '789002', 'POLI ''VITA''', '2', 'EMS', 10, 1.7976931348623157e308, '19.90', '0', 1, 2.5e-300, "
             "'2.000,5', 'FR', '21069030', '2', '1', 'true', NULL, NULL, 123456789012345678), "
             "(3, '789003', 'SABONETE', '2', 'Medley', NULL, 1e-300, '2,5', NULL, -0.5, -1e-7, "
             "NULL, 'UN', '9999.99.99', '0', '0', NULL, '', 99999999.995, 0.1234567890123456789), "
             "(4, NULL, 'ALGODÃO', '', NULL, 1, 4.35, NULL, '7', 2.675, 1.005, '3', 'PC', '12', NULL, NULL, NULL, "
             "'0,07', 1.15, 8.325)");
}

// A run that stops at one row: the same message, the same row, the same tables left.
struct Recusa {
    const char* descricao;
    const char* comando;
};
// Each case puts a good row before and after the refused one, so the run stops in the middle with
// the first row already stored. The comparison then covers both the message and the tables left
// behind.
const Recusa kRecusas[] = {
    {"a character the target's set lacks",
     "INSERT INTO TBCLIENTES (CONTROLE, NOME) VALUES ('1', 'Ana'), ('2', 'Ōsaka'), ('3', 'Caio')"},
    {"a control that only double encoding brings",
     "INSERT INTO TBCLIENTES (CONTROLE, NOME) VALUES ('1', 'Ana'), ('2', 'Jo\u0081o'), ('3', 'Caio')"},
    {"a limit past the double's range after the rules",
     "INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, PRECOVENDA) VALUES (1, 'A', '1'), (2, 'B', '1e400'), (3, 'C', '2')"},
    {"the same key twice",
     "INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, CODIGOBARRA) VALUES (1, 'A', '1'), (2, 'B', '2'), (1000001, 'C', '3')"},
    {"a number the target reads as out of its range (a subnormal double)",
     "INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, ESTMAXIMO) VALUES (1, 'A', 1), (2, 'B', 5e-324), (3, 'C', 2)"},
    {"a customer's limit longer than its column of other types",
     "INSERT INTO TBCLIENTES (CONTROLE, NOME, LIMITECREDITO) VALUES ('1', 'Ana', 1), ('2', 'Beto', 0.1234567890123456789e-250)"},
    {"a product's manufacturer name too long for its column",
     "INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, FABRICANTE) VALUES (1, 'A', 'EMS'), (2, 'B', "
     "'FABRICANTE DE NOME MUITO LONGO QUE NAO CABE EM COLUNA ALGUMA DO DESTINO')"},
};

// The same seeded source is converted with the fixture's column types and then with the changed
// types. Each time both ways must end in the single success message.
TEST(BoundStatements, WholeRunsOverTheNormalizationCasesStoreWhatTheLiteralsStored)
{
    SourceFixture src;
    semeiaCasos(src);
    {
        SCOPED_TRACE("the fixture's column types");
        EXPECT_EQ(comparaRuns(src.settings()), kSucesso);
    }
    {
        SCOPED_TRACE("other column types");
        EXPECT_EQ(comparaRuns(src.settings(), true), kSucesso);
    }
}

TEST(BoundStatements, WholeRunsOverTheLegacySource)
{
    // Legacy data read as latin1. Only the equality of the two ways is checked, not the outcome.
    SourceFixture src{QStringLiteral("legado"), "latin1"};
    comparaRuns(src.settings());
    comparaRuns(src.settings(), true);
}

TEST(BoundStatements, WholeRunsOverGeneratedSources)
{
    // The scale string also serves as the seed, so each generated source is the same on every run.
    // The generator gets two minutes, and a nonzero exit prints its standard error.
    for (const char* escala : {"40", "300"}) {
        SCOPED_TRACE(escala);
        SourceFixture src;
        QProcess gera;
        gera.start(QStringLiteral(OSTREVO_BINARY_DIR "/geraorigem"),
                   {QStringLiteral("--socket"), SourceFixture::socket(), QStringLiteral("--banco"), src.database(),
                    QStringLiteral("--escala"), QLatin1String(escala), QStringLiteral("--semente"), QLatin1String(escala)});
        ASSERT_TRUE(gera.waitForFinished(120000));
        ASSERT_EQ(gera.exitCode(), 0) << gera.readAllStandardError().toStdString();
        comparaRuns(src.settings());
        comparaRuns(src.settings(), true);
    }
}

TEST(BoundStatements, EveryRefusalHasTheSameMessageRowAndTables)
{
    // Counts the cases in which the literal run's only message is an error. At least 3 must stop
    // their run; a case may still succeed with the fixture's column types.
    int falhas = 0;
    for (const Recusa& r : kRecusas) {
        SCOPED_TRACE(r.descricao);
        SourceFixture src;
        src.exec("SET SESSION sql_mode = ''");
        src.exec(QString::fromUtf8(r.comando));
        // An extra literal run, made only to read its single message before the comparisons.
        const Resultado literal = converte(src.settings(), true, false);
        ASSERT_EQ(literal.mensagens.size(), 1);
        falhas += literal.mensagens[0].startsWith("error: ");
        comparaRuns(src.settings());
        comparaRuns(src.settings(), true);
    }
    EXPECT_GE(falhas, 3) << "the cases stop their runs";
}

// --- The fuzzers' corpora, each input's fields given to the setters as a source row would ---

template <typename C>
using Setter = void (*)(C&, const entrada::Campo&);
// Capture-less lambdas convert to Setter<C>, with C taken from a "using C" at the place of use.
// TXT passes the raw text, NUM passes entrada::numero and INT passes entrada::inteiro.
#define TXT(setter) [](C& c, const entrada::Campo& f) { c.setter(f.texto); }
#define NUM(setter) [](C& c, const entrada::Campo& f) { c.setter(entrada::numero(f)); }
#define INT(setter) [](C& c, const entrada::Campo& f) { c.setter(entrada::inteiro(f)); }

struct Gravacao {
    QStringList desfechos;  // "ok" or the message with its field and value, per record
};

// One record per call, on a new converter bound to the target. Field i goes to setter (inicio + i)
// % setters.size(); with the 7 complement setters and inicio 9, field 0 goes to setter 2. A
// setter's AppError is dropped, so one bad field does not stop the others. The outcome is "ok" or
// "message|field|value".
template <typename C, typename Chave, typename Grava>
void grava(TargetFixture& fx, const std::vector<Setter<C>>& setters, const std::vector<entrada::Campo>& campos,
           size_t inicio, int numero, Chave chave, Grava gravaRegistro, QStringList& desfechos)
{
    C c(fx.db);
    for (size_t i = 0; i < campos.size(); ++i) {
        try {
            setters[(inicio + i) % setters.size()](c, campos[i]);
        } catch (const AppError&) {
        }
    }
    // The key is set after the fields, from the replay's running record number, so every record
    // gets its own key.
    chave(c, QString::number(numero));
    try {
        gravaRegistro(c);
        desfechos << QStringLiteral("ok");
    } catch (const AppError& e) {
        desfechos << e.message() + QLatin1Char('|') + e.fatos().campo + QLatin1Char('|') + e.fatos().valor;
    }
}

// Replays every file under each reading mode and feeds each field list to all four kinds of
// record. The outcomes come back in a fixed order, so two replays can be compared entry by entry.
QStringList replay(TargetFixture& fx, const QStringList& arquivos)
{
    QStringList desfechos;
    // Built once and shared by every call, since the setters never change.
    static const std::vector<Setter<TConverteCliente>> clientes = [] {
        using C = TConverteCliente;
        return std::vector<Setter<C>>{
            TXT(SetNome), TXT(SetNomeFantasia), TXT(SetEndereco), TXT(SetBairro), TXT(SetEstado), TXT(SetCep),
            TXT(SetCgcCpf), TXT(SetInscEst), TXT(SetPessoa_FJ), TXT(SetFone), TXT(SetFax), TXT(SetPrefixCelular),
            TXT(SetCelular), TXT(SetCampoLivre1), TXT(SetCampoLivre5), TXT(SetCampoLivre10), TXT(SetObsercacao),
            TXT(SetEmail), TXT(SetHomePage), TXT(SetEnderecoCob), TXT(SetCepCob), TXT(SetContato),
            NUM(SetLimiteCredito), TXT(SetCodPais), TXT(SetNomeSocio), TXT(SetDT_Nascimento), TXT(SetDt_Ult_Venda),
            TXT(SetDT_Cadastro), TXT(SetDT_Valcad), TXT(SetAtivo), TXT(SetCliBloqueado)};
    }();
    static const std::vector<Setter<TConverteFornece>> fornecedores = [] {
        using C = TConverteFornece;
        return std::vector<Setter<C>>{TXT(SetNome), TXT(SetNomeFantasia), TXT(SetContato), TXT(SetEndereco),
                                      TXT(SetBairro), TXT(SetCep), TXT(SetNumero), TXT(SetComplemento),
                                      TXT(SetEstado), TXT(SetPessoa_FJ), TXT(SetCgcCpf), TXT(SetInscEst),
                                      TXT(SetFone), TXT(SetEmail), TXT(SetCampoLivre1), TXT(SetContaCx),
                                      TXT(SetCTCTbred), TXT(Setobservacao), TXT(SetAtivo), TXT(SetTipoFornece)};
    }();
    static const std::vector<Setter<TConverteProduto>> produtos = [] {
        using C = TConverteProduto;
        return std::vector<Setter<C>>{
            TXT(SetDescricao), NUM(SetPreco), NUM(SetPreco2), TXT(SetCodTribut00), NUM(SetPreco3),
            TXT(SetCFOPForaUF), NUM(SetPrecoAnterior), TXT(SetDescricao2), NUM(SetPeso), TXT(SetRefFabricante),
            TXT(SetUnidEntrada), NUM(SetPrecoPromo), TXT(SetDescricaoPreco), NUM(SetValorIpi), NUM(SetAliqIpi),
            TXT(SetCampoLivre1), NUM(SetAliqIss), TXT(SetAtivado), NUM(SetAliqIcmsPdv), TXT(SetEmbalagem),
            NUM(SetAliqIcmsReg00), TXT(SetControleLote), TXT(SetObservacao), TXT(SetDt_Cadastro),
            NUM(SetAliqIcmsReg02), TXT(SetMensagem00), NUM(SetBaseicmsReg00), NUM(SetLucro), NUM(setLucro2),
            NUM(SetEstMinimo), NUM(SetEstMaximo), NUM(SetComissao), NUM(setPercIva), NUM(SetFatorConversao),
            NUM(SetPercIcmsSubsTribSaidaR4), NUM(SetDescontoMaximo), NUM(SetPr_Ult_Ent1), INT(SetGrade),
            TXT(SetFracionado),
            [](C& c, const entrada::Campo& f) { c.SetData_Ult_Ent(entrada::data(f, C::DataSentinela())); }};
    }();
    static const std::vector<Setter<TConverteCompProd>> complementos = [] {
        using C = TConverteCompProd;
        return std::vector<Setter<C>>{NUM(SetEstoque), NUM(setEstoqueDisp), NUM(SetEstMaximo), NUM(SetEstMinimo),
                                      NUM(SetPrecoCusto), NUM(setPrecoMedio), NUM(setPrecoNf)};
    }();
    // Counted from 1 across all files and modes, and shared by the four groups, so one number keys
    // a customer, a supplier, a product and its complement.
    int numero = 0;
    for (const QString& arquivo : arquivos) {
        QFile f(arquivo);
        // An unreadable file is skipped in both runs alike, so the outcome lists stay aligned.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
        // The first byte picks which setter takes the first field; an empty file starts at setter
        // 0.
        const size_t inicio = bytes.isEmpty() ? 0 : static_cast<uint8_t>(bytes[0]);
        for (const entrada::Leitura l : entrada::kLeituras) {
            const std::vector<entrada::Campo> campos = entrada::campos(data, static_cast<size_t>(bytes.size()), l, 120);
            ++numero;
            grava<TConverteCliente>(fx, clientes, campos, inicio, numero,
                                    [](TConverteCliente& c, const QString& k) { c.SetCodCliente(k); },
                                    [](TConverteCliente& c) { c.ExecutaSql(1); }, desfechos);
            grava<TConverteFornece>(fx, fornecedores, campos, inicio, numero,
                                    [](TConverteFornece& c, const QString& k) { c.SetCodFornec(k); },
                                    [](TConverteFornece& c) { c.GravaFornecedor(); }, desfechos);
            grava<TConverteProduto>(fx, produtos, campos, inicio, numero,
                                    [](TConverteProduto& c, const QString& k) { c.SetCodProd(k); },
                                    [](TConverteProduto& c) { c.ExecutaSql(); }, desfechos);
            grava<TConverteCompProd>(fx, complementos, campos, inicio, numero,
                                     [](TConverteCompProd& c, const QString& k) { c.SetCodProd(k); },
                                     [](TConverteCompProd& c) { c.ExecutaSql(); }, desfechos);
        }
    }
    // The pending rows are committed before the tables are read, as trocaTipos does.
    if (fx.tr.active())
        fx.tr.commit();
    return desfechos;
}

TEST(BoundStatements, TheFuzzCorporaReplayedAsRecordsStoreWhatTheLiteralsStored)
{
    QStringList arquivos;
    for (const char* corpus : {"literal", "comandos"}) {
        // Files are listed sorted by name, so both runs replay them in the same order.
        const QDir d(QStringLiteral(OSTREVO_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(corpus));
        for (const QString& n : d.entryList(QDir::Files, QDir::Name))
            arquivos << d.filePath(n);
    }
    // Guards against an empty or misplaced corpus passing trivially.
    ASSERT_GT(arquivos.size(), 500);
    for (const bool outrosTipos : {false, true}) {
        SCOPED_TRACE(outrosTipos ? "other column types" : "the fixture's column types");
        // Indexed by the literal flag: [1] holds the literal replay and [0] the bound one.
        QStringList desfechos[2];
        Tabelas t[2];
        for (const bool literais : {true, false}) {
            ColunasComando::setLiterais(literais);
            TargetFixture fx;
            if (outrosTipos)
                trocaTipos(fx);
            desfechos[literais] = replay(fx, arquivos);
            t[literais] = tabelas(fx);
        }
        ColunasComando::setLiterais(false);
        // Outcomes must match record by record. At least one must be refused, and fewer than half,
        // so the corpora test both storing and refusing.
        ASSERT_EQ(desfechos[0].size(), desfechos[1].size());
        int recusas = 0;
        for (qsizetype i = 0; i < desfechos[0].size(); ++i) {
            ASSERT_EQ(desfechos[0][i], desfechos[1][i]) << "record " << i;
            recusas += desfechos[0][i] != QLatin1String("ok");
        }
        EXPECT_GT(recusas, 0) << "the corpora hold values the target refuses";
        EXPECT_LT(recusas, desfechos[0].size() / 2);
        // Then every table left by the two replays must match row for row.
        for (size_t k = 0; k < t[0].size(); ++k) {
            ASSERT_EQ(t[0][k].size(), t[1][k].size()) << "table " << k;
            for (size_t i = 0; i < t[0][k].size(); ++i)
                ASSERT_EQ(t[0][k][i], t[1][k][i]) << "table " << k << ", row " << i;
        }
    }
}

}  // namespace
