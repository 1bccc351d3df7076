// What the safety net trusts: only what it wrote. Outputs named like what it guards, a clock
// that goes back, other names of the file, links planted where it writes, markers it did not
// write as they stand. Each scenario starts from a fully converted target, compares the eight
// tables, row by row, with what they held before, and validates the file.
#include "CopiasDeTeste.h"
#include "Salvaguarda.h"
#include "Validacao.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "app/salvaguarda/CopiaDestino.h"
#include "app/salvaguarda/FichaSalvaguarda.h"
#include "common/AppError.h"
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using namespace salvaguarda;

// A marker as it stands, without reading all of a huge one: its size and its first bytes.
QByteArray comoEsta(const QString& arquivo)
{
    QFile f(arquivo);
    const QFileInfo info(arquivo);
    if (info.isDir())
        return "<pasta>";
    return QByteArray::number(info.size()) + ':' + (f.open(QIODevice::ReadOnly) ? f.read(1 << 16) : QByteArray());
}

bool grava(const QString& arquivo, const QByteArray& dados)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size();
}

// The runner as a process of its own in a time zone of its own.
Resultado rodaNoFuso(const QStringList& args, const QString& fuso)
{
    QProcess runner;
    runner.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), fuso);
    runner.setProcessEnvironment(env);
    runner.start(QStringLiteral(OSTREVO_BINARY_DIR "/FarmaciaOstrevoLote"), args);
    if (!runner.waitForFinished(120000))
        return {-1, QStringLiteral("the runner did not end")};
    return {runner.exitCode(), QString::fromUtf8(runner.readAll())};
}

struct Contexto {
    SourceFixture& s;
    TargetFixture& t;
    OpcoesLote o;
    QString copia;  // the first run's copy
    // The source as the first run read it: a run now writes what the tables hold already.
    void fonteComoAntes() { s.exec(QStringLiteral("UPDATE TBESTOQUE SET FABRICANTE = SUBSTRING(FABRICANTE, 6)")); }
};

// Killed hard a third into the products, run through the name given.
void mortoNosProdutos(Contexto& c, const QString& nome)
{
    const Resultado r = rodaComoProcesso(argumentos(com(c.o, [&](OpcoesLote& o) { o.destino = nome; })),
                                         [](const QString& l, QProcess& p) {
                                             if (registroDosProdutos(l) >= kProdutos / 3)
                                                 p.kill();
                                         });
    ASSERT_EQ(r.codigo, -2) << r.texto.toStdString();
}

// A run killed through one name of the file is pending for every name of it; --restaura
// through another name puts the file back.
void outroNomeVeAPendencia(Contexto& c, const QString& outroNome)
{
    mortoNosProdutos(c, outroNome);
    if (::testing::Test::HasFatalFailure())
        return;
    const Resultado direto = rodaNoProcesso(c.o);
    ESPERA_CODIGO(direto, 2);
    ESPERA_TEXTO(direto, QStringLiteral("foi interrompida"));
    const Resultado verificacao = verifica(c.o);
    ESPERA_CODIGO(verificacao, 1);
    ESPERA_TEXTO(verificacao, QStringLiteral("foi interrompida"));
    const Resultado restaura = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
    ESPERA_CODIGO(restaura, 0);
    ESPERA_TEXTO(restaura, QStringLiteral("O destino foi restaurado a partir de "));
}

// A marker the net did not write as it stands: every mode refuses with exit 2 and touches
// neither the file nor the marker; the check names it; then the operator removes it by hand.
void marcaRecusada(Contexto& c, const std::function<void(const QString& marca)>& planta, bool verificar,
                   const QString& parcialAlheia = {})
{
    const QString marca = CopiaDestino::caminhoMarca(c.t.path());
    planta(marca);
    const QByteArray arquivo = bytes(c.t.path()), textoMarca = comoEsta(marca);
    for (const auto& muda : {std::function<void(OpcoesLote&)>([](OpcoesLote&) {}),
                             std::function<void(OpcoesLote&)>([](OpcoesLote& o) { o.restaura = true; }),
                             std::function<void(OpcoesLote&)>([](OpcoesLote& o) { o.mantemAtual = true; })}) {
        const Resultado r = rodaNoProcesso(com(c.o, muda));
        ESPERA_CODIGO(r, 2);
        ESPERA_TEXTO(r, QStringLiteral("está danificada"));
        ESPERA_TEXTO(r, QStringLiteral("rm "));  // the way out, named
        EXPECT_EQ(bytes(c.t.path()), arquivo) << "the file was touched";
        EXPECT_EQ(comoEsta(marca), textoMarca) << "the marker was touched";
        if (!parcialAlheia.isEmpty()) {
            EXPECT_TRUE(QFile::exists(parcialAlheia)) << "a file the net did not write was removed";
        }
    }
    if (verificar) {
        const Resultado v = verifica(c.o);
        ESPERA_CODIGO(v, 1);
        ESPERA_TEXTO(v, QStringLiteral("está danificada"));
    }
    QFileInfo(marca).isDir() ? (void)QDir(marca).removeRecursively() : (void)QFile::remove(marca);
}

// A marker in the net's own format that names a file of the caller's choosing as its copy.
QByteArray marcaForjada(const Contexto& c, const QString& fase, const QString& copia)
{
    struct stat st {};
    ::stat(QFile::encodeName(c.t.path()).constData(), &st);
    QByteArray t = "ostrevo-salvaguarda 1 marca\nfase=" + fase.toUtf8() + "\ndestino=" + FichaSalvaguarda::escapa(QFile::encodeName(c.t.path())) +
                   "\ndispositivo=" + QByteArray::number(static_cast<quint64>(st.st_dev)) +
                   "\ninode=" + QByteArray::number(static_cast<quint64>(st.st_ino)) +
                   "\ncopia=" + FichaSalvaguarda::escapa(QFile::encodeName(copia)) +
                   "\ninicio=13/12/2026 03:00:00\npid=999999999\n";
    if (fase != QLatin1String("copiando"))
        t += "tamanho=" + QByteArray::number(QFileInfo(copia).size()) + "\nresumo=" +
             CopiaDestino::resumo(copia).toLatin1() + '\n';
    return t;
}

struct Cenario {
    const char* id;
    std::function<void(Contexto&)> executa;
};

std::vector<Cenario> cenarios()
{
    return {
        {"OutputsNamingTheTargetItsMarkerOrACopyAreRefusedBeforeAnything", [](Contexto& c) {
             const QString pasta = QFileInfo(c.t.path()).absolutePath();
             ASSERT_EQ(QFile::link(c.t.path(), pasta + QStringLiteral("/atalho.FB")), true);
             ASSERT_EQ(::link(QFile::encodeName(c.t.path()).constData(),
                              QFile::encodeName(pasta + QStringLiteral("/outro-nome.FB")).constData()), 0);
             ASSERT_EQ(::link(QFile::encodeName(c.copia).constData(),
                              QFile::encodeName(pasta + QStringLiteral("/copia-com-outro-nome")).constData()), 0);
             const QByteArray arquivo = bytes(c.t.path()), copia = bytes(c.copia);
             const QStringList guardados = {
                 c.t.path(), pasta + QStringLiteral("/atalho.FB"), pasta + QStringLiteral("/outro-nome.FB"),
                 pasta + QStringLiteral("/./") + QFileInfo(c.t.path()).fileName(), CopiaDestino::caminhoMarca(c.t.path()),
                 c.copia, CopiaDestino::caminhoRegistro(c.copia), pasta + QStringLiteral("/copia-com-outro-nome")};
             for (const QString& saida : guardados) {
                 SCOPED_TRACE(saida.toStdString());
                 const Resultado relatorio = verifica(com(c.o, [&](OpcoesLote& o) { o.relatorio = saida; }));
                 ESPERA_CODIGO(relatorio, 2);
                 ESPERA_TEXTO(relatorio, QStringLiteral("Escolha outro nome para --relatorio"));
                 const Resultado mapa = verifica(com(c.o, [&](OpcoesLote& o) { o.mapaReferencias = saida; }));
                 ESPERA_CODIGO(mapa, 2);
                 ESPERA_TEXTO(mapa, QStringLiteral("Escolha outro nome para --mapa-referencias"));
                 const Resultado resumo = rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = saida; }));
                 ESPERA_CODIGO(resumo, 2);
                 ESPERA_TEXTO(resumo, QStringLiteral("Escolha outro nome para --resumo-json"));
                 EXPECT_EQ(bytes(c.t.path()), arquivo);
                 EXPECT_EQ(bytes(c.copia), copia);
             }
             EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoMarca(c.t.path())));
             // A name beside them is written, whole, and no more readable than the target (0600).
             c.fonteComoAntes();
             const QString json = pasta + QStringLiteral("/resumo.json");
             ESPERA_CODIGO(rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = json; })), 0);
             EXPECT_TRUE(bytes(json).contains("\"codigoSaida\": 0"));
             struct stat st {};
             ASSERT_EQ(::stat(QFile::encodeName(json).constData(), &st), 0);
             EXPECT_EQ(st.st_mode & 0777, 0600u);
         }},
        {"ASummaryNeverOutlivesTheRunItTellsOf", [](Contexto& c) {
             c.fonteComoAntes();
             const QString json = QFileInfo(c.t.path()).absolutePath() + QStringLiteral("/resumo.json");
             ESPERA_CODIGO(rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = json; })), 0);
             ASSERT_TRUE(bytes(json).contains("\"codigoSaida\": 0"));
             // A pending run stops the next start with exit 2: the summary says so.
             ASSERT_TRUE(grava(CopiaDestino::caminhoMarca(c.t.path()), "lixo"));
             const Resultado pendente = rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = json; }));
             ESPERA_CODIGO(pendente, 2);
             EXPECT_TRUE(bytes(json).contains("\"codigoSaida\": 2")) << bytes(json).toStdString();
             EXPECT_TRUE(bytes(json).contains("danificada")) << bytes(json).toStdString();
             QFile::remove(CopiaDestino::caminhoMarca(c.t.path()));
             // --check does not write a summary: it is refused, not silently ignored.
             EXPECT_THROW(OpcoesLote::ler({QStringLiteral("--destino"), c.t.path(), QStringLiteral("--check"),
                                           QStringLiteral("--resumo-json"), json}),
                          AppError);
         }},
        {"AClockThatGoesBackNeverRemovesTheCopyOfTheRunThatJustCommitted", [](Contexto& c) {
             c.fonteComoAntes();
             // Two runs in UTC, then one three hours behind: its copy's name sorts first.
             for (const char* fuso : {"UTC", "UTC", "America/Sao_Paulo"}) {
                 const Resultado r = rodaNoFuso(argumentos(c.o), QLatin1String(fuso));
                 ESPERA_CODIGO(r, 0);
                 static const QRegularExpression copiaDaExecucao(
                     QStringLiteral("A cópia do destino de antes da conversão está em (\\S+)\\.(\\s|$)"));
                 const QString propria = copiaDaExecucao.match(r.texto).captured(1);
                 ASSERT_FALSE(propria.isEmpty()) << r.texto.toStdString();
                 EXPECT_TRUE(QFile::exists(propria)) << "the run's own copy was removed: " << r.texto.toStdString();
                 EXPECT_FALSE(r.texto.section(QStringLiteral("removidas"), 1).contains(propria)) << r.texto.toStdString();
             }
             // The newest by the net's own count are the last two runs', whatever their names say.
             const auto copias = CopiaDestino::copias(c.t.path(), QString());
             ASSERT_EQ(copias.size(), 2u);
             EXPECT_LT(copias[0].sequencia, copias[1].sequencia);
         }},
        {"ARunKilledThroughASymbolicLinkIsPendingThroughTheRealPath", [](Contexto& c) {
             const QString atalho = QFileInfo(c.t.path()).absolutePath() + QStringLiteral("/atalho.FB");
             ASSERT_TRUE(QFile::link(c.t.path(), atalho));
             outroNomeVeAPendencia(c, atalho);
         }},
        {"ARunKilledThroughAHardLinkIsPendingThroughTheOtherName", [](Contexto& c) {
             const QString outro = QFileInfo(c.t.path()).absolutePath() + QStringLiteral("/outro-nome.FB");
             ASSERT_EQ(::link(QFile::encodeName(c.t.path()).constData(), QFile::encodeName(outro).constData()), 0);
             outroNomeVeAPendencia(c, outro);
         }},
        {"LinksPlantedWhereTheMarkerIsWrittenAreNeverWrittenThrough", [](Contexto& c) {
             QTemporaryDir alheia;
             const QString vitima = alheia.path() + QStringLiteral("/do-administrador");
             ASSERT_TRUE(grava(vitima, "intocável"));
             // Its temporary names, as an earlier version made them and as this one does.
             const QString marca = CopiaDestino::caminhoMarca(c.t.path());
             QStringList plantados = {marca + QStringLiteral(".novo")};
             for (int i = 0; i < 4; ++i)
                 plantados << marca + QStringLiteral(".novo-%1-%2").arg(::getpid()).arg(i);
             for (const QString& p : plantados)
                 ASSERT_TRUE(QFile::link(vitima, p));
             c.fonteComoAntes();
             ESPERA_CODIGO(rodaNoProcesso(c.o), 0);
             EXPECT_EQ(bytes(vitima), QByteArray("intocável"));
             for (const QString& p : plantados)
                 QFile::remove(p);
             // A link at the marker's own name: a marker the net did not write.
             marcaRecusada(c, [&](const QString& m) { ASSERT_TRUE(QFile::link(vitima, m)); }, true);
             EXPECT_EQ(bytes(vitima), QByteArray("intocável"));
         }},
        {"MarkersTheNetDidNotWriteAsTheyStandAreRefusedAndNothingIsTouched", [](Contexto& c) {
             mortoNosProdutos(c, c.t.path());
             if (::testing::Test::HasFatalFailure())
                 return;
             const QString marca = CopiaDestino::caminhoMarca(c.t.path());
             const QByteArray verdadeira = bytes(marca);
             const auto real = copias_de_teste::leMarca(c.t.path());
             ASSERT_TRUE(real);
             QFile::remove(marca);
             const QString pasta = QFileInfo(c.t.path()).absolutePath();
             {
                 SCOPED_TRACE("empty");
                 marcaRecusada(c, [](const QString& m) { ASSERT_TRUE(grava(m, "")); }, true);
             }
             {
                 SCOPED_TRACE("random bytes");
                 QByteArray lixo;
                 for (int i = 0; i < 600; ++i)
                     lixo.append(static_cast<char>(i * 73 % 256));
                 marcaRecusada(c, [&](const QString& m) { ASSERT_TRUE(grava(m, lixo)); }, false);
             }
             {
                 SCOPED_TRACE("huge");
                 marcaRecusada(c, [](const QString& m) {
                     ASSERT_TRUE(grava(m, "ostrevo-salvaguarda 1 marca\n"));
                     ASSERT_TRUE(QFile::resize(m, qint64(100) << 30));  // sparse: takes no room
                 }, true);
             }
             {
                 SCOPED_TRACE("CRLF");
                 QByteArray crlf = verdadeira;
                 crlf.replace("\n", "\r\n");
                 marcaRecusada(c, [&](const QString& m) { ASSERT_TRUE(grava(m, crlf)); }, false);
             }
             {
                 SCOPED_TRACE("older format without its first line");
                 marcaRecusada(c, [&](const QString& m) {
                     ASSERT_TRUE(grava(m, "fase=convertendo\ncopia=" + QFile::encodeName(real->copia) + "\npid=1\n"));
                 }, false);
             }
             {
                 SCOPED_TRACE("a folder");
                 marcaRecusada(c, [](const QString& m) { ASSERT_TRUE(QDir().mkdir(m)); }, true);
             }
             {
                 SCOPED_TRACE("another valid database as the copy");
                 TargetFixture outra;
                 outra.tr.commit();
                 outra.db.disconnect();
                 marcaRecusada(c, [&](const QString& m) { ASSERT_TRUE(grava(m, marcaForjada(c, QStringLiteral("convertendo"), outra.path()))); }, true);
             }
             {
                 SCOPED_TRACE("a line break in the copy's path");
                 QByteArray quebrada = verdadeira;
                 quebrada.replace("copia=", "copia=" + QFile::encodeName(pasta) + "/x\nfase=convertendo\ncopia=");
                 marcaRecusada(c, [&](const QString& m) { ASSERT_TRUE(grava(m, quebrada)); }, false);
             }
             {
                 SCOPED_TRACE("copying, naming a half copy of another program's");
                 QTemporaryDir alheia;
                 const QString x = alheia.path() + QStringLiteral("/X");
                 ASSERT_TRUE(grava(x + QStringLiteral(".parcial"), "de outro programa"));
                 marcaRecusada(
                     c, [&](const QString& m) { ASSERT_TRUE(grava(m, marcaForjada(c, QStringLiteral("copiando"), x))); },
                     false, x + QStringLiteral(".parcial"));
             }
             // The true marker back: the restore puts the file back as it was.
             ASSERT_TRUE(grava(marca, verdadeira));
             ESPERA_CODIGO(rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; })), 0);
         }},
    };
}

void PrintTo(const Cenario& c, std::ostream* os) { *os << c.id; }

class SafetyNetTrust : public ::testing::TestWithParam<Cenario> {};
}  // namespace

TEST_P(SafetyNetTrust, TheTargetEndsHoldingExactlyWhatItHeldBefore)
{
    SourceFixture s;
    semeia(s);
    TargetFixture t;
    const PrimeiraConversao primeira = convertidoUmaVez(t, s.settings());
    ASSERT_EQ(primeira.resultado.codigo, 0) << primeira.resultado.texto.toStdString();
    const auto copias = CopiaDestino::copias(t.path(), QString());
    ASSERT_EQ(copias.size(), 1u);
    // New manufacturers for every product: a run changes what the tables hold and commits as it goes.
    s.exec(QStringLiteral("UPDATE TBESTOQUE SET FABRICANTE = CONCAT('Novo ', FABRICANTE)"));

    Contexto c{s, t, primeira.o, copias.front().caminho};
    GetParam().executa(c);
    if (HasFatalFailure())
        return;

    terminaComoAntes(t, primeira.antes);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SafetyNetTrust, ::testing::ValuesIn(cenarios()),
                         [](const ::testing::TestParamInfo<Cenario>& i) { return std::string(i.param.id); });
