// The source database layer against the sandbox MariaDB server.
#include "SourceFixture.h"
#include "common/AppError.h"
#include "db/SourceConnection.h"
#include "db/SourceQuery.h"
#include <gtest/gtest.h>

namespace {
// Each test gets its own SourceFixture and a SourceConnection that only copies the fixture's
// settings. Nothing connects here, so the first test can check that the connection is made lazily
// by the first open.
class SourceDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The columns cover each kind the reader converts: a short text, a three-decimal number, a
        // date, a date with time, a long text and a one-letter flag.
        s.exec(QStringLiteral("CREATE TABLE T_ORIGEM (ID INT PRIMARY KEY, NOME VARCHAR(60), VALOR DECIMAL(12,3), "
                              "DATA DATE, QUANDO DATETIME, TEXTO TEXT, ATIVO CHAR(1))"));
        // The four rows are picked for their edge cases. Row 2 has a doubled quote (read back as
        // O'Brien) and NULL dates. Row 3 has NULL name and value and an empty TEXTO. ATIVO is 'S'
        // on rows 1 and 3, and VALOR > 0 holds on rows 1 and 4, so both filters below count 2.
        s.exec(QStringLiteral("INSERT INTO T_ORIGEM VALUES "
                              "(1, 'Conversão Açaí', 12.5, '2012-03-15', '2012-03-15 10:20:30', 'x', 'S'),"
                              "(2, 'O''Brien', -0.001, NULL, NULL, NULL, 'N'),"
                              "(3, NULL, NULL, '1999-12-31', NULL, '', 'S'),"
                              "(4, 'quatro', 1000000, '2000-01-01', NULL, 'y', 'N')"));
        conn.settings() = s.settings();
    }
    SourceFixture s;
    SourceConnection conn;
};
}  // namespace

TEST_F(SourceDb, ConnectsOnFirstOpenAndStreamsRowsForward)
{
    // The connection has not been opened yet: the SourceConnection only holds settings until a
    // query needs it.
    EXPECT_FALSE(conn.connected());
    SourceQuery q(conn);
    q.setSql(QStringLiteral("SELECT ID, NOME, VALOR, DATA, QUANDO, TEXTO FROM T_ORIGEM ORDER BY ID"));
    // Opening the first query is what connects the SourceConnection.
    q.open();
    EXPECT_TRUE(conn.connected());
    // The row count is known right after open, before any row is walked.
    EXPECT_EQ(q.recordCount(), 4);
    QStringList names;
    while (!q.eof()) {
        // Field lookup ignores case, so "nome" finds NOME. Row 3's NULL name arrives here as an
        // empty QString.
        names.append(q.fieldText(QStringLiteral("nome")));
        q.next();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Conversão Açaí"), QStringLiteral("O'Brien"), QString(),
                                  QStringLiteral("quatro")}));
    // Stepping past the last row does not raise.
    EXPECT_NO_THROW(q.next());
    // The connection stays open for the next query.
    q.close();
    // Reopening after close runs the statement again on the still-open connection and starts from
    // the first row, ID 1.
    q.open();
    EXPECT_EQ(q.fieldInteger(QStringLiteral("ID")), 1);
}

TEST_F(SourceDb, FieldsReadAsTextNumberAndDateWithNullDefaults)
{
    SourceQuery q(conn);
    q.setSql(QStringLiteral("SELECT ID, NOME, VALOR, DATA, QUANDO, TEXTO FROM T_ORIGEM ORDER BY ID"));
    q.open();
    EXPECT_DOUBLE_EQ(q.fieldFloat(QStringLiteral("VALOR")), 12.5);
    // As text, a decimal uses a comma and drops trailing zeros. The DECIMAL(12,3) value 12.500
    // reads "12,5".
    EXPECT_EQ(q.fieldText(QStringLiteral("VALOR")), QStringLiteral("12,5"));
    EXPECT_EQ(q.fieldDateTime(QStringLiteral("DATA")).date(), QDate(2012, 3, 15));
    EXPECT_EQ(q.fieldDateTime(QStringLiteral("QUANDO")).time(), QTime(10, 20, 30));
    q.next();
    EXPECT_DOUBLE_EQ(q.fieldFloat(QStringLiteral("VALOR")), -0.001);
    EXPECT_TRUE(q.fieldIsNull(QStringLiteral("DATA")));
    // A NULL date reads as 30/12/1899, the value used for "no date" throughout.
    EXPECT_EQ(q.fieldDateTime(QStringLiteral("DATA")).date(), QDate(1899, 12, 30));
    EXPECT_EQ(q.fieldText(QStringLiteral("TEXTO")), QString());
    q.next();
    // Row 3: a NULL number reads 0.0 and a NULL text reads empty.
    EXPECT_EQ(q.fieldFloat(QStringLiteral("VALOR")), 0.0);
    EXPECT_EQ(q.fieldText(QStringLiteral("NOME")), QString());
    // An unknown field name raises AppError rather than returning a default.
    EXPECT_THROW(q.field(QStringLiteral("NAOHA")), AppError);
}

// Zero dates as old systems keep them, in DATE, DATETIME and DATETIME with fractions of a
// second: each reads as no date (30/12/1899), as NULL does; a real date keeps its time.
TEST_F(SourceDb, ZeroDatesOfEveryDateColumnKindReadAsNoDate)
{
    // An empty sql_mode drops the server's strict date checks, so the zero dates and zero months
    // below are stored instead of refused.
    s.exec(QStringLiteral("SET SESSION sql_mode = ''"));
    s.exec(QStringLiteral("CREATE TABLE T_ZERO (ID INT, D DATE, DT DATETIME, DT6 DATETIME(6))"));
    // Row 1 is all zero dates. Row 2 has a year with a zero month and day in D and DT, and a real
    // date with a quarter second in DT6.
    s.exec(QStringLiteral("INSERT INTO T_ZERO VALUES "
                          "(1, '0000-00-00', '0000-00-00 00:00:00', '0000-00-00 00:00:00.000000'), "
                          "(2, '1975-00-00', '1975-00-00 00:00:00', '2012-03-15 10:20:30.250000')"));
    SourceQuery q(conn);
    q.setSql(QStringLiteral("SELECT ID, D, DT, DT6 FROM T_ZERO ORDER BY ID"));
    q.open();
    const QDate nenhuma(1899, 12, 30);
    for (const char* campo : {"D", "DT", "DT6"}) {
        SCOPED_TRACE(campo);
        EXPECT_EQ(q.fieldDateTime(QLatin1String(campo)).date(), nenhuma);
    }
    q.next();
    // A year with month and day zero also counts as no date.
    EXPECT_EQ(q.fieldDateTime(QStringLiteral("D")).date(), nenhuma);
    EXPECT_EQ(q.fieldDateTime(QStringLiteral("DT")).date(), nenhuma);
    // The real DATETIME(6) value comes back in UTC with its .25 second dropped, so it equals
    // 10:20:30 exactly.
    EXPECT_EQ(q.fieldDateTime(QStringLiteral("DT6")), QDateTime(QDate(2012, 3, 15), QTime(10, 20, 30), Qt::UTC));
}

TEST_F(SourceDb, RowCountKeepsTheWherePartAndDropsOrderBy)
{
    // Each case pairs a select with the number of rows it yields. The count query built from it
    // must agree.
    struct Case {
        const char* select;
        int count;
    } cases[] = {
        {"SELECT ID FROM T_ORIGEM", 4},
        {"SELECT ID FROM T_ORIGEM WHERE ATIVO = 'S' ORDER BY ID DESC", 2},
        {"select id\nfrom T_ORIGEM\nwhere VALOR > 0\norder by NOME", 2},
        {"SELECT ID FROM T_ORIGEM WHERE NOME LIKE '%order by%'", 0},
    };
    for (const Case& c : cases) {
        SourceQuery q(conn);
        q.setSql(QString::fromUtf8(c.select));
        q.open();
        // recordCount is checked against the rows actually walked. A count query that lost its
        // WHERE, or cut it at a quoted "order by", would disagree.
        EXPECT_EQ(q.recordCount(), c.count) << c.select;
        int rows = 0;
        for (; !q.eof(); q.next())
            ++rows;
        EXPECT_EQ(rows, c.count) << c.select;
    }
}

TEST(SourceCount, RefusedForDistinctAndParameters)
{
    // countStatement throws AppError for a DISTINCT select and for one with a :P parameter.
    EXPECT_THROW(SourceQuery::countStatement(QStringLiteral("select distinct NOME from T")), AppError);
    EXPECT_THROW(SourceQuery::countStatement(QStringLiteral("select NOME from T where A = :P")), AppError);
    // The column list becomes count(*), the keywords are lowercased and the trailing space is
    // trimmed.
    EXPECT_EQ(SourceQuery::countStatement(QStringLiteral("SELECT A, B FROM TBCLIENTES ")),
              QStringLiteral("select count(*) from TBCLIENTES"));
}

TEST_F(SourceDb, ServerErrorMessageReachesTheException)
{
    SourceQuery q(conn);
    q.setSql(QStringLiteral("SELECT NADA FROM TABELA_AUSENTE"));
    try {
        q.open();
        FAIL();
    } catch (const AppError& e) {
        // The server's own message, which names the missing table, is carried into the exception
        // text.
        EXPECT_TRUE(e.message().contains(QStringLiteral("TABELA_AUSENTE"))) << e.message().toStdString();
    }
}

TEST(SourceConnectionErrors, UnreachableServerAndWrongDatabaseAreClearErrors)
{
    SourceConnection conn;
    // A socket path that does not exist, with a two-second timeout, makes the connection fail
    // quickly.
    conn.settings().socket = QStringLiteral("/nonexistent/mysqld.sock");
    conn.settings().connectTimeout = 2;
    SourceQuery q(conn);
    q.setSql(QStringLiteral("SELECT 1 FROM DUAL"));
    try {
        q.open();
        FAIL();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << e.message().toStdString();
    }
    // A failed connect leaves the connection marked as not connected.
    EXPECT_FALSE(conn.connected());
    SourceConnection other;
    other.settings().socket = SourceFixture::socket();
    other.settings().database = QStringLiteral("banco_que_nao_existe");
    // A reachable server with a database that does not exist also raises.
    EXPECT_THROW(other.connect(), AppError);
}

// Letters typed with their accents apart (decomposed) read as the letters they are, before any
// rule sees them; each such text is named with what the server sent.
TEST_F(SourceDb, DecomposedTextsReadComposedAndAreNamed)
{
    // enviado is the text written to the server, lido is what fieldText must return, and composto
    // says whether the row reports NOME among its compositions.
    struct Caso {
        QString enviado;
        QString lido;
        bool composto;  // named among the row's compositions
    };
    const QString sao = QStringLiteral("São Paulo");
    // The Angstrom sign composes to the letter Å. A text that is already composed, plain ASCII, or
    // a leading accent with no letter before it is read unchanged and not reported.
    const std::vector<Caso> casos = {
        {sao.normalized(QString::NormalizationForm_D), sao, true},
        {QStringLiteral("Jose\u0301 Conceic\u0327a\u0303o"), QStringLiteral("José Conceição"), true},
        {QStringLiteral("\u212Bngstr\u00F6m"), QStringLiteral("\u00C5ngstr\u00F6m"), true},  // a sign that is a letter
        {sao, sao, false},
        {QStringLiteral("Centro"), QStringLiteral("Centro"), false},
        {QStringLiteral("\u0301a"), QStringLiteral("\u0301a"), false},  // an accent with no letter before it stays
        {QStringLiteral("Ωmega"), QStringLiteral("Ωmega"), false},
    };
    s.exec(QStringLiteral("CREATE TABLE T_ACENTOS (ID INT PRIMARY KEY, NOME VARCHAR(60), OUTRO VARCHAR(60))"));
    // The texts are spliced in as literals, with IDs 0 to 6, so ORDER BY ID returns them in case
    // order.
    for (size_t i = 0; i < casos.size(); ++i)
        s.exec(QStringLiteral("INSERT INTO T_ACENTOS VALUES (%1, '%2', 'x')").arg(i).arg(casos[i].enviado));
    SourceQuery q(conn);
    q.setSql(QStringLiteral("SELECT ID, NOME, OUTRO FROM T_ACENTOS ORDER BY ID"));
    q.open();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lido.toStdString());
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.fieldText(QStringLiteral("NOME")), c.lido);
        // textCompositions lists only the current row's composed fields. OUTRO always holds 'x'
        // and never appears.
        ASSERT_EQ(q.textCompositions().size(), c.composto ? 1u : 0u);
        if (c.composto) {
            EXPECT_EQ(q.textCompositions()[0].field, QStringLiteral("NOME"));
            // sent keeps the decomposed text exactly as the server sent it.
            EXPECT_EQ(q.textCompositions()[0].sent, c.enviado);
        }
        q.next();
    }
    // Every inserted row was read, and no extra row came back.
    EXPECT_TRUE(q.eof());
}
