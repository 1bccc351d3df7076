// The reference rows a run would create, against a target whose CIDADES holds every municipality
// as an ERP ships it: the existing row each spelling most likely means, the map of decisions the
// check writes, a run that takes the map and creates none of the proposed rows, and the maps a
// run refuses before it writes anything.
#include "Saida.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "app/batch/ExecucaoLote.h"
#include "app/batch/OpcoesLote.h"
#include "app/verificacao/MapaReferencias.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "db/TargetQuery.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {
using Regra = PropostasReferencia::Regra;

// Each test starts from a target whose CIDADES holds every municipality from the bench CSV,
// CADFABR holds four makers and CLASFISC holds one fiscal class. The source is empty until the
// test fills it, and the map path names a file that does not exist yet.
class MapaReferenciasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every municipality, upper-cased, coded in the order of their IBGE codes.
        QFile f(QStringLiteral(OSTREVO_SOURCE_DIR "/bench/dados/municipios.csv"));
        // The CSV ships with the sources, so a failed open stops the test instead of running it
        // against an empty CIDADES.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Drops the header line so it is not inserted as a city.
        f.readLine();
        TargetTransaction tr(&t.db);
        tr.start();
        TargetQuery q(t.db, tr);
        q.setSql(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES (:C, :N, :E)"));
        int n = 0;
        while (!f.atEnd()) {
            const QStringList c = QString::fromUtf8(f.readLine()).trimmed().split(QLatin1Char(';'));
            // A line without exactly three fields is skipped before n is incremented, so the codes
            // stay contiguous: the k-th inserted city always gets code k.
            if (c.size() != 3)
                continue;
            // Column 2 is the name and column 1 the state; the name is upper-cased here, so names
            // given to codigo() must be spelled in upper case with their accents, as "SÃO PAULO".
            const QString nome = c[2].toUpper();
            // Five digits with leading zeros: the first city gets "00001" and the 120th gets
            // "00120".
            const QString codigo = QString::number(++n).rightJustified(5, QLatin1Char('0'));
            q.setParamText(QStringLiteral("C"), codigo);
            q.setParamText(QStringLiteral("N"), nome);
            q.setParamText(QStringLiteral("E"), c[1]);
            q.execSql();
            // The key is the upper-cased name, a slash and the state, so codigo("SÃO PAULO", "SP")
            // finds the row inserted for that name and state.
            codigos.insert(nome + QLatin1Char('/') + c[1], codigo);
        }
        // The count of seeded cities: later checks compare CIDADES against it, and any city a run
        // creates must have a code above it.
        municipios = n;
        int k = 0;
        // The makers get 00001 to 00004 in this order, so a new maker created by a run comes next
        // as 00005, as the second test expects.
        for (const char* fabricante : {"ACHÉ LABORATÓRIOS S.A.", "EUROFARMA LABORATORIOS S/A",
                                       "CIMED IND DE MEDICAMENTOS LTDA", "EMS"}) {
            q.setSql(QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES (:C, :D)"));
            q.setParamText(QStringLiteral("C"), QString::number(++k).rightJustified(5, QLatin1Char('0')));
            q.setParamText(QStringLiteral("D"), QString::fromUtf8(fabricante));
            q.execSql();
        }
        // The only fiscal class has code '0001'; the second test writes "1" into the map and
        // expects '0001' back on the product.
        q.setSql(QStringLiteral("INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM, CODNBM, CODNATRECEITA) "
                                "VALUES ('0001', '30049069', '30049069', '999')"));
        q.execSql();
        tr.commit();
        // Both the seeding transaction and the fixture's own one are committed and the target is
        // disconnected before any run; the tests reconnect with t.db.connect() only to read
        // results.
        t.tr.commit();
        t.db.disconnect();
        opcoes.destino = t.path();
        opcoes.origem = s.settings();
        // The third test sets this back to false so that a copy, if one were made, would show up
        // beside the target.
        opcoes.semCopia = true;
        mapa = dir.filePath(QStringLiteral("mapa.csv"));
    }

    // Returns an empty string for a name and state that were not seeded, which would then fail any
    // comparison with a real code.
    QString codigo(const char* nome, const char* uf) const
    {
        return codigos.value(QString::fromUtf8(nome) + QLatin1Char('/') + QLatin1String(uf));
    }

    // Takes the options by value, so the fixture's opcoes stay as set. The result is the runner's
    // exit status: 0 for a run that commits, 2 for a refused map in the third test.
    int roda(OpcoesLote o, Saida& saida)
    {
        ExecucaoLote lote(o);
        return lote.executar(saida.f, false);
    }

    // Parsed from a placeholder destination; SetUp replaces destino, origem and semCopia before
    // any test uses it.
    OpcoesLote opcoes = OpcoesLote::ler({QStringLiteral("--destino"), QStringLiteral("x")});
    SourceFixture s;
    TargetFixture t;
    QTemporaryDir dir;
    QString mapa;
    // Filled only by SetUp and read only through codigo().
    QHash<QString, QString> codigos;  // "NOME/UF" -> code
    int municipios = 0;
};

// Returns an empty string when the file cannot be opened, so a missing map or summary shows up as
// a failed contains() check.
QString texto(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

TEST_F(MapaReferenciasTest, EachSpellingGetsTheRowItMeansAndARunWithTheMapCreatesNoneOfThem)
{
    struct Caso {
        const char* controle;
        const char* cidade;
        const char* estado;
        Regra regra;
        // When no name is proposed, uf is also nullptr and the case expects decision "criar".
        const char* nome;  // the proposal; nullptr: none chosen
        const char* uf;
        // Case 27 has two candidates and no proposal: with more than one candidate, none is
        // chosen.
        size_t candidatas;
    };
    const std::vector<Caso> casos = {
        {"1", "Sao Paulo", "SP", Regra::Igual, "SÃO PAULO", "SP", 1},
        {"2", "SAO PAULO", "", Regra::Igual, "SÃO PAULO", "SP", 1},  // no state: every state is looked at
        {"3", "Campinas (SP)", "", Regra::EstadoNoNome, "CAMPINAS", "SP", 1},
        {"4", "GOIANIA, GO", "GO", Regra::EstadoNoNome, "GOIÂNIA", "GO", 1},
        {"5", "CURITIBA/PR", "PR", Regra::EstadoNoNome, "CURITIBA", "PR", 1},
        {"6", "SANTOS - SP", "SP", Regra::EstadoNoNome, "SANTOS", "SP", 1},
        {"7", "RIBEIRAO PRETO SP", "SP", Regra::EstadoNoNome, "RIBEIRÃO PRETO", "SP", 1},
        {"8", "S. BERNARDO DO CAMPO", "SP", Regra::Abreviatura, "SÃO BERNARDO DO CAMPO", "SP", 1},
        {"9", "STO ANDRE", "SP", Regra::Abreviatura, "SANTO ANDRÉ", "SP", 1},
        {"10", "STA BARBARA D OESTE", "SP", Regra::Abreviatura, "SANTA BÁRBARA D'OESTE", "SP", 1},
        {"11", "S.J. DOS CAMPOS", "SP", Regra::Abreviatura, "SÃO JOSÉ DOS CAMPOS", "SP", 1},
        {"12", "N. S. DO SOCORRO", "SE", Regra::Abreviatura, "NOSSA SENHORA DO SOCORRO", "SE", 1},
        {"13", "PTO ALEGRE", "RS", Regra::Abreviatura, "PORTO ALEGRE", "RS", 1},
        {"14", "S J DO RIO PRETO - SP", "SP", Regra::Abreviatura, "SÃO JOSÉ DO RIO PRETO", "SP", 1},
        {"15", "ITAPAJE", "CE", Regra::Variante, "ITAPAGÉ", "CE", 1},            // G/J
        {"16", "MOGI MIRIM", "SP", Regra::Variante, "MOJI MIRIM", "SP", 1},     // G/J
        {"17", "PARATI", "RJ", Regra::Variante, "PARATY", "RJ", 1},             // I/Y
        {"18", "SOUZA", "PB", Regra::Variante, "SOUSA", "PB", 1},               // Z/S
        {"19", "FOZ DO IGUASSU", "PR", Regra::Variante, "FOZ DO IGUAÇU", "PR", 1},  // SS/Ç
        {"20", "TEOBROMA", "RO", Regra::Variante, "THEOBROMA", "RO", 1},       // TH/T
        {"21", "PHILADELPHIA", "TO", Regra::Variante, "FILADÉLFIA", "TO", 1},  // PH/F
        {"22", "SOROCCABA", "SP", Regra::Variante, "SOROCABA", "SP", 1},       // doubled letters
        {"23", "PORTO ALEGRA", "RS", Regra::Digitacao, "PORTO ALEGRE", "RS", 1},
        {"24", "CAMPINSA", "SP", Regra::Digitacao, "CAMPINAS", "SP", 1},      // two letters swapped
        {"25", "RIBEIRAO PERTO", "SP", Regra::Digitacao, "RIBEIRÃO PRETO", "SP", 1},
        {"26", "BELO HORIZONTE", "RJ", Regra::OutroEstado, "BELO HORIZONTE", "MG", 1},
        {"27", "EMBU", "SP", Regra::InicioDoNome, nullptr, nullptr, 2},  // EMBU DAS ARTES, EMBU-GUAÇU
        {"28", "XPTOLANDIA", "SP", Regra::Nenhuma, nullptr, nullptr, 0},
        {"29", "CIDADE QUE NAO HA", "MG", Regra::Nenhuma, nullptr, nullptr, 0},
        {"30", "S. JOSE", "SC", Regra::Abreviatura, "SÃO JOSÉ", "SC", 1},
        {"31", "SAO PAULO", "SP", Regra::Igual, "SÃO PAULO", "SP", 1},  // another row of case 1's spelling
    };
    // The controle becomes the customer's code in the target, padded to eight digits further down.
    for (const Caso& c : casos)
        s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO) VALUES ('%1', 'Cliente %1', '%2', '%3')")
                   .arg(QLatin1String(c.controle), QString::fromUtf8(c.cidade), QLatin1String(c.estado)));
    // A supplier of the same spelling as customer 26 shares its line.
    s.exec(QStringLiteral("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA, CIDADE, ESTADO) VALUES (1, 'Fornecedor', 'BELO HORIZONTE', 'RJ')"));
    opcoes.grupos = {QStringLiteral("CLIENTES"), QStringLiteral("FORNECEDORES")};
    // The check writes the map to this path and the later run reads it from the same path.
    opcoes.mapaReferencias = mapa;

    Saida out;
    VerificacaoPrevia v(opcoes.verificacao());
    // Exit status 0 means the check found nothing that stops a run.
    EXPECT_EQ(v.executar(out.f), 0) << out.texto().toStdString();
    SCOPED_TRACE(out.texto().toStdString());

    // The table of spellings and what each one gets.
    for (const Caso& c : casos) {
        // Case 31 has the same spelling and state as case 1, so it shares that reference and has
        // none under its own controle.
        if (QLatin1String(c.controle) == QLatin1String("31"))
            continue;  // no row of its own: case 1 created it
        SCOPED_TRACE(std::string(c.controle) + " " + c.cidade);
        const ReferenciasNovas::Nova* n = nullptr;
        // Each city reference is found by the controle of its customer; if several matched, the
        // last one would win.
        for (const auto& r : v.referencias())
            if (r.tabela == QLatin1String("CIDADES") && r.controle == QLatin1String(c.controle))
                n = &r;
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(static_cast<int>(n->regra), static_cast<int>(c.regra)) << n->motivo.toStdString();
        EXPECT_EQ(n->candidatas.size(), c.candidatas) << n->motivo.toStdString();
        if (c.nome) {
            ASSERT_NE(n->proposta(), nullptr);
            EXPECT_EQ(n->proposta()->nome, QString::fromUtf8(c.nome));
            EXPECT_EQ(n->proposta()->estado, QLatin1String(c.uf));
            EXPECT_EQ(n->proposta()->codigo, codigo(c.nome, c.uf));
            // A proposal makes the decision "usar"; with none, as in cases 27 to 29, it is
            // "criar".
            EXPECT_EQ(n->decisao(), QStringLiteral("usar"));
        } else {
            EXPECT_EQ(n->proposta(), nullptr);
            EXPECT_EQ(n->decisao(), QStringLiteral("criar"));
        }
    }

    // The map: its header, one line per reference, the reasons in words.
    QFile arquivo(mapa);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The raw bytes are checked so that the UTF-8 byte order mark and the CRLF line end are part
    // of the assertion.
    EXPECT_TRUE(arquivo.readAll().startsWith("\xEF\xBB\xBFtabela,grafia,uf,linhas,codigo,nome,decisao,motivo\r\n"));
    const QString csv = texto(mapa);
    const QStringList linhas = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    // One line per reference plus the header.
    EXPECT_EQ(linhas.size(), static_cast<int>(v.referencias().size()) + 1);
    // Cases 1 and 31 share this line, hence 2 rows. The reason is quoted because it contains
    // commas.
    EXPECT_TRUE(linhas.contains(QStringLiteral("CIDADES,SAO PAULO,SP,2,%1,SÃO PAULO,usar,\"o mesmo nome, sem acentos, espaços e pontuação\"")
                                    .arg(codigo("SÃO PAULO", "SP"))))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("CIDADES,BELO HORIZONTE,RJ,2,%1,BELO HORIZONTE,usar,\"existe em MG, não em RJ\"")
                                 .arg(codigo("BELO HORIZONTE", "MG"))));
    // With no choice, the code and name fields are empty, and the reason lists each candidate with
    // its state and code.
    EXPECT_TRUE(csv.contains(QStringLiteral("CIDADES,EMBU,SP,1,,,criar,\"candidatas, nenhuma escolhida: o começo do nome: "
                                            "'EMBU DAS ARTES' (SP), código %1; 'EMBU-GUAÇU' (SP), código %2\"")
                                 .arg(codigo("EMBU DAS ARTES", "SP"), codigo("EMBU-GUAÇU", "SP"))));
    EXPECT_TRUE(csv.contains(QStringLiteral("CIDADES,XPTOLANDIA,SP,1,,,criar,nenhuma linha parecida no destino")));
    // The notices of the terminal and the report say so too.
    for (const auto& n : v.referencias())
        if (n.controle == QLatin1String("23"))
            EXPECT_TRUE(n.problema.endsWith(QStringLiteral("; parecida com a cidade que já existe 'PORTO ALEGRE' (RS), código %1 "
                                                           "(erro de digitação (1 letra))")
                                                .arg(codigo("PORTO ALEGRE", "RS"))))
                << n.problema.toStdString();

    // The run with the map as the check wrote it: no new row for a proposed spelling, each
    // customer on the row meant, and a city of another state brings its state along.
    Saida saida;
    opcoes.resumoJson = dir.filePath(QStringLiteral("resumo.json"));
    ASSERT_EQ(roda(opcoes, saida), 0) << saida.texto().toStdString();
    t.db.connect();
    // Only the three spellings without a proposal create rows: EMBU, XPTOLANDIA and CIDADE QUE NAO
    // HA.
    EXPECT_EQ(t.count(QStringLiteral("CIDADES")), municipios + 3);  // EMBU and the two unknown names
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.controle);
        // For example, customer "7" is looked up as "00000007".
        const QString cliente = QString::fromLatin1(c.controle).rightJustified(8, QLatin1Char('0'));
        const std::vector<QStringList> r =
            t.rows(QStringLiteral("SELECT C.CODCIDADE, D.CIDADE, C.ESTADO FROM CLIENTE C JOIN CIDADES D ON D.CODCIDADE = C.CODCIDADE "
                                  "WHERE C.CODCLIENTE = '%1'").arg(cliente));
        ASSERT_EQ(r.size(), 1u);
        if (c.nome) {
            EXPECT_EQ(r[0][0], codigo(c.nome, c.uf));
            // Checked only for cases with a state. Case 26 also shows the state moving with the
            // city: RJ in the source becomes MG.
            if (*c.estado)
                EXPECT_EQ(r[0][2].trimmed(), QLatin1String(c.uf));
        } else {
            // A created city keeps the source spelling upper-cased, so "Xptolandia" would be
            // stored as "XPTOLANDIA".
            EXPECT_EQ(r[0][1].trimmed(), QString::fromUtf8(c.cidade).toUpper());
            EXPECT_GT(r[0][0].toInt(), municipios);
        }
    }
    const std::vector<QStringList> fornecedor = t.rows(QStringLiteral("SELECT CODCIDADE, ESTADO FROM FORNECE"));
    ASSERT_EQ(fornecedor.size(), 1u);
    EXPECT_EQ(fornecedor[0][0], codigo("BELO HORIZONTE", "MG"));
    EXPECT_EQ(fornecedor[0][1].trimmed(), QStringLiteral("MG"));
    EXPECT_TRUE(saida.texto().contains(QStringLiteral("referências criadas nesta execução: cidades 3,")));
    // The count is of map lines, not of rows: 31 customers make 30 spellings (cases 1 and 31 share
    // one), and 30 minus the 3 to create leaves 27. The supplier shares case 26's line and adds
    // none.
    EXPECT_TRUE(saida.texto().contains(QStringLiteral("referências resolvidas pelo mapa: cidades 27, fabricantes 0")))
        << saida.texto().toStdString();
    // The JSON summary carries the same count under referenciasDoMapa, checked here with its
    // indentation.
    EXPECT_TRUE(texto(opcoes.resumoJson).contains(QStringLiteral("\"referenciasDoMapa\": {\n        \"cidades\": 27,")))
        << texto(opcoes.resumoJson).toStdString();
}

TEST_F(MapaReferenciasTest, MakersAndFiscalClassesGoWhereTheMapSends)
{
    s.exec(QStringLiteral("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, GRUPO, FABRICANTE, CODNCM) VALUES "
                          "(1, 'A', '1', 'Ache Labs', '3004.90.99'), (2, 'B', '1', 'EUROFARMA LAB. LTDA', ''), "
                          "(3, 'C', '1', 'Cimed Medicamentos', ''), (4, 'D', '1', 'EUROFRAMA', ''), "
                          "(5, 'E', '1', 'Fabricante Novo', ''), (6, 'F', '1', 'Ache Labs', '')"));
    opcoes.grupos = {QStringLiteral("PRODUTOS")};
    opcoes.mapaReferencias = mapa;
    Saida out;
    VerificacaoPrevia v(opcoes.verificacao());
    EXPECT_EQ(v.executar(out.f), 0) << out.texto().toStdString();
    SCOPED_TRACE(out.texto().toStdString());

    struct Esperado {
        const char* grafia;
        const char* codigo;  // nullptr: none proposed
        qint64 linhas;
    };
    // "Ache Labs" has 2 rows (products 1 and 6). The misspelt "EUROFRAMA" is sent to the same
    // maker as "EUROFARMA LAB. LTDA".
    for (const Esperado& e : std::vector<Esperado>{{"Ache Labs", "00001", 2},
                                                   {"EUROFARMA LAB. LTDA", "00002", 1},
                                                   {"Cimed Medicamentos", "00003", 1},
                                                   {"EUROFRAMA", "00002", 1},
                                                   {"Fabricante Novo", nullptr, 1}}) {
        SCOPED_TRACE(e.grafia);
        const ReferenciasNovas::Nova* n = nullptr;
        for (const auto& r : v.referencias())
            if (r.tabela == QLatin1String("CADFABR") && r.grafia == QString::fromUtf8(e.grafia))
                n = &r;
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->linhas, e.linhas);
        if (e.codigo) {
            ASSERT_NE(n->proposta(), nullptr) << n->motivo.toStdString();
            EXPECT_EQ(n->proposta()->codigo, QLatin1String(e.codigo));
        } else {
            EXPECT_EQ(n->proposta(), nullptr) << n->motivo.toStdString();
        }
    }
    // A new fiscal class has no proposal; the operator writes one in (a spreadsheet left the
    // code without its leading zeros: it is taken back whole).
    QString csv = texto(mapa);
    // Only product 1 has an NCM; its spelling in the map is the source value without its dots.
    const QString criar = QStringLiteral("CLASFISC,30049099,,1,,,criar,nenhuma linha parecida no destino");
    ASSERT_TRUE(csv.contains(criar)) << csv.toStdString();
    // The operator turns the line into "usar" with code "1", the code stripped of its leading
    // zeros.
    csv.replace(criar, QStringLiteral("CLASFISC,30049099,,1,1,,usar,escolhida pelo operador"));
    QFile f(mapa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(csv.toUtf8());
    f.close();

    Saida saida;
    // This run reads the edited map, not the one the check wrote.
    ASSERT_EQ(roda(opcoes, saida), 0) << saida.texto().toStdString();
    t.db.connect();
    // Only "Fabricante Novo" is created, so it gets the next code, 00005.
    EXPECT_EQ(t.count(QStringLiteral("CADFABR")), 5);  // "Fabricante Novo" alone
    EXPECT_EQ(t.count(QStringLiteral("CLASFISC")), 1);
    const std::vector<QStringList> r = t.rows(QStringLiteral("SELECT CODFABRIC, CODCLASFIS FROM PRODUTO ORDER BY CODPROD"));
    ASSERT_EQ(r.size(), 6u);
    // In product order: 1 and 6 share Ache's row, and 2 and 4 share Eurofarma's.
    const std::vector<const char*> fabricantes = {"00001", "00002", "00003", "00002", "00005", "00001"};
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i][0], QLatin1String(fabricantes[i])) << i;
    // Product 1's code "1" from the map comes back as the existing '0001'.
    EXPECT_EQ(r[0][1], QStringLiteral("0001"));
    // Four maker lines and one fiscal class line were used; no city lines came into play.
    EXPECT_TRUE(saida.texto().contains(QStringLiteral("referências resolvidas pelo mapa: cidades 0, fabricantes 4, "
                                                      "classificações fiscais 1")))
        << saida.texto().toStdString();
}

TEST_F(MapaReferenciasTest, AMapTheProgramCannotTakeWholeIsRefusedBeforeAnythingIsWritten)
{
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO) VALUES ('1', 'Cliente', 'STO ANDRE', 'SP')"));
    opcoes.grupos = {QStringLiteral("CLIENTES")};
    opcoes.mapaReferencias = mapa;
    // With copies allowed, a refused map must still leave no file beside the target.
    opcoes.semCopia = false;
    const QString cabecalho = QStringLiteral("tabela,grafia,uf,linhas,codigo,nome,decisao,motivo\r\n");
    // A line the run accepts, used to build the cases; each case breaks exactly one rule, and each
    // message names the line number it was found on.
    const QString boa = QStringLiteral("CIDADES,STO ANDRE,SP,1,%1,SANTO ANDRÉ,usar,abreviatura\r\n").arg(codigo("SANTO ANDRÉ", "SP"));
    struct Caso {
        const char* nome;
        QString conteudo;
        const char* esperado;
    };
    // "twice" repeats a spelling and state, and "code" points at a code that no seeded city has.
    const std::vector<Caso> casos = {
        {"header", QStringLiteral("tabela,grafia,estado,linhas,codigo,nome,decisao,motivo\r\n") + boa,
         "linha 1: cabeçalho desconhecido"},
        {"decision", cabecalho + QStringLiteral("CIDADES,STO ANDRE,SP,1,%1,SANTO ANDRÉ,talvez,\r\n").arg(codigo("SANTO ANDRÉ", "SP")),
         "linha 2: decisão desconhecida 'talvez'; use usar ou criar"},
        {"code", cabecalho + QStringLiteral("CIDADES,STO ANDRE,SP,1,99999,,usar,\r\n"),
         "linha 2: o destino não tem a cidade de código '99999' (CIDADES.CODCIDADE)"},
        {"twice", cabecalho + boa + QStringLiteral("CIDADES,STO ANDRE,SP,1,,,criar,\r\n"),
         "linha 3: a grafia 'STO ANDRE' (SP) já tem uma linha (linha 2)"},
        {"table", cabecalho + QStringLiteral("CIDADE,STO ANDRE,SP,1,,,criar,\r\n"), "linha 2: tabela desconhecida 'CIDADE'"},
        {"no code", cabecalho + QStringLiteral("CIDADES,STO ANDRE,SP,1,,,usar,\r\n"), "linha 2: 'usar' sem código"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QFile f(mapa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.conteudo.toUtf8());
        f.close();
        Saida saida;
        // Exit status 2 is expected for every refused map, and the error message starts with the
        // map's path.
        const QString erros = comErrosCapturados([&] { EXPECT_EQ(roda(opcoes, saida), 2); });
        EXPECT_TRUE(erros.contains(QStringLiteral("Mapa de referências %1, ").arg(mapa) + QString::fromUtf8(c.esperado)))
            << erros.toStdString();
        // Nothing written: no copy, no marker, the target as it was.
        EXPECT_EQ(QDir(QFileInfo(t.path()).absolutePath()).entryList(QDir::Files).size(), 1);
        t.db.connect();
        // The target still holds only the seeded cities and no customers.
        EXPECT_EQ(t.count(QStringLiteral("CIDADES")), municipios);
        EXPECT_EQ(t.count(QStringLiteral("CLIENTE")), 0);
        // Left disconnected again, as SetUp left it, before the next case's run.
        t.db.disconnect();
    }
}
