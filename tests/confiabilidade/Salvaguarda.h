#pragma once
// What the safety-net tests share: a source with every group (the products enough that a run
// can be stopped in their middle), every converted and reference table read row by row, and
// the runner run inside the test's process or as a process of its own.
#include "Saida.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "Validacao.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "app/salvaguarda/CopiaDestino.h"
#include <QFile>
#include "app/batch/ExecucaoLote.h"
#include "app/batch/OpcoesLote.h"
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace salvaguarda {
constexpr int kProdutos = 3000;
inline const QStringList kTabelas = {QStringLiteral("CLIENTE"),  QStringLiteral("CIDADES"), QStringLiteral("FORNECE"),
                                     QStringLiteral("GRUPROD"),  QStringLiteral("CLASFISC"), QStringLiteral("PRODUTO"),
                                     QStringLiteral("COMPPROD"), QStringLiteral("CADFABR")};

// Runs one statement on the source, whichever server holds it.
using Executa = std::function<void(const QString&)>;

inline void semeia(const Executa& exec, int clientes = 40)
{
    QStringList linhas;
    for (int i = 1; i <= clientes; ++i)
        linhas.append(QStringLiteral("('%1', 'Cliente %1', '%2', 'MG')").arg(i).arg(i % 2 ? "Betim" : "Contagem"));
    exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO) VALUES ") + linhas.join(QLatin1Char(',')));
    exec(QStringLiteral("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA, CIDADE, ESTADO) VALUES "
                        "('1', 'Distribuidora', 'Uberaba', 'MG'), ('2', 'Atacado', 'Betim', 'MG')"));
    exec(QStringLiteral("INSERT INTO TBGRUPO (CONTROLE, GRUPO) VALUES (1, 'Genéricos'), (2, 'Perfumaria')"));
    exec(QStringLiteral("INSERT INTO TB_CODIGO_NCM (CONTROLE, NCM) VALUES (1, '3004.90.69'), (2, '33049910')"));
    for (int lote = 0; lote < kProdutos; lote += 500) {
        QStringList valores;
        for (int i = lote + 1; i <= lote + 500; ++i)
            valores.append(QStringLiteral("(%1, 'Produto %1', '%2', 'Fab %3', '12,50', '3,5', 'UN', '%4')")
                               .arg(i)
                               .arg(i % 2 + 1)
                               .arg(i / 100)
                               .arg(i % 7 ? QStringLiteral("3004.90.69") : QStringLiteral("9000%1").arg(i % 5)));
        exec(QStringLiteral("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, GRUPO, FABRICANTE, PRECOVENDA, ESTMINIMO, "
                            "UNIDADE, CODNCM) VALUES ") + valores.join(QLatin1Char(',')));
    }
}

inline void semeia(SourceFixture& s)
{
    semeia([&](const QString& sql) { s.exec(sql); });
}

// Every row of every table, as text, sorted; a missing table reads as such.
inline std::map<QString, QStringList> conteudo(TargetFixture& t)
{
    std::map<QString, QStringList> c;
    for (const QString& tabela : kTabelas) {
        QStringList linhas;
        try {
            for (const QStringList& r : t.rows(QStringLiteral("SELECT * FROM ") + tabela))
                linhas.append(r.join(QLatin1Char('|')));
        } catch (const std::exception&) {
            linhas = QStringList{QStringLiteral("<tabela ausente>")};
        }
        linhas.sort();
        c[tabela] = linhas;
    }
    return c;
}

struct Resultado {
    int codigo = -1;
    QString texto;  // output and error stream
};

inline Resultado rodaNoProcesso(const OpcoesLote& o)
{
    Saida out;
    int codigo = -1;
    const QString erros = comErrosCapturados([&] { codigo = ExecucaoLote(o).executar(out.f, false); });
    return {codigo, out.texto() + erros};
}

// A target converted once (committed) from a source's rows, as an earlier migration leaves it:
// the options of that run, its result, and what the eight tables hold after it.
struct PrimeiraConversao {
    OpcoesLote o;
    Resultado resultado;
    std::map<QString, QStringList> antes;
};

inline PrimeiraConversao convertidoUmaVez(TargetFixture& t, const SourceSettings& origem)
{
    t.tr.commit();
    t.db.disconnect();
    PrimeiraConversao p;
    p.o = OpcoesLote::ler({QStringLiteral("--destino"), t.path()});
    p.o.origem = origem;
    p.resultado = rodaNoProcesso(p.o);
    t.db.connect();
    p.antes = conteudo(t);
    t.db.disconnect();
    return p;
}

// The eight tables hold, row for row, what they held before the run.
inline void esperaComoAntes(TargetFixture& t, const std::map<QString, QStringList>& antes)
{
    t.db.connect();
    const auto depois = conteudo(t);
    for (const QString& tabela : kTabelas)
        EXPECT_TRUE(depois.at(tabela) == antes.at(tabela)) << tabela.toStdString() << " differs from what it held before";
}

inline QByteArray bytes(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The options with one change.
inline OpcoesLote com(OpcoesLote o, const std::function<void(OpcoesLote&)>& muda)
{
    muda(o);
    return o;
}

// --check inside the test's process.
inline Resultado verifica(const OpcoesLote& o)
{
    Saida out;
    VerificacaoPrevia v(o.verificacao());
    const int codigo = v.executar(out.f);
    return {codigo, out.texto()};
}

#define ESPERA_CODIGO(resultado, esperado) \
    EXPECT_EQ((resultado).codigo, esperado) << (resultado).texto.toStdString()
#define ESPERA_TEXTO(resultado, trecho) \
    EXPECT_TRUE((resultado).texto.contains(trecho)) << "missing: " << QString(trecho).toStdString() << "\n" \
                                                    << (resultado).texto.toStdString()

// How every safety-net scenario ends: no marker left, the file valid, the eight tables as before.
inline void terminaComoAntes(TargetFixture& t, const std::map<QString, QStringList>& antes)
{
    EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoMarca(t.path())));
    QString relatorio;
    EXPECT_EQ(errosDeValidacao(t.path(), &relatorio).join(QLatin1Char(10)).toStdString(), "") << relatorio.toStdString();
    esperaComoAntes(t, antes);
}

// The runner's command line for the options' target and source.
inline QStringList argumentos(const OpcoesLote& o, const QStringList& mais = {})
{
    return QStringList{QStringLiteral("--destino"), o.destino, QStringLiteral("--socket"), o.origem.socket,
                       QStringLiteral("--banco"), o.origem.database} +
           mais;
}

// The runner as a process of its own; aoLer sees each line it prints (and may signal it).
inline Resultado rodaComoProcesso(const QStringList& args, const std::function<void(const QString&, QProcess&)>& aoLer,
                                  int esperaMs = 120000)
{
    QProcess runner;
    runner.setProcessChannelMode(QProcess::MergedChannels);
    runner.start(QStringLiteral(OSTREVO_BINARY_DIR "/FarmaciaOstrevoLote"), args);
    if (!runner.waitForStarted(30000))
        return {-1, QStringLiteral("the runner did not start")};
    QString saida;
    while (runner.state() == QProcess::Running) {
        runner.waitForReadyRead(100);
        while (runner.canReadLine()) {
            const QString l = QString::fromUtf8(runner.readLine());
            saida += l;
            if (aoLer)
                aoLer(l, runner);
        }
    }
    runner.waitForFinished(esperaMs);
    saida += QString::fromUtf8(runner.readAll());
    return {runner.exitStatus() == QProcess::CrashExit ? -2 : runner.exitCode(), saida};
}

// The row of the products a line of the runner names, or -1.
inline int registroDosProdutos(const QString& linha)
{
    static const QRegularExpression re(QStringLiteral("^Produtos: registro (\\d+) de "));
    const auto m = re.match(linha);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
}  // namespace salvaguarda
