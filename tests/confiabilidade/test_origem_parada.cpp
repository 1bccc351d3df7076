// A source server that stops answering (SIGSTOP: the process is there, its socket open, and
// nothing comes) while the runner waits for a customer row: the operator's SIGTERM ends the run
// within seconds, not after the read timeout; the target is put back, and the summary does not
// wait for the stopped server to count its rows.
#include "Salvaguarda.h"
#include "ServidorProprio.h"
#include "Validacao.h"
#include "app/salvaguarda/CopiaDestino.h"
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace {
using namespace salvaguarda;

// Long customers: the socket buffers cannot hold the table, so the server is still sending
// when it is stopped.
void semeiaClientesLongos(ServidorProprio& srv)
{
    const std::string longo(1500, 'x');
    std::string valores;
    for (int i = 1; i <= 1200; ++i) {
        valores += (valores.empty() ? "" : ",") + std::string("('") + std::to_string(i) + "', 'Cliente " +
                   std::to_string(i) + "', '" + (i % 2 ? "Betim" : "Contagem") + "', 'MG', '" + longo + "', '" +
                   longo + "')";
        if (i % 200 == 0) {
            srv.executa("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO, OBSERVACAO, REFERENCIA) VALUES " +
                        valores);
            valores.clear();
        }
    }
}

pid_t pidDoServidor(const ServidorProprio& srv)
{
    QFile f(srv.pasta() + QStringLiteral("/mysqld.pid"));
    return f.open(QIODevice::ReadOnly) ? static_cast<pid_t>(f.readAll().trimmed().toInt()) : 0;
}
}  // namespace

TEST(StalledSource, SigtermWhileARowIsAwaitedEndsTheRunWithinSecondsAndRestoresTheTarget)
{
    ServidorProprio srv;
    semeia([&](const QString& sql) {
        if (!sql.startsWith(QLatin1String("INSERT INTO TBCLIENTES")))
            srv.executa(sql.toStdString());
    });
    semeiaClientesLongos(srv);
    TargetFixture t;
    t.tr.commit();
    t.db.disconnect();
    OpcoesLote o = OpcoesLote::ler({QStringLiteral("--destino"), t.path()});
    o.origem = srv.settings();
    const Resultado primeira = rodaNoProcesso(o);
    ASSERT_EQ(primeira.codigo, 0) << primeira.texto.toStdString();
    srv.executa("UPDATE TBCLIENTES SET NOME = CONCAT('Novo ', NOME)");
    t.db.connect();
    const auto antes = conteudo(t);
    t.db.disconnect();
    const pid_t servidor = pidDoServidor(srv);
    ASSERT_GT(servidor, 0);

    QProcess runner;
    runner.setProcessChannelMode(QProcess::MergedChannels);
    runner.start(QStringLiteral(OSTREVO_BINARY_DIR "/FarmaciaOstrevoLote"), argumentos(o));
    ASSERT_TRUE(runner.waitForStarted(30000));
    QString saida;
    bool parado = false;
    QElapsedTimer desdeOTerm;
    QElapsedTimer desdeAParada;
    while (runner.state() == QProcess::Running) {
        runner.waitForReadyRead(100);
        while (runner.canReadLine()) {
            const QString l = QString::fromUtf8(runner.readLine());
            saida += l;
            if (!parado && l.startsWith(QLatin1String("Clientes: registro"))) {
                ::kill(servidor, SIGSTOP);
                parado = true;
                desdeAParada.start();
            }
        }
        if (parado && !desdeOTerm.isValid() && desdeAParada.elapsed() >= 2000) {
            ::kill(static_cast<pid_t>(runner.processId()), SIGTERM);
            desdeOTerm.start();
        }
        if (desdeOTerm.isValid() && desdeOTerm.elapsed() > 60000)
            break;
    }
    const qint64 ms = desdeOTerm.isValid() ? desdeOTerm.elapsed() : -1;
    if (runner.state() == QProcess::Running)
        runner.kill();
    runner.waitForFinished(30000);
    saida += QString::fromUtf8(runner.readAll());
    if (parado)
        ::kill(servidor, SIGCONT);
    ASSERT_TRUE(parado) << saida.toStdString();
    ASSERT_GE(ms, 0) << saida.toStdString();
    ::testing::Test::RecordProperty("ms_do_sigterm_ao_fim", static_cast<int>(ms));
    // A loose bound: the read timeout is 60 s; the wait gives way to the request at once.
    EXPECT_LT(ms, 10000) << saida.toStdString();
    EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.exitCode(), 130) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Motivo: Conversão interrompida pelo usuário."))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("O destino foi restaurado e contém exatamente o que continha antes")))
        << saida.toStdString();
    // The summary's source counts are not asked of the stopped server.
    EXPECT_TRUE(saida.contains(QRegularExpression(QStringLiteral("CLIENTES\\s+TBCLIENTES\\s+\\?")))) << saida.toStdString();

    EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoMarca(t.path())));
    QString relatorio;
    EXPECT_EQ(errosDeValidacao(t.path(), &relatorio).join(QLatin1Char(10)).toStdString(), "") << relatorio.toStdString();
    t.db.connect();
    const auto depois = conteudo(t);
    for (const QString& tabela : kTabelas)
        EXPECT_TRUE(depois.at(tabela) == antes.at(tabela)) << tabela.toStdString() << " differs from what it held before";
}
