// A source server that stops answering (SIGSTOP: the process is there, its socket open, and
// nothing comes) while the runner waits for a customer row, or that keeps a statement waiting
// on a table another program has locked: the operator's SIGTERM ends the run within seconds,
// not after the read timeout; the target is put back, and the summary does not wait for the
// server to count its rows. A wait that outlasts the read timeout is named as such.
#include "Salvaguarda.h"
#include "ServidorProprio.h"
#include "Validacao.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "app/salvaguarda/CopiaDestino.h"
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace {
using namespace salvaguarda;

pid_t pidDoServidor(const ServidorProprio& srv)
{
    QFile f(srv.pasta() + QStringLiteral("/mysqld.pid"));
    return f.open(QIODevice::ReadOnly) ? static_cast<pid_t>(f.readAll().trimmed().toInt()) : 0;
}

struct Parada {
    QString saida;
    bool comecou = false;  // the wait to be cut began
    qint64 ms = -1;        // from the SIGTERM to the runner's end; -1: never sent
    bool normal = false;   // the runner ended by itself (not killed)
    int codigo = -1;
};

// The runner as a process. Once the wait to be cut has begun (`comecou` says so on one of the
// lines it prints; with no `comecou`, from the start), the runner gets SIGTERM two seconds
// later, as an operator who lost patience would send it.
Parada sigtermDuranteAEspera(const QStringList& args, const std::function<bool(const QString&)>& comecou)
{
    Parada r;
    QProcess runner;
    runner.setProcessChannelMode(QProcess::MergedChannels);
    runner.start(QStringLiteral(OSTREVO_BINARY_DIR "/FarmaciaOstrevoLote"), args);
    if (!runner.waitForStarted(30000))
        return r;
    QElapsedTimer desdeOComeco;
    if (!comecou) {
        r.comecou = true;
        desdeOComeco.start();
    }
    QElapsedTimer desdeOTerm;
    while (runner.state() == QProcess::Running) {
        runner.waitForReadyRead(100);
        while (runner.canReadLine()) {
            const QString l = QString::fromUtf8(runner.readLine());
            r.saida += l;
            if (!r.comecou && comecou(l)) {
                r.comecou = true;
                desdeOComeco.start();
            }
        }
        if (r.comecou && !desdeOTerm.isValid() && desdeOComeco.elapsed() >= 2000) {
            ::kill(static_cast<pid_t>(runner.processId()), SIGTERM);
            desdeOTerm.start();
        }
        if (desdeOTerm.isValid() && desdeOTerm.elapsed() > 90000)
            break;
    }
    r.ms = desdeOTerm.isValid() ? desdeOTerm.elapsed() : -1;
    if (runner.state() == QProcess::Running)
        runner.kill();
    runner.waitForFinished(30000);
    r.saida += QString::fromUtf8(runner.readAll());
    r.normal = runner.exitStatus() == QProcess::NormalExit;
    r.codigo = runner.exitCode();
    return r;
}

}  // namespace

TEST(StalledSource, SigtermWhileARowIsAwaitedEndsTheRunWithinSecondsAndRestoresTheTarget)
{
    ServidorProprio srv;
    semeia([&](const QString& sql) {
        if (!sql.startsWith(QLatin1String("INSERT INTO TBCLIENTES")))
            srv.executa(sql.toStdString());
    });
    srv.semeiaClientesLongos(1200);
    TargetFixture t;
    const PrimeiraConversao primeira = convertidoUmaVez(t, srv.settings());
    ASSERT_EQ(primeira.resultado.codigo, 0) << primeira.resultado.texto.toStdString();
    const OpcoesLote& o = primeira.o;
    const auto& antes = primeira.antes;
    srv.executa("UPDATE TBCLIENTES SET NOME = CONCAT('Novo ', NOME)");
    const pid_t servidor = pidDoServidor(srv);
    ASSERT_GT(servidor, 0);

    const Parada r = sigtermDuranteAEspera(argumentos(o), [&](const QString& l) {
        if (!l.startsWith(QLatin1String("Clientes: registro")))
            return false;
        ::kill(servidor, SIGSTOP);
        return true;
    });
    if (r.comecou)
        ::kill(servidor, SIGCONT);
    const QString& saida = r.saida;
    ASSERT_TRUE(r.comecou) << saida.toStdString();
    ASSERT_GE(r.ms, 0) << saida.toStdString();
    ::testing::Test::RecordProperty("ms_do_sigterm_ao_fim", static_cast<int>(r.ms));
    // A loose bound: the read timeout is 60 s; the wait gives way to the request at once.
    EXPECT_LT(r.ms, 10000) << saida.toStdString();
    EXPECT_TRUE(r.normal);
    EXPECT_EQ(r.codigo, 130) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Conversão interrompida pelo usuário."))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("Ocorreu um erro"))) << "a stop reads as a stop";
    EXPECT_TRUE(saida.contains(QStringLiteral("O destino foi restaurado e contém exatamente o que continha antes")))
        << saida.toStdString();
    // The summary's source counts are not asked of the stopped server.
    EXPECT_TRUE(saida.contains(QRegularExpression(QStringLiteral("CLIENTES\\s+TBCLIENTES\\s+\\?")))) << saida.toStdString();

    EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoMarca(t.path())));
    QString relatorio;
    EXPECT_EQ(errosDeValidacao(t.path(), &relatorio).join(QLatin1Char(10)).toStdString(), "") << relatorio.toStdString();
    esperaComoAntes(t, antes);
}

// A source table that another program holds locked (LOCK TABLES ... WRITE, as a legacy system's
// own maintenance does): the server keeps the runner waiting for a statement's answer, not for a
// row, first in the structure check before anything is written, then in the middle of the run,
// and in --check. The operator's SIGTERM cuts each wait within seconds; an interrupted check
// gives no verdict.
TEST(StalledSource, SigtermWhileALockedTableKeepsTheServerFromAnsweringEndsTheRunWithinSeconds)
{
    struct Caso {
        const char* nome;
        const char* bloqueiaApos;  // the runner's line after which the table is locked; none: before it starts
        const char* esperado;
        bool verificacao = false;  // --check instead of a run
    };
    const Caso casos[] = {
        {"locked before the run: the structure check waits", nullptr, "Nada foi gravado no destino."},
        {"locked during the customers: a later group waits", "Clientes: registro",
         "O destino foi restaurado e contém exatamente o que continha antes"},
        {"--check: it ends with no verdict", nullptr, "Verificação interrompida pelo usuário: nada foi concluído.",
         true},
    };
    ServidorProprio srv;
    // Customers enough that the lock is taken while they are still being converted.
    semeia([&](const QString& sql) { srv.executa(sql.toStdString()); }, 4000);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TargetFixture t;
        const PrimeiraConversao primeira = convertidoUmaVez(t, srv.settings());
        ASSERT_EQ(primeira.resultado.codigo, 0) << primeira.resultado.texto.toStdString();
        const OpcoesLote& o = primeira.o;
        const auto& antes = primeira.antes;

        MYSQL* dono = mysql_init(nullptr);
        const QByteArray sock = srv.socket().toUtf8();
        ASSERT_TRUE(mysql_real_connect(dono, "localhost", "root", "", "pelbrix", 0, sock.constData(), 0))
            << mysql_error(dono);
        auto bloqueia = [&] { ASSERT_EQ(mysql_query(dono, "LOCK TABLES TBESTOQUE WRITE"), 0) << mysql_error(dono); };
        if (!c.bloqueiaApos)
            bloqueia();
        std::function<bool(const QString&)> comecou;
        if (c.bloqueiaApos)
            comecou = [&](const QString& l) {
                if (!l.startsWith(QLatin1String(c.bloqueiaApos)))
                    return false;
                bloqueia();
                return true;
            };
        const Parada r = sigtermDuranteAEspera(
            argumentos(o, c.verificacao ? QStringList{QStringLiteral("--check")} : QStringList{}), comecou);
        mysql_close(dono);
        const QString& saida = r.saida;
        const qint64 ms = r.ms;
        ASSERT_GE(ms, 0) << saida.toStdString();
        // The products had not begun: the run was waiting for the server.
        EXPECT_FALSE(saida.contains(QStringLiteral("Produtos: registro"))) << saida.toStdString();
        EXPECT_LT(ms, 10000) << saida.toStdString();
        EXPECT_TRUE(r.normal);
        EXPECT_EQ(r.codigo, 130) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QString::fromUtf8(c.esperado))) << saida.toStdString();
        if (c.verificacao) {
            EXPECT_FALSE(saida.contains(QStringLiteral("ERRO"))) << "an interruption is no finding: " << saida.toStdString();
        } else {
            EXPECT_TRUE(saida.contains(QStringLiteral("Conversão interrompida pelo usuário."))) << saida.toStdString();
            EXPECT_TRUE(saida.contains(QRegularExpression(QStringLiteral("PRODUTOS\\s+TBESTOQUE\\s+\\?"))))
                << saida.toStdString();
        }

        EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoMarca(t.path())));
        esperaComoAntes(t, antes);
    }
}

// The same lock held past the read timeout (5 s here): the run and the check name a server
// that did not answer, with the statement it waited for, and never call the table missing.
TEST(StalledSource, ALockedTableThatOutlastsTheReadTimeoutIsNamedAsSuchNotAsMissing)
{
    ServidorProprio srv;
    semeia([&](const QString& sql) { srv.executa(sql.toStdString()); });
    TargetFixture t;
    t.tr.commit();
    t.db.disconnect();
    OpcoesLote o = OpcoesLote::ler({QStringLiteral("--destino"), t.path()});
    o.origem = srv.settings();
    ASSERT_EQ(o.origem.connectTimeout, 5u);
    MYSQL* dono = mysql_init(nullptr);
    const QByteArray sock = srv.socket().toUtf8();
    ASSERT_TRUE(mysql_real_connect(dono, "localhost", "root", "", "pelbrix", 0, sock.constData(), 0)) << mysql_error(dono);
    ASSERT_EQ(mysql_query(dono, "LOCK TABLES TBESTOQUE WRITE"), 0) << mysql_error(dono);
    auto bytes = [&] {
        QFile f(t.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    t.db.connect();
    const auto antes = conteudo(t);
    t.db.disconnect();
    const QByteArray arquivo = bytes();

    Saida out;
    const int codigoVerificacao = VerificacaoPrevia(o.verificacao()).executar(out.f);
    const QString verificacao = out.texto();
    EXPECT_TRUE(bytes() == arquivo) << "the check changed the target file";
    const Resultado r = rodaNoProcesso(o);
    mysql_close(dono);

    const QString espera = QStringLiteral("o servidor de origem parou de responder. Esperou 5 s pela resposta a "
                                          "\"select count(*) from TBESTOQUE");
    EXPECT_EQ(codigoVerificacao, 1) << verificacao.toStdString();
    EXPECT_TRUE(verificacao.contains(espera)) << verificacao.toStdString();
    EXPECT_TRUE(verificacao.contains(QStringLiteral("bloqueada"))) << verificacao.toStdString();
    EXPECT_FALSE(verificacao.contains(QStringLiteral("ausente"))) << verificacao.toStdString();
    EXPECT_NE(r.codigo, 0) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.contains(espera)) << r.texto.toStdString();
    EXPECT_FALSE(r.texto.contains(QStringLiteral("ausente"))) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.contains(QStringLiteral("Nada foi gravado no destino."))) << r.texto.toStdString();
    esperaComoAntes(t, antes);
}
