// The private Firebird server the tests start (scripts/firebird-sandbox): the program's own
// client reaches a database through it by `localhost/port:path` while another attachment (the
// store's system) holds the same database, a wrong password is refused by the server's own
// security database, and once stopped the server is gone and starts again on its port. A local
// file the server holds is named as such, with the three ways out, and nothing is changed.
#include "Saida.h"
#include "ServidorFirebird.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "app/batch/ExecucaoLote.h"
#include "app/batch/OpcoesLote.h"
#include "app/salvaguarda/PosseDestino.h"
#include "common/AppError.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QString valor(TargetDatabase& db, const QString& sql)
{
    TargetTransaction tr(&db);
    QString v;
    {
        TargetQuery q(db, tr);
        q.setSql(sql);
        q.open();
        v = q.fieldAt(0).asString();
    }
    tr.commit();
    return v;
}

void executa(TargetDatabase& db, const QString& sql)
{
    TargetTransaction tr(&db);
    TargetQuery q(db, tr);
    q.setSql(sql);
    q.execSql();
    tr.commit();
}

TargetDatabase* conecta(TargetDatabase& db, const QString& nome, const QString& senha = QStringLiteral("velorquin"))
{
    db.setDatabaseName(nome);
    db.setPassword(senha);
    db.connect();
    return &db;
}
}  // namespace

TEST(ServidorFirebird, ServeOMesmoBancoADuasConexoesAoMesmoTempo)
{
    ServidorFirebird servidor;
    const QString arquivo = servidor.copia(TargetFixture::templatePath(), QStringLiteral("LOJA.FB"));
    TargetDatabase erp, nosso;
    conecta(erp, servidor.endereco(arquivo));
    // The store's system keeps its attachment; ours comes in beside it, writes, and each sees
    // what the other committed.
    conecta(nosso, servidor.endereco(arquivo));
    executa(nosso, QStringLiteral("INSERT INTO PAISES (CODPAIS, NOMEPAIS) VALUES ('901', 'PASARGADA')"));
    EXPECT_EQ(valor(erp, QStringLiteral("SELECT NOMEPAIS FROM PAISES WHERE CODPAIS = '901'")), QStringLiteral("PASARGADA"));
    executa(erp, QStringLiteral("DELETE FROM PAISES WHERE CODPAIS = '901'"));
    EXPECT_EQ(valor(nosso, QStringLiteral("SELECT COUNT(*) FROM PAISES WHERE CODPAIS = '901'")), QStringLiteral("0"));
    // The server's own lock folder, not the system's nor the embedded engine's.
    EXPECT_FALSE(QDir(servidor.pasta() + QStringLiteral("/lock")).isEmpty());
}

TEST(ServidorFirebird, RecusaSenhaErradaPeloSeuProprioBancoDeSeguranca)
{
    ServidorFirebird servidor;
    const QString arquivo = servidor.copia(TargetFixture::templatePath(), QStringLiteral("LOJA.FB"));
    TargetDatabase db;
    EXPECT_THROW(conecta(db, servidor.endereco(arquivo), QStringLiteral("outra")), AppError);
    EXPECT_FALSE(db.connected());
    EXPECT_NO_THROW(conecta(db, servidor.endereco(arquivo)));
}

TEST(ServidorFirebird, ParadoNaoAtendeMaisEVoltaNaMesmaPorta)
{
    ServidorFirebird servidor;
    const QString arquivo = servidor.copia(TargetFixture::templatePath(), QStringLiteral("LOJA.FB"));
    const int porta = servidor.porta();
    servidor.para();
    TargetDatabase db;
    EXPECT_THROW(conecta(db, servidor.endereco(arquivo)), AppError);
    servidor.inicia();
    EXPECT_EQ(servidor.porta(), porta);
    conecta(db, servidor.endereco(arquivo));
    EXPECT_EQ(valor(db, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE")), QStringLiteral("1"));
}

namespace {
// The rows of the tables a run writes, as the server sees them (the file's bytes are the
// server's to write when it likes).
QString conteudo(TargetDatabase& db)
{
    QString r;
    for (const char* t : {"CLIENTE", "FORNECE", "GRUPROD", "PRODUTO", "COMPPROD", "CIDADES", "CADFABR", "PAISES"})
        r += QLatin1String(t) + QLatin1Char('=') + valor(db, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)) +
             QLatin1Char(' ');
    return r;
}

// The server's answer: who holds the file, and on a line of its own the ways out.
void esperaServidorNomeado(const QString& mensagem, const QString& arquivo)
{
    EXPECT_TRUE(mensagem.contains(QStringLiteral("está aberto pelo servidor Firebird deste computador (firebird, processo ")))
        << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("feche o sistema da farmácia em todos os computadores"))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("systemctl stop "))) << mensagem.toStdString();
    // Converting through the server is not offered while a run cannot go through one.
    EXPECT_FALSE(mensagem.contains(QStringLiteral("localhost:"))) << mensagem.toStdString();
}
}  // namespace

TEST(ServidorFirebird, ArquivoLocalSeguroPeloServidorENomeadoComAsTresSaidasENadaMuda)
{
    ServidorFirebird servidor;
    SourceFixture origem;
    const QString arquivo = servidor.copia(TargetFixture::templatePath(), QStringLiteral("LOJA.FB"));
    TargetDatabase erp;  // the store's system, attached through the server all day
    conecta(erp, servidor.endereco(arquivo));
    executa(erp, QStringLiteral("INSERT INTO PAISES (CODPAIS, NOMEPAIS) VALUES ('55', 'BRASIL')"));
    const QString antes = conteudo(erp);

    // Opened as "Abrir" and "Converter" open it.
    TargetDatabase db;
    db.setDatabaseName(arquivo);
    TargetTransaction tr(&db);
    try {
        PosseDestino::conecta(db, tr);
        ADD_FAILURE() << "attached a file the server holds";
    } catch (const AppError& e) {
        EXPECT_EQ(e.tipo(), TipoFalha::emUso);
        esperaServidorNomeado(e.message(), arquivo);
        EXPECT_EQ(e.message().count(QChar(13)), 1) << "the way out on a line of its own";
    }
    EXPECT_FALSE(db.connected());

    // The runner with its safety net, which meets the held file first.
    OpcoesLote o = OpcoesLote::ler({QStringLiteral("--destino"), arquivo, QStringLiteral("--grupos"), QStringLiteral("todos")});
    o.origem = origem.settings();
    Saida out;
    int rc = -1;
    const QString erros = comErrosCapturados([&] { rc = ExecucaoLote(o).executar(out.f, false); });
    EXPECT_NE(rc, 0);
    esperaServidorNomeado(out.texto() + erros, arquivo);
    EXPECT_EQ(conteudo(erp), antes) << "nothing changed in the database";
    EXPECT_EQ(valor(erp, QStringLiteral("SELECT NOMEPAIS FROM PAISES WHERE CODPAIS = '55'")), QStringLiteral("BRASIL"));
}
