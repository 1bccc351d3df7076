// The target database layer against a real embedded Firebird file.
#include "Recorders.h"
#include "TargetFixture.h"
#include "conversion/TextRules.h"
#include "conversion/classConversao.h"
#include "common/AppError.h"
#include "db/TargetQuery.h"
#include <QFile>
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <cstring>
#include <cstdint>

namespace {
// Each test gets its own TargetFixture with T_TESTE. COD is the primary key, so a repeated COD
// raises.
class TargetDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.exec(QStringLiteral("CREATE TABLE T_TESTE (COD VARCHAR(5) NOT NULL PRIMARY KEY, "
                              "NOME VARCHAR(40), VALOR NUMERIC(15,4), DATA DATE, QTD INTEGER)"));
        // A transaction started before the table existed does not see it.
        f.tr.commit();
        // The fresh transaction is started after the table's creation was committed, so it can see
        // T_TESTE.
        f.tr.start();
    }
    TargetFixture f;
};
}  // namespace

TEST_F(TargetDb, CommitStatementEndsTheTransactionAndTheNextStatementStartsANewOne)
{
    // Both the bare word and a mixed-case form with a trailing semicolon must act as a commit.
    for (const QString& commit : {QStringLiteral("COMMIT"), QStringLiteral("Commit;")}) {
        f.exec(QStringLiteral("DELETE FROM T_TESTE"));
        // The previous round ended with a rollback, so the transaction may need starting again.
        if (!f.tr.active())
            f.tr.start();
        TargetQuery q(f.db);
        q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD) VALUES ('00001')"));
        q.execSql();
        q.setSql(commit);
        // Running the commit text through a TargetQuery ends f.tr itself.
        q.execSql();
        EXPECT_FALSE(f.tr.active()) << commit.toStdString();
        EXPECT_EQ(f.count(QStringLiteral("T_TESTE")), 1);

        q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD) VALUES ('00002')"));
        // The next statement starts a new transaction on its own after the commit.
        q.execSql();
        EXPECT_TRUE(f.tr.active());
        // The rollback undoes only '00002', which belongs to the new transaction. '00001' was
        // already committed.
        f.tr.rollback();
        EXPECT_EQ(f.count(QStringLiteral("T_TESTE")), 1) << "the second insert belonged to a new transaction";
    }
}

TEST_F(TargetDb, QueryWhoseResultWasEndedByACommitCanStillBeClosed)
{
    f.exec(QStringLiteral("INSERT INTO T_TESTE (COD) VALUES ('1')"));
    f.exec(QStringLiteral("INSERT INTO T_TESTE (COD) VALUES ('2')"));
    // The reader's transaction must begin after this commit to see rows '1' and '2'.
    f.tr.commit();  // a snapshot started before those inserts would not see them
    TargetQuery reader(f.db);
    reader.setSql(QStringLiteral("SELECT COD FROM T_TESTE ORDER BY COD"));
    reader.open();
    ASSERT_EQ(reader.fieldText(QStringLiteral("cod")), QStringLiteral("1"));
    TargetQuery committer(f.db);
    committer.setSql(QStringLiteral("COMMIT"));
    // This commit, issued from another query, ends the transaction the reader's open result
    // belongs to.
    committer.execSql();
    EXPECT_FALSE(f.tr.active());
    // Stepping and closing a result whose transaction has ended does not raise.
    EXPECT_NO_THROW(reader.next());
    EXPECT_NO_THROW(reader.close());
    EXPECT_NO_THROW(reader.open());  // and opened again, in a new transaction
    EXPECT_EQ(reader.fieldText(QStringLiteral("COD")), QStringLiteral("1"));
}

TEST_F(TargetDb, TwoConvertersShareTheTransaction)
{
    // Both converters work on the same database and its single transaction f.tr.
    TConversao a(f.db), b(f.db);
    TargetQuery qa(f.db);
    qa.setSql(QStringLiteral("INSERT INTO T_TESTE (COD) VALUES ('A')"));
    qa.execSql();
    // b commits the insert made through qa, because the transaction belongs to the database and
    // not to any converter.
    b.PConfirmaTransacao(f.tr);  // commits the work done through another object
    EXPECT_FALSE(f.tr.active());
    EXPECT_EQ(f.count(QStringLiteral("T_TESTE")), 1);
    // Unlike f.tr.commit and f.tr.rollback, the converter's wrappers do nothing on an inactive
    // transaction.
    EXPECT_NO_THROW(a.PConfirmaTransacao(f.tr));  // inactive: nothing happens, nothing raised
    EXPECT_NO_THROW(a.PCancelaTransacao(f.tr));
    a.PIniciaTransacao(f.tr);
    qa.setSql(QStringLiteral("INSERT INTO T_TESTE (COD) VALUES ('B')"));
    qa.execSql();
    // Starting an active transaction keeps it as it is, with its pending insert of 'B'.
    b.PIniciaTransacao(f.tr);  // active: kept, not committed
    // Cancelling rolls back 'B', so only the committed 'A' remains.
    a.PCancelaTransacao(f.tr);
    EXPECT_EQ(f.count(QStringLiteral("T_TESTE")), 1);
}

TEST_F(TargetDb, CommitAndRollbackOfAnInactiveTransactionAreErrors)
{
    f.tr.commit();
    // Called directly, commit and rollback of an inactive transaction raise AppError.
    EXPECT_THROW(f.tr.commit(), AppError);
    EXPECT_THROW(f.tr.rollback(), AppError);
}

TEST_F(TargetDb, NamedParametersByNameAndTypeAndUnknownNameRaises)
{
    TargetQuery q(f.db);
    // Parameter names ignore case: "cod" sets :COD and "NOME" sets :Nome.
    q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD, NOME, VALOR, DATA, QTD) "
                            "VALUES (:COD, :Nome, :VALOR, :DATA, :QTD)"));
    q.setParamText(QStringLiteral("cod"), QStringLiteral("X1"));
    // A colon or "--" inside a parameter value is data. It is not parsed as SQL.
    q.setParamText(QStringLiteral("NOME"), QStringLiteral("it's :NOTAPARAM -- here"));
    q.setParamFloat(QStringLiteral("VALOR"), 1234.5678);
    q.setParamDate(QStringLiteral("DATA"), QDate(2012, 3, 15));
    q.setParamInteger(QStringLiteral("QTD"), -42);
    // An unknown parameter name raises AppError.
    EXPECT_THROW(q.setParamText(QStringLiteral("OUTRO"), QStringLiteral("x")), AppError);
    q.execSql();
    // A colon inside a literal is no parameter.
    q.setSql(QStringLiteral("SELECT COD, NOME, VALOR, DATA, QTD FROM T_TESTE WHERE COD = :C AND NOME <> ':X'"));
    EXPECT_EQ(q.paramNames(), QStringList{QStringLiteral("C")});
    // After setSql, only the new text's parameters exist, so COD from the previous text is
    // unknown.
    EXPECT_THROW(q.setParamText(QStringLiteral("COD"), QStringLiteral("X1")), AppError);  // the last text's
    q.setParamText(QStringLiteral("C"), QStringLiteral("X1"));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_EQ(q.fieldText(QStringLiteral("Nome")), QStringLiteral("it's :NOTAPARAM -- here"));
    EXPECT_DOUBLE_EQ(q.fieldFloat(QStringLiteral("VALOR")), 1234.5678);
    EXPECT_EQ(q.fieldDateTime(QStringLiteral("data")).date(), QDate(2012, 3, 15));
    EXPECT_EQ(q.fieldInteger(QStringLiteral("QTD")), -42);
    EXPECT_THROW(q.field(QStringLiteral("NAOEXISTE")), AppError);
}

// The lookups switch one query between a few texts for every row: each text must find its own
// columns and parameters again, however many texts came between, and after a reconnection.
TEST_F(TargetDb, OneQuerySwitchingBetweenTextsKeepsEachTextsColumnsAndParameters)
{
    f.exec(QStringLiteral("INSERT INTO T_TESTE (COD, NOME, QTD) VALUES ('A', 'Ana', 1)"));
    f.exec(QStringLiteral("INSERT INTO T_TESTE (COD, NOME, QTD) VALUES ('B', 'Bia', 2)"));
    f.tr.commit();  // a snapshot from before the inserts would not see them
    TargetQuery q(f.db);
    // Every call resets the SQL of the same q. The lookups alternate a parameterized text, literal
    // texts and an update, so each text must be found again with its own columns and parameters.
    const auto nome = [&](const QString& cod) {
        q.setSql(QStringLiteral("SELECT NOME AS QUEM FROM T_TESTE WHERE COD = :C"));
        q.setParamText(QStringLiteral("C"), cod);
        q.open();
        return q.fieldText(QStringLiteral("QUEM"));
    };
    const auto quantidade = [&](const QString& cod) {
        // When i % 3 is 0, the cod is the number i (for example "3"), which matches no row.
        // fieldInteger on the empty result then reads 0. Otherwise "A" reads 1.
        q.setSql(QStringLiteral("SELECT QTD, COD FROM T_TESTE WHERE COD = '") + cod + QLatin1Char('\''));
        q.open();
        // QUEM belongs to the parameterized text, so it must not be found on this one.
        EXPECT_THROW(q.field(QStringLiteral("QUEM")), AppError) << "columns of another text";
        return q.fieldInteger(QStringLiteral("QTD"));
    };
    for (int volta = 0; volta < 2; ++volta) {
        for (int i = 0; i < 30; ++i) {
            SCOPED_TRACE(i);
            const QString cod = i % 2 ? QStringLiteral("B") : QStringLiteral("A");
            EXPECT_EQ(nome(cod), i % 2 ? QStringLiteral("Bia") : QStringLiteral("Ana"));
            // Many literal texts in between push the parameter text out of what is kept.
            EXPECT_EQ(quantidade(i % 3 ? QStringLiteral("A") : QString::number(i)), i % 3 ? 1 : 0);
            // Adding 0 keeps B's quantity at 2 while still running a parameterized update between
            // the reads.
            q.setSql(QStringLiteral("UPDATE T_TESTE SET QTD = QTD + :N WHERE COD = 'B'"));
            q.setParamInteger(QStringLiteral("N"), 0);
            q.execSql();
        }
        // On the second round, every text has to be prepared again on the new attachment.
        f.tr.commit();
        f.db.disconnect();  // what was prepared belongs to the old attachment
        f.db.connect();
    }
    q.close();
}

TEST_F(TargetDb, NullsAndEmptyResultsReadAsDefaults)
{
    f.exec(QStringLiteral("INSERT INTO T_TESTE (COD) VALUES ('N')"));
    f.tr.commit();
    TargetQuery q(f.db);
    q.setSql(QStringLiteral("SELECT NOME, VALOR, DATA, QTD FROM T_TESTE WHERE COD = 'N'"));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    // Only COD was inserted, so every column listed here is NULL.
    struct { const char* field; } fields[] = {{"NOME"}, {"VALOR"}, {"DATA"}, {"QTD"}};
    for (auto& c : fields)
        EXPECT_TRUE(q.fieldIsNull(QLatin1String(c.field))) << c.field;
    EXPECT_EQ(q.fieldText(QStringLiteral("NOME")), QString());
    EXPECT_EQ(q.fieldFloat(QStringLiteral("VALOR")), 0.0);
    EXPECT_EQ(q.fieldInteger(QStringLiteral("QTD")), 0);
    EXPECT_EQ(q.fieldDateTime(QStringLiteral("DATA")).date(), QDate(1899, 12, 30));

    // No row matches, so the grouped select returns no row at all.
    q.setSql(QStringLiteral("SELECT MAX(COD) AS M, NOME FROM T_TESTE WHERE COD = 'nada' GROUP BY NOME"));
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    // On an empty result, fields read as NULL and defaults instead of raising.
    EXPECT_TRUE(q.fieldIsNull(QStringLiteral("M")));
    EXPECT_EQ(q.fieldText(QStringLiteral("NOME")), QString());
}

TEST_F(TargetDb, AccentedTextsRoundTripExactly)
{
    const QStringList texts = {QStringLiteral("Conversão"), QStringLiteral("Açaí"),
                               QStringLiteral("ÀÉÎÕÜçñ ºª°"), QStringLiteral("Preço € 5 — “ok”")};
    int n = 0;
    for (const QString& t : texts) {
        // Rows written through parameters get COD 1 to 4. The same texts written as literals get
        // L1 to L4.
        const QString cod = QString::number(++n);
        TargetQuery q(f.db);
        q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD, NOME) VALUES (:COD, :NOME)"));
        q.setParamText(QStringLiteral("COD"), cod);
        q.setParamText(QStringLiteral("NOME"), t);
        q.execSql();
        // and as a literal in the statement text
        q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD, NOME) VALUES ('L%1', '%2')").arg(cod, t));
        q.execSql();
    }
    f.tr.commit();
    n = 0;
    for (const QString& t : texts) {
        const QString cod = QString::number(++n);
        // Both paths must return each text unchanged.
        EXPECT_EQ(f.value(QStringLiteral("SELECT NOME FROM T_TESTE WHERE COD = '%1'").arg(cod)), t);
        EXPECT_EQ(f.value(QStringLiteral("SELECT NOME FROM T_TESTE WHERE COD = 'L%1'").arg(cod)), t);
    }
}

TEST_F(TargetDb, CharacterTheTargetCannotStoreIsAClearErrorNotAnAlteredValue)
{
    TargetQuery q(f.db);
    // The target cannot store these characters, so the statement must fail instead of storing an
    // altered text.
    q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD, NOME) VALUES ('Z', 'Ōsaka ✓')"));
    try {
        q.execSql();
        FAIL() << "expected an error";
    } catch (const AppError& e) {
        // The message names the first unstorable character by its code point, then the field and
        // the whole value.
        EXPECT_TRUE(e.message().contains(QStringLiteral("U+014C"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("campo NOME, valor \"Ōsaka ✓\""))) << e.message().toStdString();
    }
    // A character beyond the 16-bit range is named whole, not by half of its pair.
    q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD, NOME) VALUES ('Z', 'Feliz \U0001F600')"));
    try {
        q.execSql();
        FAIL() << "expected an error";
    } catch (const AppError& e) {
        // The character is reported as U+1F600.
        EXPECT_TRUE(e.message().contains(QStringLiteral("U+1F600"))) << e.message().toStdString();
    }
    q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD, NOME) VALUES (:C, :N)"));
    q.setParamText(QStringLiteral("C"), QStringLiteral("Z"));
    try {
        // With parameters, the refusal comes from setParamText, before anything runs, and names
        // the parameter.
        q.setParamText(QStringLiteral("N"), QStringLiteral("日本"));
        ADD_FAILURE() << "expected an error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("U+65E5"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("(parâmetro N)"))) << e.message().toStdString();
    }
    f.tr.commit();
    // None of the failed inserts wrote a row.
    EXPECT_EQ(f.count(QStringLiteral("T_TESTE")), 0);
}

TEST_F(TargetDb, ServerErrorMessageReachesTheException)
{
    // 'D' is already present, so inserting it again breaks the primary key.
    f.exec(QStringLiteral("INSERT INTO T_TESTE (COD) VALUES ('D')"));
    TargetQuery q(f.db);
    q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD) VALUES ('D')"));
    try {
        q.execSql();
        FAIL();
    } catch (const AppError& e) {
        // Either wording of a duplicate-key message is accepted.
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive) ||
                    e.message().contains(QStringLiteral("unique"), Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    q.setSql(QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE"));
    try {
        q.open();
        FAIL();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << e.message().toStdString();
    }
}

TEST_F(TargetDb, DialectOneReadsDoubleQuotedConstantsAsStrings)
{
    // In dialect 1, double quotes delimit strings, and '15.03.2012' is read as day, month, year.
    EXPECT_EQ(f.db.sqlDialect(), 1);
    TargetQuery q(f.db);
    q.setSql(QStringLiteral("INSERT INTO T_TESTE (COD, NOME, DATA) VALUES (\"Q\", \"N\", '15.03.2012')"));
    q.execSql();
    f.tr.commit();
    EXPECT_EQ(f.rows(QStringLiteral("SELECT NOME, DATA FROM T_TESTE WHERE COD = 'Q'")),
              (std::vector<QStringList>{{QStringLiteral("N"), QStringLiteral("15/03/2012")}}));
}

TEST(TargetConnection, TestAnswersFalseForClosedAndNonDatabaseFiles)
{
    // A database that never connected answers false to testConnected.
    TargetDatabase db;
    EXPECT_FALSE(db.testConnected());
    QTemporaryDir dir;
    const QString bogus = dir.path() + QStringLiteral("/NAOEBANCO.FB");
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The 8192 bytes of 'x' are a file, but not a database.
    file.write(QByteArray(8192, 'x'));
    file.close();
    db.setDatabaseName(bogus);
    try {
        db.connect();
        FAIL();
    } catch (const AppError& e) {
        // The connection failure must come with a message that is not empty.
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_FALSE(db.connected());
    // A file that does not exist also raises, and the database stays unconnected.
    db.setDatabaseName(dir.path() + QStringLiteral("/FALTA.FB"));
    EXPECT_THROW(db.connect(), AppError);
    EXPECT_FALSE(db.testConnected());
}

// The check's trial runs in the same process as real runs: what it switches on for its scratch
// connection (characters sent as "?", a statement log) must not reach any other connection.
TEST(TargetConnection, TrialSubstitutionAndRecorderStayWithTheirOwnConnection)
{
    // The recorder keeps the SQL text of each statement sent through the connection it is attached
    // to.
    struct Registro : StatementRecorder {
        QList<QByteArray> textos;
        void sent(Kind, const QByteArray& sql, const QList<QByteArray>&) override { textos.append(sql); }
    } registro;
    // The two fixtures are separate databases with separate connections.
    TargetFixture ensaio, real;
    for (TargetFixture* f : {&ensaio, &real}) {
        f->exec(QStringLiteral("CREATE TABLE T_X (A VARCHAR(10))"));
        f->tr.commit();
        f->tr.start();
    }
    // Only the trial connection substitutes unstorable characters with "?" and records statements.
    ensaio.db.setSubstituiNoEnsaio(true);
    ensaio.db.setRecorder(&registro);

    TargetQuery noEnsaio(ensaio.db);
    noEnsaio.setSql(QStringLiteral("INSERT INTO T_X (A) VALUES (:A)"));
    noEnsaio.setParamText(QStringLiteral("A"), QStringLiteral("Ω1"));
    noEnsaio.execSql();
    ensaio.tr.commit();
    // On the trial connection, Ω is stored as "?".
    EXPECT_EQ(ensaio.value(QStringLiteral("SELECT A FROM T_X")), QStringLiteral("?1"));

    TargetQuery deVerdade(real.db);
    deVerdade.setSql(QStringLiteral("INSERT INTO T_X (A) VALUES (:A)"));
    // The real connection still refuses the same character.
    EXPECT_THROW(deVerdade.setParamText(QStringLiteral("A"), QStringLiteral("Ω2")), AppError);
    deVerdade.setParamText(QStringLiteral("A"), QStringLiteral("x"));
    deVerdade.execSql();
    real.tr.commit();
    EXPECT_EQ(real.value(QStringLiteral("SELECT A FROM T_X")), QStringLiteral("x"));

    // The trial's insert and the read through that connection; nothing sent through the other.
    EXPECT_EQ(registro.textos, (QList<QByteArray>{"INSERT INTO T_X (A) VALUES (?)", "SELECT A FROM T_X"}));
}

TEST(TargetConnection, DisconnectRollsBackAndReconnectWorks)
{
    TargetFixture f;
    f.exec(QStringLiteral("CREATE TABLE T_X (A VARCHAR(3))"));
    f.tr.commit();
    TargetQuery q(f.db);
    q.setSql(QStringLiteral("INSERT INTO T_X VALUES ('1')"));
    q.execSql();
    EXPECT_TRUE(f.db.testConnected());
    // Disconnecting rolls back the uncommitted insert and ends the transaction.
    f.db.disconnect();
    EXPECT_FALSE(f.tr.active());
    EXPECT_FALSE(f.db.testConnected());
    f.db.connect();
    EXPECT_TRUE(f.db.testConnected());
    EXPECT_EQ(f.count(QStringLiteral("T_X")), 0);
    // The same query runs again after reconnecting, and this time it is committed.
    q.execSql();  // the statement is prepared again on the new attachment
    f.tr.commit();
    EXPECT_EQ(f.count(QStringLiteral("T_X")), 1);
}

TEST(TargetConversao, ClearTableCommitsAndReportsItsOwnFailure)
{
    TargetFixture f;
    // FILHO references PAI, so deleting a PAI row that still has a child fails.
    f.exec(QStringLiteral("CREATE TABLE PAI (C VARCHAR(3) NOT NULL PRIMARY KEY)"));
    f.exec(QStringLiteral("CREATE TABLE FILHO (C VARCHAR(3) REFERENCES PAI (C))"));
    f.exec(QStringLiteral("INSERT INTO PAI VALUES ('1')"));
    f.exec(QStringLiteral("INSERT INTO FILHO VALUES ('1')"));
    RecordingMessages messages;
    TConversao c(f.db);
    // PLimpaTabela empties the table and commits, leaving no active transaction.
    c.PLimpaTabela(QStringLiteral("FILHO"));  // empty afterwards, and committed
    EXPECT_FALSE(f.tr.active());
    EXPECT_FALSE(c.ErroGravacao);
    c.PLimpaTabela(QStringLiteral("FILHO"));  // already empty: still fine
    EXPECT_FALSE(c.ErroGravacao);
    // The child row is put back so that clearing PAI will fail.
    f.exec(QStringLiteral("INSERT INTO FILHO VALUES ('1')"));

    TargetQuery work(f.db);
    work.setSql(QStringLiteral("INSERT INTO PAI VALUES ('2')"));
    // This insert stays pending in the transaction while PLimpaTabela runs.
    work.execSql();
    // The failed delete sets ErroGravacao and reports one error. Its parts are joined by character
    // 13, and the server's FOREIGN KEY text sits in the middle.
    c.PLimpaTabela(QStringLiteral("PAI"));
    EXPECT_TRUE(c.ErroGravacao);
    ASSERT_EQ(messages.list.size(), 1u);
    EXPECT_EQ(messages.list[0].kind, QStringLiteral("error"));
    const QString text = messages.list[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Erro na Exclusão da tabela PAI.") + QChar(13)));
    EXPECT_TRUE(text.endsWith(QChar(13) + QStringLiteral("Verifique se a tabela está em Transação.")));
    EXPECT_TRUE(text.contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive)) << text.toStdString();
    // The failure does not roll back the pending insert of '2', so PAI ends with two rows.
    EXPECT_TRUE(f.tr.active()) << "the failed delete left the earlier work in the transaction";
    f.tr.commit();
    EXPECT_EQ(f.count(QStringLiteral("PAI")), 2);
}

TEST(TargetConversao, TriggerSwitchWarnsOnFailure)
{
    TargetFixture f;
    RecordingMessages messages;
    TConversao c(f.db);
    f.exec(QStringLiteral("CREATE TABLE T_SEM_TRIGGER (A INTEGER)"));
    // Whether the named trigger exists in this database decides which outcome is expected.
    const bool hasTrigger = !f.rows(QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'PRODUTO_BI0'")).empty();
    c.DesativaTriggers(f.db, f.tr);
    c.AtivaTriggers(f.db, f.tr);
    if (hasTrigger) {
        EXPECT_TRUE(messages.list.empty());
    } else {
        // Without the trigger, each call reports a warning instead of raising.
        ASSERT_EQ(messages.list.size(), 2u);
        EXPECT_TRUE(messages.list[0].text.startsWith(QStringLiteral("Erro ao desativar as Triggers: ")));
        EXPECT_TRUE(messages.list[1].text.startsWith(QStringLiteral("Erro ao ativar as Triggers: ")));
        EXPECT_EQ(messages.list[0].kind, QStringLiteral("warning"));
    }
    // Either way, no transaction is left active.
    EXPECT_FALSE(f.tr.active());
}

// The numbers a literal writes into a DOUBLE PRECISION column, read back: the hard ones of a
// table arrive as the very value (the largest doubles, more than fifteen digits, whole numbers
// past 2^53); so do nearly all of a few thousand drawn from every magnitude the target takes,
// and the rest within three units in the last place (the target gathers a literal's digits
// in a double and scales it by its own powers of ten, whose roundings cannot always be met;
// fifteen digits, as before, missed two in five). It refuses those nearest zero: below about
// 2.3E-308, and those whose digits would move the point more than 308 places.
TEST_F(TargetDb, NumberLiteralsReadBackAsTheVeryValue)
{
    f.exec(QStringLiteral("CREATE TABLE T_NUMEROS (ID INTEGER NOT NULL, X DOUBLE PRECISION)"));
    f.tr.commit();
    f.tr.start();
    // The first values are the hard table, each of which must come back exact.
    std::vector<double> valores = {12.5, 1234.56, 99999999999.9999, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 123456789.12345679,
                                   999999999999999.9, 1234567890123456.0, 9007199254740993.0, 1e15, 1e300,
                                   -1e300, 1e-300, 1.2345678901234567e-290, 1.7976931348623157e308,
                                   -1.7976931348623157e308, 0.000009999999999999999, 123456789012345.6,
                                   -987654.3210987654321};
    const size_t tabela = valores.size();
    // A fixed seed gives the same draws on every run.
    std::mt19937_64 gerador(20261213);
    // A mantissa in [1,2) with an exponent from -970 to 1020 spans about 2^-970 to 2^1021, with
    // the sign alternating by i.
    std::uniform_int_distribution<int> expoentes(-970, 1020);
    std::uniform_real_distribution<double> mantissas(1.0, 2.0);
    for (int i = 0; i < 3000; ++i) {
        const double v = std::ldexp(mantissas(gerador), expoentes(gerador)) * (i % 2 ? -1 : 1);
        if (std::isfinite(v))
            valores.push_back(v);
    }
    {
        TargetQuery q(f.db);
        for (size_t i = 0; i < valores.size(); ++i) {
            // The ID is the index into valores, so each read-back row can be matched to its source
            // value.
            q.setSql(QStringLiteral("INSERT INTO T_NUMEROS (ID, X) VALUES (%1, %2)").arg(i).arg(TextRules::numberLiteral(valores[i])));
            q.execSql();
        }
    }
    f.tr.commit();
    f.tr.start();
    TargetQuery q(f.db);
    q.setSql(QStringLiteral("SELECT ID, X FROM T_NUMEROS ORDER BY ID"));
    q.open();
    size_t lidos = 0, iguais = 0;
    for (; !q.eof(); q.next(), ++lidos) {
        const size_t i = static_cast<size_t>(q.fieldAt(0).asInteger());
        const double v = valores[i];
        const double lido = q.fieldAt(1).asFloat();
        const std::string literal = TextRules::numberLiteral(v).toStdString();
        if (i < tabela) {
            EXPECT_EQ(lido, v) << literal;
        } else {
            // For two doubles of the same sign, the difference of their bit patterns as integers
            // counts units in the last place. For example, 1.0 and the next double up differ by 1.
            std::int64_t a = 0, b = 0;
            std::memcpy(&a, &v, sizeof a);
            std::memcpy(&b, &lido, sizeof b);
            EXPECT_LE(std::llabs(a - b), 3) << literal;
        }
        iguais += lido == v;
    }
    EXPECT_EQ(lidos, valores.size());
    // For example, with 3020 values, at least 2869 must come back exact.
    EXPECT_GE(iguais, valores.size() * 95 / 100);
    // Ordinary values keep the fifteen-digit text they always had.
    EXPECT_EQ(TextRules::numberLiteral(1234.56), QStringLiteral("1234.56"));
    EXPECT_EQ(TextRules::numberLiteral(99999999999.9999), QStringLiteral("99999999999.9999"));
}
