// The reference lookups answered from memory decide exactly what the lookups that send a search
// and a MAX per row decide: the same codes, the same rows in the same order, the same failures
// with the same messages, whatever the reference tables already hold.
#include "Recorders.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "app/ListaParametros.h"
#include "app/UClassesConversaoController.h"
#include "common/AppError.h"
#include "conversion/classConversao.h"
#include "db/ReferenceCache.h"
#include "db/SourceConnection.h"
#include "db/TargetQuery.h"
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Reference tables as a target may hold them before a run (inserted in this order, which is the
// engine's natural order of a fresh file).
struct Estado {
    const char* descricao;
    std::vector<const char*> linhas;
};

const std::vector<Estado>& estados()
{
    static const std::vector<Estado> e = {
        {"empty", {}},
        {"names in mixed case",
         {"INSERT INTO CIDADES VALUES ('00001', 'Juiz de Fora', 'MG')",
          "INSERT INTO CIDADES VALUES ('00002', 'JUIZ DE FORA', 'mg')",
          "INSERT INTO CIDADES VALUES ('00003', 'São Paulo', 'SP')",
          "INSERT INTO CADFABR VALUES ('00001', 'medley')", "INSERT INTO CADFABR VALUES ('00002', 'Ache')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0001', '3004909a')"}},
        {"trailing blanks",
         {"INSERT INTO CIDADES VALUES ('00001', 'CONTAGEM  ', 'MG ')",
          "INSERT INTO CIDADES VALUES ('00002', ' BETIM', 'MG')",
          "INSERT INTO CADFABR VALUES ('00001', 'EMS   ')", "INSERT INTO CADFABR VALUES ('00002', 'Medley ')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0001', '300490  ')"}},
        {"a name held twice under two codes",
         {"INSERT INTO CIDADES VALUES ('00007', 'BETIM', 'MG')", "INSERT INTO CIDADES VALUES ('00002', 'BETIM', 'MG')",
          "INSERT INTO CIDADES VALUES ('00005', 'BELO HORIZONTE', 'SP')",
          "INSERT INTO CIDADES VALUES ('00003', 'BELO HORIZONTE', 'MG')",
          "INSERT INTO CADFABR VALUES ('00009', 'Eurofarma')", "INSERT INTO CADFABR VALUES ('00003', 'Eurofarma')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0005', '30049099')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0002', '30049099')"}},
        {"codes not zero-filled",
         {"INSERT INTO CIDADES VALUES ('123', 'SABARA', 'MG')", "INSERT INTO CIDADES VALUES ('00009', 'ITABIRA', 'MG')",
          "INSERT INTO CADFABR VALUES ('77', 'Ache')", "INSERT INTO CADFABR VALUES ('00010', 'Cristalia')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('12', '30042000')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0009', '30042010')"}},
        {"a greatest code that is not a number",
         {"INSERT INTO CIDADES VALUES ('A01', 'OURO PRETO', 'MG')", "INSERT INTO CADFABR VALUES ('ZZ', 'Biolab')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('AB', '30045000')"}},
        {"BELO HORIZONTE in another state",
         {"INSERT INTO CIDADES VALUES ('00004', 'BELO HORIZONTE', 'SP')",
          "INSERT INTO CIDADES VALUES ('00001', 'CONTAGEM', 'MG')"}},
        {"a maker with an empty description, NULLs",
         {"INSERT INTO CADFABR VALUES ('00006', '')", "INSERT INTO CADFABR VALUES ('00008', NULL)",
          "INSERT INTO CIDADES VALUES ('00011', NULL, 'MG')", "INSERT INTO CIDADES VALUES ('00012', 'IPATINGA', NULL)",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0003', NULL)"}},
        {"NCM spellings",
         {"INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0001', '3004.90')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0002', ' 3004909')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0003', '30049099')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('0004', '')"}},
        {"greatest codes at the width",
         {"INSERT INTO CIDADES VALUES ('99999', 'MARIANA', 'MG')", "INSERT INTO CADFABR VALUES ('99999', 'Teuto')",
          "INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('9999', '30043100')"}},
    };
    return e;
}

// One step of a sequence: a lookup, or what a run does between lookups.
struct Passo {
    enum Tipo { Cidade, Fabricante, ClasFis, Apaga, Desfaz, Confirma, Tabelas };
    Passo(Tipo t, QString x = {}, QString y = {}) : tipo(t), a(std::move(x)), b(std::move(y)) {}
    Tipo tipo;
    QString a;
    QString b;
};

// The lookups of customers, suppliers and products, with the statements that surround them in a
// run: a table emptied by a group, a rollback, a commit point.
std::vector<Passo> passos()
{
    const QString longo = QString(70, QLatin1Char('X'));
    const QString boneco = QString::fromUtf8("Lab \u2603");
    return {
        {Passo::Cidade, "Juiz de Fora", "mg"}, {Passo::Cidade, "JUIZ DE FORA", "MG"},
        {Passo::Cidade, "Contagem", "MG"}, {Passo::Cidade, " contagem ", " mg "}, {Passo::Cidade, "Betim", "MG"},
        {Passo::Cidade, "Sabara", "MG"}, {Passo::Cidade, "São Paulo", "sp"}, {Passo::Cidade, "Ipatinga", "MG"},
        {Passo::Cidade, "Nova Era", "MG"}, {Passo::Cidade, "Nova Lima", "MG"},
        {Passo::Cidade, "BHTE", "MG"}, {Passo::Cidade, "BHTE", "RJ"}, {Passo::Cidade, "bhte", "MG"},
        {Passo::Cidade, "Belo Horizonte", "RJ"}, {Passo::Cidade, "BHTE", "GO"},
        {Passo::Cidade, "Alta Floresta D'Oeste", "RO"}, {Passo::Cidade, longo, "MG"},
        {Passo::Cidade, QString::fromUtf8("Cidade \u2603"), "MG"}, {Passo::Cidade, "", "MG"},
        {Passo::Cidade, "Contagem", "MG"}, {Passo::Cidade, QString::fromUtf8("Cidade \u2665"), "MG"},
        {Passo::Fabricante, "Medley"}, {Passo::Fabricante, "medley"}, {Passo::Fabricante, "EMS"},
        {Passo::Fabricante, "EMS      "}, {Passo::Fabricante, "Eurofarma"}, {Passo::Fabricante, "Ache"},
        {Passo::Fabricante, ""}, {Passo::Fabricante, "Novo Lab"}, {Passo::Fabricante, "Novo Lab"},
        {Passo::Fabricante, QString(40, QLatin1Char('L'))}, {Passo::Fabricante, boneco},
        {Passo::Fabricante, QString::fromUtf8("Lab \u2665")},
        {Passo::Fabricante, "Cristalia"},
        {Passo::ClasFis, "30049099"}, {Passo::ClasFis, "3004.90.99"}, {Passo::ClasFis, " 30049099 "},
        {Passo::ClasFis, "30042000"}, {Passo::ClasFis, "3004909a"}, {Passo::ClasFis, "300490"},
        {Passo::ClasFis, ""}, {Passo::ClasFis, "12345678"}, {Passo::ClasFis, "30049099-10"},
        {Passo::ClasFis, "12345678"},
        // Created, then undone: found again only if created again.
        // (the maker's commit comes first: creating a maker commits what came before it)
        {Passo::Fabricante, "Depois"}, {Passo::Cidade, "Caete", "MG"}, {Passo::ClasFis, "87654321"},
        {Passo::Desfaz}, {Passo::Cidade, "Caete", "MG"}, {Passo::ClasFis, "87654321"},
        {Passo::Fabricante, "Depois"}, {Passo::Confirma}, {Passo::Tabelas},
        // Emptied by a group, then looked up again.
        {Passo::Apaga, "CLASFISC"}, {Passo::ClasFis, "30049099"}, {Passo::ClasFis, "11112222"},
        {Passo::Apaga, "CIDADES"}, {Passo::Cidade, "Contagem", "MG"}, {Passo::Cidade, "BHTE", "MG"},
        {Passo::Apaga, "CADFABR"}, {Passo::Fabricante, "Medley"}, {Passo::Fabricante, ""},
        // A state written out is looked up and filed under its two letters.
        {Passo::Cidade, "Curitiba", "Paraná"}, {Passo::Cidade, "CURITIBA", "PR"},
    };
}

// Counts the searches and maxima of the reference tables that reach the server.
class ContaBuscas : public StatementRecorder {
public:
    void sent(Kind kind, const QByteArray& sql, const QList<QByteArray>&) override
    {
        const QByteArray s = sql.toUpper();
        if (kind == Kind::Open && (s.contains("WHERE") || s.contains("MAX(")) &&
            (s.contains("FROM CIDADES") || s.contains("FROM CADFABR") || s.contains("FROM CLASFISC")))
            ++buscas;
    }
    int buscas = 0;
};

struct Resultado {
    std::vector<QString> respostas;  // "= code" or "! message", one per step
    std::vector<std::vector<QStringList>> tabelas;
    int buscas = 0;
    bool operator==(const Resultado& o) const { return respostas == o.respostas && tabelas == o.tabelas; }
};

std::vector<std::vector<QStringList>> tabelas(TargetFixture& fx)
{
    std::vector<std::vector<QStringList>> t;
    // Every byte of every column, by key (where a freed slot takes a new row depends on when the
    // engine collects garbage, not on what the lookups decide).
    for (const char* nome : {"CIDADES", "CADFABR", "CLASFISC", "CLIENTE", "FORNECE", "PRODUTO", "COMPPROD"})
        t.push_back(fx.rows(QStringLiteral("SELECT * FROM ") + QLatin1String(nome) + QStringLiteral(" ORDER BY 1, 2")));
    return t;
}

QString texto(const std::vector<std::vector<QStringList>>& tabelas)
{
    QStringList linhas;
    for (const auto& t : tabelas)
        for (const QStringList& l : t)
            linhas.append(l.join(QLatin1Char('|')));
    return linhas.join(QLatin1Char('\n'));
}

void preenche(TargetFixture& fx, const Estado& e)
{
    for (const char* l : e.linhas)
        fx.exec(QString::fromUtf8(l));
    fx.tr.commit();  // the run's transaction sees the rows
    fx.tr.start();
}

Resultado consulta(const Estado& e, bool memoria, bool ensaio = false)
{
    TargetFixture fx;
    RecordingMessages mensagens;
    fx.db.referenceCache().setEnabled(memoria);
    fx.db.setSubstituiNoEnsaio(ensaio);
    preenche(fx, e);
    ContaBuscas conta;
    fx.db.setRecorder(&conta);
    Resultado r;
    {
        TConversao c(fx.db);
        for (const Passo& p : passos()) {
            try {
                switch (p.tipo) {
                case Passo::Cidade: r.respostas.push_back("= " + c.FCidade(p.a, p.b)); break;
                case Passo::Fabricante: r.respostas.push_back("= " + c.FFabricante(p.a)); break;
                case Passo::ClasFis: r.respostas.push_back("= " + c.FRetornaCodClasFis(p.a)); break;
                case Passo::Apaga: {
                    TargetQuery q(fx.db);
                    q.setSql("DELETE FROM " + p.a);
                    q.execSql();
                    q.setSql("Commit;");
                    q.execSql();
                    r.respostas.push_back("deleted");
                    break;
                }
                case Passo::Desfaz: c.PCancelaTransacao(fx.tr); r.respostas.push_back("rolled back"); break;
                case Passo::Confirma: c.PConfirmaTransacao(fx.tr); r.respostas.push_back("committed"); break;
                case Passo::Tabelas: r.respostas.push_back(texto(tabelas(fx))); break;
                }
            } catch (const AppError& err) {
                r.respostas.push_back("! " + err.message());
            }
        }
        c.PConfirmaTransacao(fx.tr);
    }
    fx.db.setRecorder(nullptr);
    r.buscas = conta.buscas;
    r.tabelas = tabelas(fx);
    return r;
}

TEST(ReferenceTablesInMemory, EveryLookupDecidesAsTheSearchesWouldWhateverTheTablesHold)
{
    for (const Estado& e : estados()) {
        SCOPED_TRACE(e.descricao);
        const Resultado enviando = consulta(e, false);
        const Resultado memoria = consulta(e, true);
        ASSERT_EQ(memoria.respostas.size(), enviando.respostas.size());
        const std::vector<Passo> ps = passos();
        for (size_t i = 0; i < enviando.respostas.size(); ++i)
            EXPECT_EQ(memoria.respostas[i], enviando.respostas[i])
                << "step " << i << ": " << ps[i].a.toStdString() << " / " << ps[i].b.toStdString();
        EXPECT_EQ(memoria.tabelas, enviando.tabelas) << "the tables, byte for byte and in order of creation";
        // The memory answers: a handful of searches (a name added twice, asked to the engine)
        // instead of one per lookup.
        EXPECT_GT(enviando.buscas, 60);
        EXPECT_LE(memoria.buscas, 3);
    }
}

// The pre-flight check's trial sends a character the target's set cannot hold as "?": two names
// that differ only there are one name to the engine, and so to the memory.
TEST(ReferenceTablesInMemory, TheTrialOnAScratchCopyComparesNamesAsItSendsThem)
{
    for (const Estado& e : {estados()[0], estados()[1]}) {
        SCOPED_TRACE(e.descricao);
        const Resultado enviando = consulta(e, false, true);
        const Resultado memoria = consulta(e, true, true);
        EXPECT_EQ(memoria.respostas, enviando.respostas);
        EXPECT_EQ(memoria.tabelas, enviando.tabelas);
        EXPECT_LE(memoria.buscas, 3);
    }
}

// Checks of the sequence that must hold whatever the path, so that the comparison above compares
// something: on an empty target these are the answers of the lookups.
TEST(ReferenceTablesInMemory, TheSequenceOnAnEmptyTargetGivesTheKnownAnswers)
{
    const Resultado r = consulta(estados()[0], true);
    const std::vector<Passo> ps = passos();
    auto resposta = [&](size_t i) { return r.respostas.at(i).toStdString(); };
    EXPECT_EQ(resposta(0), "= 00001");   // Juiz de Fora
    EXPECT_EQ(resposta(1), "= 00001");   // the same city in capitals
    EXPECT_EQ(resposta(3), "= 00002");   // Contagem with blanks around
    EXPECT_EQ(resposta(10), "= 00009");  // BHTE creates BELO HORIZONTE
    EXPECT_EQ(resposta(11), "= 00009");  // ... found in any state
    EXPECT_EQ(resposta(12), "= 00009");  // ... in lower case too
    EXPECT_EQ(resposta(13), "= 00010");  // BELO HORIZONTE of another state: a city of its own
    EXPECT_EQ(resposta(14), "= 00009");  // ... and BHTE still finds the first
    EXPECT_EQ(r.respostas.at(17).left(2), "! ");  // a character the target cannot hold
    EXPECT_EQ(resposta(18), "= ");  // a blank city names none
    // Created, undone, created again under the same code.
    size_t caete = 0;
    while (caete < ps.size() && ps[caete].a != "Caete")
        ++caete;
    ASSERT_LT(caete + 3, ps.size());
    ASSERT_EQ(ps[caete + 2].tipo, Passo::Desfaz);
    EXPECT_EQ(r.respostas.at(caete), r.respostas.at(caete + 3));
    EXPECT_EQ(resposta(caete + 2), "rolled back");
    // Paraná written out and PR: one city.
    EXPECT_EQ(r.respostas.at(ps.size() - 2), r.respostas.at(ps.size() - 1));
    EXPECT_EQ(r.respostas.back().left(2), "= ");
}

// Whole runs, customers, suppliers, fiscal classes (which empty CLASFISC before the products look
// it up) and products, into targets holding the states above: the same tables or the same failure.
TEST(ReferenceTablesInMemory, WholeRunsLeaveTheSameTargetOrFailWithTheSameMessage)
{
    SourceFixture src;
    src.exec("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO) VALUES "
             "('1', 'Ana', 'Juiz de Fora', 'MG'), ('2', 'Beto', 'BHTE', 'SP'), ('3', 'Caio', 'Betim', 'mg'), "
             "('4', 'Dora', 'São Paulo', 'SP'), ('5', 'Eva', 'Contagem ', 'MG'), ('6', 'Fia', 'Nova Era', 'MG')");
    src.exec("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA, CIDADE, ESTADO) VALUES "
             "(1, 'F1', 'Betim', 'MG'), (2, 'F2', 'Sabara', 'MG'), (3, 'F3', 'Ouro Branco', 'MG')");
    src.exec("INSERT INTO TB_CODIGO_NCM (CONTROLE, NCM) VALUES (1, '3004.90.99'), (2, '30042000')");
    src.exec("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, FABRICANTE, CODNCM) VALUES "
             "(1, 'P1', 'Medley', '30049099'), (2, 'P2', 'Eurofarma', '30042000'), (3, 'P3', '', '12345678'), "
             "(4, 'P4', 'Ache', '3004.90.99'), (5, 'P5', 'Novo Lab', '12345678'), (6, 'P6', 'Medley', '')");
    for (const Estado& e : estados()) {
        SCOPED_TRACE(e.descricao);
        std::vector<QString> mensagens[2];
        Resultado r[2];
        for (const bool memoria : {false, true}) {
            TargetFixture fx;
            RecordingMessages m;
            RecordingLabel label;
            RecordingGauge barra;
            fx.db.referenceCache().setEnabled(memoria);
            preenche(fx, e);
            ListaParametros params;
            for (const char* g : {"CLIENTES=S", "FORNECEDORES=S", "CLASSIFICACAOFISCAL=S", "PRODUTOS=S"})
                params.add(g);
            SourceConnection origem(src.settings());
            TClassesConversaoController controller;
            controller.FEfetuaConversao(params, origem, fx.db, fx.tr, barra, label);
            for (const RecordedMessage& msg : m.list)
                mensagens[memoria].push_back(msg.kind + ": " + msg.text);
            r[memoria].tabelas = tabelas(fx);
        }
        EXPECT_EQ(mensagens[1], mensagens[0]);
        EXPECT_EQ(r[1].tabelas, r[0].tabelas);
        // The comparison compares runs that went through, and runs that failed on a lookup.
        ASSERT_EQ(mensagens[1].size(), 1u);
        const QString estado = QString::fromUtf8(e.descricao);
        if (estado == "empty" || estado == "a name held twice under two codes") {
            EXPECT_EQ(mensagens[1][0], "information: Conversão concluída com sucesso!");
        }
        if (estado == "a greatest code that is not a number") {
            EXPECT_TRUE(mensagens[1][0].startsWith("error: Ocorreu um erro durante a conversão!"))
                << mensagens[1][0].toStdString();
        }
    }
}

}  // namespace
