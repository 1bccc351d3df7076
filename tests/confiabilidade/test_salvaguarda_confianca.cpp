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
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
using namespace salvaguarda;

// A marker as it stands, without reading all of a huge one: its size and its first bytes.
QByteArray comoEsta(const QString& arquivo)
{
    QFile f(arquivo);
    const QFileInfo info(arquivo);
    // A folder has no bytes to read, so a fixed tag stands for it; the scenarios only need to see
    // that it is still a folder afterwards.
    if (info.isDir())
        return "<pasta>";
    // The size comes first and at most 64 KiB (1 << 16) are read, so a sparse marker of 100 GiB is
    // compared by its size and its head without loading it; when the open fails, the text is the
    // size and a colon alone.
    return QByteArray::number(info.size()) + ':' + (f.open(QIODevice::ReadOnly) ? f.read(1 << 16) : QByteArray());
}

// True only when the file opened, was truncated and every byte went out, so callers can ASSERT on
// it; an empty array leaves a file of zero bytes, and an existing file keeps its inode because it
// is written in place.
bool grava(const QString& arquivo, const QByteArray& dados)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dados) == dados.size();
}

// The runner as a process of its own in a time zone of its own.
Resultado rodaNoFuso(const QStringList& args, const QString& fuso)
{
    QProcess runner;
    // Output and errors are merged into one channel, so the text the scenarios search holds both.
    runner.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only TZ is set over the test's own environment, so the runner sees the same settings but
    // reads its clock in the zone given.
    env.insert(QStringLiteral("TZ"), fuso);
    runner.setProcessEnvironment(env);
    runner.start(QStringLiteral(OSTREVO_BINARY_DIR "/FarmaciaOstrevoLote"), args);
    // After 120 seconds the runner counts as hung: the result is -1 with a fixed text, which
    // matches none of the exit codes the scenarios expect.
    if (!runner.waitForFinished(120000))
        return {-1, QStringLiteral("the runner did not end")};
    return {runner.exitCode(), QString::fromUtf8(runner.readAll())};
}

// Everything a scenario needs. The fixtures are references to objects that the test body owns and
// that outlive the scenario call; the options are those of the first conversion.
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
    // Only the target path in the options changes, so the run reaches the same file through
    // another name. The callback sees each output line and kills the process once the product
    // count reaches a third of kProdutos, which leaves work committed and the marker behind.
    const Resultado r = rodaComoProcesso(argumentos(com(c.o, [&](OpcoesLote& o) { o.destino = nome; })),
                                         [](const QString& l, QProcess& p) {
                                             if (registroDosProdutos(l) >= kProdutos / 3)
                                                 p.kill();
                                         });
    // Only the kill path's -2 is accepted; a normal exit means the run finished before the third
    // and there would be nothing pending.
    ASSERT_EQ(r.codigo, -2) << r.texto.toStdString();
}

// Killed hard a third into the products, its copy in the folder given.
void mortoComCopiaEm(Contexto& c, const QString& pasta)
{
    // --pasta-copia goes in as raw extra arguments, so this run writes its copy in the folder
    // given and records that path in its marker.
    const Resultado r = rodaComoProcesso(argumentos(c.o, {QStringLiteral("--pasta-copia"), pasta}),
                                         [](const QString& l, QProcess& p) {
                                             if (registroDosProdutos(l) >= kProdutos / 3)
                                                 p.kill();
                                         });
    ASSERT_EQ(r.codigo, -2) << r.texto.toStdString();
}

// Every output option refuses the path with exit 2, naming it and why, and writes nothing;
// the file and what stands at the path keep their bytes.
void saidaRecusada(Contexto& c, const QString& saida, const QString& porque)
{
    // Labels every failure below with the path under test, since one scenario calls this for
    // several paths.
    SCOPED_TRACE(saida.toStdString());
    const QByteArray arquivo = bytes(c.t.path());
    // Only a regular file has bytes to compare; for a folder, socket or device the snapshot stays
    // empty and the last check is skipped.
    const QByteArray antes = QFileInfo(saida).isFile() ? bytes(saida) : QByteArray();
    // Both output options are tried, --relatorio through the check and --resumo-json through a
    // full run. Each must stop with 2, name the option and the path, and give the reason passed
    // in.
    const Resultado relatorio = verifica(com(c.o, [&](OpcoesLote& o) { o.relatorio = saida; }));
    ESPERA_CODIGO(relatorio, 2);
    ESPERA_TEXTO(relatorio, QStringLiteral("O arquivo de saída de --relatorio, %1, é ").arg(saida));
    ESPERA_TEXTO(relatorio, porque);
    const Resultado resumo = rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = saida; }));
    ESPERA_CODIGO(resumo, 2);
    ESPERA_TEXTO(resumo, QStringLiteral("O arquivo de saída de --resumo-json, %1, é ").arg(saida));
    ESPERA_TEXTO(resumo, porque);
    // The target is compared whole: a refused output must stop the run before it touches the file.
    EXPECT_EQ(bytes(c.t.path()), arquivo);
    if (QFileInfo(saida).isFile()) {
        EXPECT_EQ(bytes(saida), antes) << "what stood at the output was written over";
    }
}

// A run killed through one name of the file is pending for every name of it; --restaura
// through another name puts the file back.
void outroNomeVeAPendencia(Contexto& c, const QString& outroNome)
{
    // The kill goes through the other name, while every later call uses c.o with the target's own
    // path, so the pending state must be found by the file and not by the name typed.
    mortoNosProdutos(c, outroNome);
    // A fatal assertion inside the helper only leaves the helper, so the caller checks for it and
    // stops here too.
    if (::testing::Test::HasFatalFailure())
        return;
    // A plain run is refused with 2 while the check reports 1, and both must name the
    // interruption.
    const Resultado direto = rodaNoProcesso(c.o);
    ESPERA_CODIGO(direto, 2);
    ESPERA_TEXTO(direto, QStringLiteral("foi interrompida"));
    const Resultado verificacao = verifica(c.o);
    ESPERA_CODIGO(verificacao, 1);
    ESPERA_TEXTO(verificacao, QStringLiteral("foi interrompida"));
    // The restore also goes through the target's own path, not through the name the killed run
    // used.
    const Resultado restaura = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
    ESPERA_CODIGO(restaura, 0);
    ESPERA_TEXTO(restaura, QStringLiteral("O destino foi restaurado a partir de "));
}

// A marker the net did not write as it stands: every mode refuses with exit 2 and touches
// neither the file nor the marker; the check names it; then the operator removes it by hand.
void marcaRecusada(Contexto& c, const std::function<void(const QString& marca)>& planta, bool verificar,
                   const QString& parcialAlheia = {})
{
    // The marker's path is derived from the target's path, so whatever is planted there is what
    // the next run reads.
    const QString marca = CopiaDestino::caminhoMarca(c.t.path());
    planta(marca);
    // Both snapshots are taken after planting: each refusal must leave the planted thing exactly
    // as it was planted.
    const QByteArray arquivo = bytes(c.t.path()), textoMarca = comoEsta(marca);
    // Three modes are tried on the same planted marker, each through com on a fresh copy of the
    // options: a plain run, --restaura and mantemAtual.
    for (const auto& muda : {std::function<void(OpcoesLote&)>([](OpcoesLote&) {}),
                             std::function<void(OpcoesLote&)>([](OpcoesLote& o) { o.restaura = true; }),
                             std::function<void(OpcoesLote&)>([](OpcoesLote& o) { o.mantemAtual = true; })}) {
        const Resultado r = rodaNoProcesso(com(c.o, muda));
        ESPERA_CODIGO(r, 2);
        ESPERA_TEXTO(r, QStringLiteral("está danificada"));
        ESPERA_TEXTO(r, QStringLiteral("rm "));  // the way out, named
        EXPECT_EQ(bytes(c.t.path()), arquivo) << "the file was touched";
        EXPECT_EQ(comoEsta(marca), textoMarca) << "the marker was touched";
        // Only set when the forged marker names a partial file of another program; that file must
        // survive every mode.
        if (!parcialAlheia.isEmpty()) {
            EXPECT_TRUE(QFile::exists(parcialAlheia)) << "a file the net did not write was removed";
        }
    }
    // Only scenarios that pass true also run the check, which reports the marker with 1 where the
    // runs gave 2.
    if (verificar) {
        const Resultado v = verifica(c.o);
        ESPERA_CODIGO(v, 1);
        ESPERA_TEXTO(v, QStringLiteral("está danificada"));
    }
    // Cleanup depends on what was planted: a folder needs recursive removal, and a file or link
    // needs a plain remove, which for a link removes the link and leaves its target.
    QFileInfo(marca).isDir() ? (void)QDir(marca).removeRecursively() : (void)QFile::remove(marca);
}

// A marker in the net's own format that names a file of the caller's choosing as its copy.
QByteArray marcaForjada(const Contexto& c, const QString& fase, const QString& copia)
{
    // The real target's device and inode go into the marker, so it points at this very file as the
    // net's own would; only the copy's path is the caller's choice.
    struct stat st {};
    ::stat(QFile::encodeName(c.t.path()).constData(), &st);
    // Paths go through FichaSalvaguarda::escapa as the net's own fields do; the start time and the
    // pid are fixed values.
    QByteArray t = "ostrevo-salvaguarda 1 marca\nfase=" + fase.toUtf8() + "\ndestino=" + FichaSalvaguarda::escapa(QFile::encodeName(c.t.path())) +
                   "\ndispositivo=" + QByteArray::number(static_cast<quint64>(st.st_dev)) +
                   "\ninode=" + QByteArray::number(static_cast<quint64>(st.st_ino)) +
                   "\ncopia=" + FichaSalvaguarda::escapa(QFile::encodeName(copia)) +
                   "\ninicio=13/12/2026 03:00:00\npid=999999999\n";
    // In the copying phase the copy is not finished, so no size or summary is written. In any
    // other phase both are taken from the named file, so they match it and the marker holds
    // together.
    if (fase != QLatin1String("copiando"))
        t += "tamanho=" + QByteArray::number(QFileInfo(copia).size()) + "\nresumo=" +
             CopiaDestino::resumo(copia).toLatin1() + '\n';
    return t;
}

// One scenario: its id names the test instance and is printed by PrintTo, and executa runs against
// fixtures already converted once.
struct Cenario {
    const char* id;
    std::function<void(Contexto&)> executa;
};

// Built anew for the instantiation; each entry runs in its own test instance, with its own
// fixtures and first conversion.
std::vector<Cenario> cenarios()
{
    return {
        {"OutputsNamingTheTargetItsMarkerOrACopyAreRefusedBeforeAnything", [](Contexto& c) {
             const QString pasta = QFileInfo(c.t.path()).absolutePath();
             // A symbolic link to the target, in the same folder.
             ASSERT_EQ(QFile::link(c.t.path(), pasta + QStringLiteral("/atalho.FB")), true);
             // A hard link: the target's inode under a second name, which no comparison of paths
             // would catch.
             ASSERT_EQ(::link(QFile::encodeName(c.t.path()).constData(),
                              QFile::encodeName(pasta + QStringLiteral("/outro-nome.FB")).constData()), 0);
             // A hard link to the copy, so one guarded name gives no sign of being the copy except
             // its inode.
             ASSERT_EQ(::link(QFile::encodeName(c.copia).constData(),
                              QFile::encodeName(pasta + QStringLiteral("/copia-com-outro-nome")).constData()), 0);
             const QByteArray arquivo = bytes(c.t.path()), copia = bytes(c.copia);
             // Eight names that all lead to something guarded: the target, its symbolic and hard
             // links, the target's path with "/./" in it, the marker, the copy, the copy's record
             // and the hard link to the copy.
             const QStringList guardados = {
                 c.t.path(), pasta + QStringLiteral("/atalho.FB"), pasta + QStringLiteral("/outro-nome.FB"),
                 pasta + QStringLiteral("/./") + QFileInfo(c.t.path()).fileName(), CopiaDestino::caminhoMarca(c.t.path()),
                 c.copia, CopiaDestino::caminhoRegistro(c.copia), pasta + QStringLiteral("/copia-com-outro-nome")};
             // Each name is tried through three options; each must be refused, naming its option,
             // while the target and the copy keep their bytes.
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
             // No attempt got far enough to leave a marker behind.
             EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoMarca(c.t.path())));
             // A name beside them is written, whole, and no more readable than the target (0600).
             c.fonteComoAntes();
             const QString json = pasta + QStringLiteral("/resumo.json");
             ESPERA_CODIGO(rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = json; })), 0);
             EXPECT_TRUE(bytes(json).contains("\"codigoSaida\": 0"));
             struct stat st {};
             ASSERT_EQ(::stat(QFile::encodeName(json).constData(), &st), 0);
             // Only the permission bits are compared: 0600 leaves the summary readable by its
             // owner alone.
             EXPECT_EQ(st.st_mode & 0777, 0600u);
         }},
        {"ASummaryNeverOutlivesTheRunItTellsOf", [](Contexto& c) {
             // The test body prefixed every manufacturer with "Novo ", five characters, and
             // SUBSTRING from position 6 drops them: "Novo Acme" becomes "Acme". The tables then
             // already hold what the run will write.
             c.fonteComoAntes();
             const QString json = QFileInfo(c.t.path()).absolutePath() + QStringLiteral("/resumo.json");
             ESPERA_CODIGO(rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = json; })), 0);
             // The first run must succeed, so the later 2 can only come from the run that found
             // the marker.
             ASSERT_TRUE(bytes(json).contains("\"codigoSaida\": 0"));
             // A pending run stops the next start with exit 2: the summary says so.
             ASSERT_TRUE(grava(CopiaDestino::caminhoMarca(c.t.path()), "lixo"));
             const Resultado pendente = rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = json; }));
             ESPERA_CODIGO(pendente, 2);
             // The same path held a summary with 0 before; it must now say 2, so a stale success
             // is never left in place.
             EXPECT_TRUE(bytes(json).contains("\"codigoSaida\": 2")) << bytes(json).toStdString();
             EXPECT_TRUE(bytes(json).contains("danificada")) << bytes(json).toStdString();
             // The marker goes, so the final comparison is not blocked; then --check with
             // --resumo-json must be rejected while the options are parsed, as AppError.
             QFile::remove(CopiaDestino::caminhoMarca(c.t.path()));
             // --check does not write a summary: it is refused, not silently ignored.
             EXPECT_THROW(OpcoesLote::ler({QStringLiteral("--destino"), c.t.path(), QStringLiteral("--check"),
                                           QStringLiteral("--resumo-json"), json}),
                          AppError);
         }},
        {"APendingRunsCopyElsewhereIsGuardedFromOutputsTypedWithoutItsFolder", [](Contexto& c) {
             // The folder and everything in it are removed when the scenario ends.
             QTemporaryDir outra;
             mortoComCopiaEm(c, outra.path());
             if (::testing::Test::HasFatalFailure())
                 return;
             const auto marca = copias_de_teste::leMarca(c.t.path());
             ASSERT_TRUE(marca);
             // The marker must record the folder passed through --pasta-copia, not the default
             // one.
             ASSERT_TRUE(marca->copia.startsWith(outra.path()));
             const QString link = outra.path() + QStringLiteral("/a-mesma-copia");
             ASSERT_EQ(::link(QFile::encodeName(marca->copia).constData(), QFile::encodeName(link).constData()), 0);
             const QByteArray copia = bytes(marca->copia), registro = bytes(CopiaDestino::caminhoRegistro(marca->copia));
             // Three names of the pending copy: its path, its record and the hard link. None of
             // them is typed together with its folder option.
             for (const QString& saida : {marca->copia, CopiaDestino::caminhoRegistro(marca->copia), link})
                 saidaRecusada(c, saida, QStringLiteral("a cópia de que depende a conversão interrompida"));
             // After every refusal the copy and its record keep their bytes, so the restore below
             // still has something to vouch for.
             EXPECT_EQ(bytes(marca->copia), copia);
             EXPECT_EQ(bytes(CopiaDestino::caminhoRegistro(marca->copia)), registro);
             // The copy still vouched for, the restore typed without --pasta-copia puts it back.
             const Resultado restaura = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(restaura, 0);
             // The restore must name the copy it used: the one from the marker, in the other
             // folder.
             ESPERA_TEXTO(restaura, marca->copia);
         }},
        {"OutputsNeverReplaceWhatIsNotAnOutput", [](Contexto& c) {
             QTemporaryDir pasta;
             // Refused: a folder, a socket, a block device, another store's database and its
             // copy, the net's cards of another target.
             const QString subpasta = pasta.path() + QStringLiteral("/uma-pasta");
             // A real folder: QDir::mkdir fails if the name already exists.
             ASSERT_TRUE(QDir().mkdir(subpasta));
             saidaRecusada(c, subpasta, QStringLiteral("uma pasta"));
             EXPECT_TRUE(QFileInfo(subpasta).isDir());
             const QString socket = pasta.path() + QStringLiteral("/mysqld.sock");
             // A listening Unix socket, bound at a path in the temporary folder.
             const int servidor = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un endereco {};
             endereco.sun_family = AF_UNIX;
             // The address starts zeroed and at most its size minus one bytes are copied, so the
             // path stays terminated.
             std::strncpy(endereco.sun_path, QFile::encodeName(socket).constData(), sizeof endereco.sun_path - 1);
             ASSERT_EQ(::bind(servidor, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
             ASSERT_EQ(::listen(servidor, 1), 0);
             saidaRecusada(c, socket, QStringLiteral("um socket"));
             struct stat st {};
             EXPECT_TRUE(::stat(QFile::encodeName(socket).constData(), &st) == 0 && S_ISSOCK(st.st_mode));
             ::close(servidor);
             const QString bloco = pasta.path() + QStringLiteral("/disco");
             // Creating a block device needs privilege; when mknod fails, this case is skipped
             // rather than failed.
             if (::mknod(QFile::encodeName(bloco).constData(), S_IFBLK | 0600, makedev(7, 200)) == 0) {
                 saidaRecusada(c, bloco, QStringLiteral("um arquivo especial"));
                 EXPECT_TRUE(::stat(QFile::encodeName(bloco).constData(), &st) == 0 && S_ISBLK(st.st_mode));
             }
             // A second target, committed and disconnected so its whole file is on disk before it
             // is named as an output.
             TargetFixture outraLoja;
             outraLoja.tr.commit();
             outraLoja.db.disconnect();
             saidaRecusada(c, outraLoja.path(), QStringLiteral("um banco de dados"));
             const QString copiaDaOutra = copias_de_teste::copia(outraLoja.path());
             saidaRecusada(c, copiaDaOutra, QStringLiteral("um banco de dados"));
             // The record beside another target's copy is one of the net's own files, and it is
             // refused as such.
             saidaRecusada(c, CopiaDestino::caminhoRegistro(copiaDaOutra), QStringLiteral("um arquivo da salvaguarda"));
             // Written into, as a shell redirection does: a pipe someone reads, a terminal or
             // the runner's own standard output.
             c.fonteComoAntes();
             const QString fifo = pasta.path() + QStringLiteral("/fila");
             ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
             // The reading end is opened non-blocking first, so the runner's open for writing
             // finds a reader; with none, that open would block.
             const int leitor = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(leitor, 0);
             ESPERA_CODIGO(rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = fifo; })), 0);
             // One read of up to 64 KiB is enough for the summary, which is already in the pipe
             // because the run has ended.
             QByteArray lido(1 << 16, '\0');
             const ssize_t n = ::read(leitor, lido.data(), lido.size());
             ::close(leitor);
             EXPECT_TRUE(n > 0 && lido.left(n).contains("\"codigoSaida\": 0")) << lido.left(std::max<ssize_t>(n, 0)).toStdString();
             // lstat checks the name itself: it must still be a FIFO and not a regular file put in
             // its place.
             EXPECT_TRUE(::lstat(QFile::encodeName(fifo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
             // With nobody reading, the pipe would hold the runner for ever: it says so instead.
             const Resultado semLeitor = rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = fifo; }));
             ESPERA_CODIGO(semLeitor, 0);
             ESPERA_TEXTO(semLeitor, QStringLiteral("ninguém está lendo o pipe"));
             // Run as a separate process, /dev/stdout is the runner's own output, so the summary
             // shows up in the captured text.
             const Resultado saidaPadrao = rodaComoProcesso(argumentos(c.o, {QStringLiteral("--resumo-json"),
                                                                              QStringLiteral("/dev/stdout")}), {});
             ESPERA_CODIGO(saidaPadrao, 0);
             ESPERA_TEXTO(saidaPadrao, QStringLiteral("\"codigoSaida\": 0"));
             // /dev/stdout must still be a symbolic link afterwards, not a file written in its
             // place.
             EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/stdout")).isSymLink()) << "/dev/stdout was replaced";
             const Resultado nulo = rodaNoProcesso(com(c.o, [&](OpcoesLote& o) { o.resumoJson = QStringLiteral("/dev/null"); }));
             ESPERA_CODIGO(nulo, 0);
             // The device must still be a character device after the run.
             EXPECT_TRUE(::stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode)) << "/dev/null was replaced";
         }},
        {"ACopyChangedAnywhereIsNeverRestored", [](Contexto& c) {
             mortoNosProdutos(c, c.t.path());
             if (::testing::Test::HasFatalFailure())
                 return;
             const auto marca = copias_de_teste::leMarca(c.t.path());
             ASSERT_TRUE(marca);
             // The copy's bytes are kept to put it back after each damage; the target's bytes are
             // kept as the killed run left them.
             const QByteArray copia = bytes(marca->copia), marcado = bytes(c.t.path());
             // 2 << 20 is 2 MiB: the copy must be larger, so that cutting it to 1 MiB loses real
             // bytes.
             ASSERT_GT(copia.size(), 2 << 20);
             const std::vector<std::pair<const char*, std::function<void()>>> danos = {
                 {"cut to 1 MiB and grown back", [&] {
                      // Cut, then grown back with zeros: the size is the same and the content past
                      // 1 MiB differs.
                      ASSERT_TRUE(QFile::resize(marca->copia, 1 << 20));
                      ASSERT_TRUE(QFile::resize(marca->copia, copia.size()));
                  }},
                 {"a byte changed past the header pages", [&] {
                      QByteArray outra = copia;
                      // XOR with 0x20 changes one bit of a byte 4000 from the end; a byte 0x41
                      // would become 0x61. The size does not change.
                      outra[outra.size() - 4000] = static_cast<char>(outra[outra.size() - 4000] ^ 0x20);
                      // Opened without Truncate; the whole buffer is written over the file at the
                      // same size.
                      QFile f(marca->copia);
                      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                      ASSERT_EQ(f.write(outra), outra.size());
                  }},
             };
             for (const auto& [id, estraga] : danos) {
                 SCOPED_TRACE(id);
                 estraga();
                 const Resultado r = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
                 // Exit 3 is the refusal of a changed copy; the text must name that copy.
                 ESPERA_CODIGO(r, 3);
                 ESPERA_TEXTO(r, QStringLiteral("A cópia %1 mudou depois de feita").arg(marca->copia));
                 ESPERA_TEXTO(r, QStringLiteral("Ela não foi restaurada"));
                 // The message that the file holds what it held before must not appear when
                 // nothing was restored.
                 EXPECT_FALSE(r.texto.contains(QStringLiteral("contém o que continha"))) << r.texto.toStdString();
                 EXPECT_EQ(bytes(c.t.path()), marcado) << "the file was written from a copy that differs";
                 // The marker stays, so the run can still be restored once the copy is right.
                 EXPECT_TRUE(QFile::exists(CopiaDestino::caminhoMarca(c.t.path())));
                 // The true bytes go back, so the next damage starts from the real copy and the
                 // final restore can succeed.
                 ASSERT_TRUE(grava(marca->copia, copia));
             }
             ESPERA_CODIGO(rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; })), 0);
         }},
        {"ACopyOpenedByGfixIsNamedAndRestoredOnlyWhenTheOperatorAccepts", [](Contexto& c) {
             mortoNosProdutos(c, c.t.path());
             if (::testing::Test::HasFatalFailure())
                 return;
             const auto marca = copias_de_teste::leMarca(c.t.path());
             ASSERT_TRUE(marca);
             const QByteArray copia = bytes(marca->copia), marcado = bytes(c.t.path());
             // The README's old advice: look at the copy itself. The engine moves its header.
             QProcess gfix;
             // gfix validates the copy with -n, which repairs nothing; the next line requires that
             // its bytes changed all the same.
             gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"),
                                                 marca->copia});
             ASSERT_TRUE(gfix.waitForFinished(60000));
             ASSERT_NE(bytes(marca->copia), copia) << "gfix left the copy as it was: nothing to show";
             // Every restore here goes through the same options; only the acceptance of an
             // inspected copy varies.
             const auto restaura = [&](bool aceita) {
                 return rodaNoProcesso(com(c.o, [&](OpcoesLote& o) {
                     o.restaura = true;
                     o.aceitaCopiaInspecionada = aceita;
                 }));
             };
             const Resultado recusada = restaura(false);
             ESPERA_CODIGO(recusada, 3);
             // Without acceptance the restore is refused with 3, names what changed and gives the
             // exact options that accept it.
             ESPERA_TEXTO(recusada, QStringLiteral("só os contadores do seu cabeçalho mudaram"));
             ESPERA_TEXTO(recusada, QStringLiteral("--restaura --aceita-copia-inspecionada"));
             EXPECT_EQ(bytes(c.t.path()), marcado);
             // A byte changed past the header: refused even when the operator accepts.
             const QByteArray inspecionada = bytes(marca->copia);
             QByteArray estragada = inspecionada;
             estragada[estragada.size() - 4000] = static_cast<char>(estragada[estragada.size() - 4000] ^ 0x20);
             ASSERT_TRUE(grava(marca->copia, estragada));
             const Resultado estragadaAceita = restaura(true);
             ESPERA_CODIGO(estragadaAceita, 3);
             ESPERA_TEXTO(estragadaAceita, QStringLiteral("mudou depois de feita"));
             EXPECT_EQ(bytes(c.t.path()), marcado);
             // With the inspected bytes back, acceptance lets the restore through.
             ASSERT_TRUE(grava(marca->copia, inspecionada));
             ESPERA_CODIGO(restaura(true), 0);
         }},
        {"ARestoreOverAnotherDatabasePutInPlaceKeepsItsBytesAside", [](Contexto& c) {
             mortoNosProdutos(c, c.t.path());
             if (::testing::Test::HasFatalFailure())
                 return;
             // The ERP's installer writes a fresh file over the same inode.
             TargetFixture nova;
             nova.tr.commit();
             nova.db.disconnect();
             const QByteArray fresca = bytes(nova.path());
             // grava writes in place with Truncate, so the target's inode stays the same while its
             // content is another database.
             ASSERT_TRUE(grava(c.t.path(), fresca));
             const Resultado r = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(r, 0);
             ESPERA_TEXTO(r, QStringLiteral("não era o que a conversão interrompida deixou"));
             // Captures the path after "em" up to whitespace, before the period that ends the
             // sentence.
             static const QRegularExpression aLado(QStringLiteral("posto de lado, intacto, em (\\S+)\\."));
             const QString guardado = aLado.match(r.texto).captured(1);
             ASSERT_FALSE(guardado.isEmpty()) << r.texto.toStdString();
             // The bytes found in place must be kept whole beside the target before the restore
             // writes over it.
             EXPECT_EQ(bytes(guardado), fresca) << "the file found in place was not kept whole";
         }},
        {"ARestoreOverAnEarlierStatePutBackKeepsItsBytesAside", [](Contexto& c) {
             mortoNosProdutos(c, c.t.path());
             if (::testing::Test::HasFatalFailure())
                 return;
             // The operator puts back the copy from before the first conversion and works in it.
             const QByteArray antiga = bytes(c.copia);
             // The copy from before the first conversion is written in place over the target, on
             // the same inode.
             ASSERT_TRUE(grava(c.t.path(), antiga));
             const Resultado r = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(r, 0);
             ESPERA_TEXTO(r, QStringLiteral("não era o que a conversão interrompida deixou"));
             static const QRegularExpression aLado(QStringLiteral("posto de lado, intacto, em (\\S+)\\."));
             const QString guardado = aLado.match(r.texto).captured(1);
             ASSERT_FALSE(guardado.isEmpty()) << r.texto.toStdString();
             EXPECT_EQ(bytes(guardado), antiga);
             // The run's own half-done file is no one else's: it is written over with no copy kept.
             mortoNosProdutos(c, c.t.path());
             if (::testing::Test::HasFatalFailure())
                 return;
             const Resultado propria = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(propria, 0);
             // No copy is kept of the run's own half-done file.
             EXPECT_FALSE(propria.texto.contains(QStringLiteral("posto de lado"))) << propria.texto.toStdString();
         }},
        {"AKilledChecksScratchCopyIsRemovedByTheNextCheck", [](Contexto& c) {
             // A check killed hard leaves its folder; the next check removes it once its process
             // is gone, and leaves a living check's alone.
             const pid_t filho = ::fork();
             // The child exits at once and is reaped, so its pid names a process that is gone.
             if (filho == 0)
                 ::_exit(0);
             ASSERT_GT(filho, 0);
             ::waitpid(filho, nullptr, 0);
             const QString morta = QDir::tempPath() + QStringLiteral("/ostrevo-verificacao-%1-abcdef").arg(filho);
             // The parent of the test process is alive while the test runs, so this folder belongs
             // to a living check.
             const QString viva = QDir::tempPath() + QStringLiteral("/ostrevo-verificacao-%1-abcdef").arg(::getppid());
             for (const QString& p : {morta, viva}) {
                 ASSERT_TRUE(QDir().mkpath(p));
                 // Each folder gets a copy of the target, so removal is seen by the files going
                 // and not just by the folder.
                 ASSERT_TRUE(QFile::copy(c.t.path(), p + QStringLiteral("/VERIFICA.FB")));
             }
             // The check's result is not used; only the cleanup it does on starting is checked.
             verifica(c.o);
             EXPECT_FALSE(QFileInfo::exists(morta)) << "a dead check's scratch copy was left";
             EXPECT_TRUE(QFileInfo::exists(viva + QStringLiteral("/VERIFICA.FB"))) << "a living check's copy was removed";
             QDir(viva).removeRecursively();
             // The check's own folder names it, and goes with it.
             const QDir tmp(QDir::tempPath());
             // verifica runs in this process, so its own folder carries this pid and must be gone
             // once it ends.
             EXPECT_TRUE(tmp.entryList({QStringLiteral("ostrevo-verificacao-%1-*").arg(::getpid())}, QDir::Dirs).isEmpty());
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
                 // The text between "removidas" and "Ficam:" lists the removed copies; this run's
                 // own copy must not be among them.
                 EXPECT_FALSE(r.texto.section(QStringLiteral("removidas"), 1).section(QStringLiteral("Ficam:"), 0, 0).contains(propria)) << r.texto.toStdString();
             }
             // The newest by the net's own count are the last two runs', whatever their names
             // say; the first copy of the file stays beside them.
             const auto copias = CopiaDestino::copias(c.t.path(), QString());
             // Three remain: the first copy of the file and those of the last two runs, so the
             // runs before them were pruned.
             ASSERT_EQ(copias.size(), 3u);
             EXPECT_EQ(copias[0].caminho, c.copia);
             EXPECT_TRUE(copias[0].primeira);
             // The net's sequence numbers, not the names, put the last two runs in order.
             EXPECT_LT(copias[1].sequencia, copias[2].sequencia);
         }},
        {"ARunKilledThroughASymbolicLinkIsPendingThroughTheRealPath", [](Contexto& c) {
             const QString atalho = QFileInfo(c.t.path()).absolutePath() + QStringLiteral("/atalho.FB");
             // A symbolic link beside the target; the kill goes through it and the pending state
             // is then found through the real path.
             ASSERT_TRUE(QFile::link(c.t.path(), atalho));
             outroNomeVeAPendencia(c, atalho);
         }},
        {"ARunKilledThroughAHardLinkIsPendingThroughTheOtherName", [](Contexto& c) {
             const QString outro = QFileInfo(c.t.path()).absolutePath() + QStringLiteral("/outro-nome.FB");
             // A hard link: the same inode under another name, so nothing in the path connects the
             // two.
             ASSERT_EQ(::link(QFile::encodeName(c.t.path()).constData(), QFile::encodeName(outro).constData()), 0);
             outroNomeVeAPendencia(c, outro);
         }},
        {"LinksPlantedWhereTheMarkerIsWrittenAreNeverWrittenThrough", [](Contexto& c) {
             QTemporaryDir alheia;
             const QString vitima = alheia.path() + QStringLiteral("/do-administrador");
             // A file outside the target's folder, standing for anything a planted link could
             // point at.
             ASSERT_TRUE(grava(vitima, "intocável"));
             // Its temporary names, as an earlier version made them and as this one does.
             const QString marca = CopiaDestino::caminhoMarca(c.t.path());
             // The marker's temporary names: a plain ".novo" and four numbered with this process's
             // pid, the one an in-process run uses.
             QStringList plantados = {marca + QStringLiteral(".novo")};
             for (int i = 0; i < 4; ++i)
                 plantados << marca + QStringLiteral(".novo-%1-%2").arg(::getpid()).arg(i);
             // Each temporary name is a symbolic link to the outside file before the run starts.
             for (const QString& p : plantados)
                 ASSERT_TRUE(QFile::link(vitima, p));
             c.fonteComoAntes();
             ESPERA_CODIGO(rodaNoProcesso(c.o), 0);
             // A run that succeeds must have written its marker without following any planted
             // link.
             EXPECT_EQ(bytes(vitima), QByteArray("intocável"));
             for (const QString& p : plantados)
                 QFile::remove(p);
             // A link at the marker's own name: a marker the net did not write.
             marcaRecusada(c, [&](const QString& m) { ASSERT_TRUE(QFile::link(vitima, m)); }, true);
             // A refused link at the marker's own name must not be followed either.
             EXPECT_EQ(bytes(vitima), QByteArray("intocável"));
         }},
        {"MarkersTheNetDidNotWriteAsTheyStandAreRefusedAndNothingIsTouched", [](Contexto& c) {
             mortoNosProdutos(c, c.t.path());
             if (::testing::Test::HasFatalFailure())
                 return;
             const QString marca = CopiaDestino::caminhoMarca(c.t.path());
             // The killed run's marker, kept to put back at the end; its parsed form gives the
             // real copy's path.
             const QByteArray verdadeira = bytes(marca);
             const auto real = copias_de_teste::leMarca(c.t.path());
             ASSERT_TRUE(real);
             // Removed so each case below plants its own marker at that path.
             QFile::remove(marca);
             const QString pasta = QFileInfo(c.t.path()).absolutePath();
             {
                 SCOPED_TRACE("empty");
                 marcaRecusada(c, [](const QString& m) { ASSERT_TRUE(grava(m, "")); }, true);
             }
             {
                 SCOPED_TRACE("random bytes");
                 QByteArray lixo;
                 // 600 bytes built by a fixed rule, so the case repeats the same way on every run.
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
                 // The same content with CR before each line end; it is refused, not read as the
                 // true marker.
                 QByteArray crlf = verdadeira;
                 crlf.replace("\n", "\r\n");
                 marcaRecusada(c, [&](const QString& m) { ASSERT_TRUE(grava(m, crlf)); }, false);
             }
             {
                 SCOPED_TRACE("older format without its first line");
                 marcaRecusada(c, [&](const QString& m) {
                     // The fields without the format's first line; the copy named is the real one.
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
                 // A marker in the net's format, tied to this target's device and inode and with a
                 // matching size and summary, that names another valid database as its copy.
                 marcaRecusada(c, [&](const QString& m) { ASSERT_TRUE(grava(m, marcaForjada(c, QStringLiteral("convertendo"), outra.path()))); }, true);
             }
             {
                 SCOPED_TRACE("a line break in the copy's path");
                 QByteArray quebrada = verdadeira;
                 // The copy's path gains a line break followed by a second fase and copia, so the
                 // marker holds fields the net did not write.
                 quebrada.replace("copia=", "copia=" + QFile::encodeName(pasta) + "/x\nfase=convertendo\ncopia=");
                 marcaRecusada(c, [&](const QString& m) { ASSERT_TRUE(grava(m, quebrada)); }, false);
             }
             {
                 SCOPED_TRACE("copying, naming a half copy of another program's");
                 QTemporaryDir alheia;
                 const QString x = alheia.path() + QStringLiteral("/X");
                 // A half copy of another program sits where a forged marker in the copying phase
                 // would look for its own; it must survive the refusal.
                 ASSERT_TRUE(grava(x + QStringLiteral(".parcial"), "de outro programa"));
                 marcaRecusada(
                     c, [&](const QString& m) { ASSERT_TRUE(grava(m, marcaForjada(c, QStringLiteral("copiando"), x))); },
                     false, x + QStringLiteral(".parcial"));
             }
             // The true marker back: the restore puts the file back as it was.
             ASSERT_TRUE(grava(marca, verdadeira));
             // With the true marker back the restore succeeds, and the test body then finds the
             // tables as they were.
             ESPERA_CODIGO(rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; })), 0);
         }},
    };
}

// Makes gtest print a scenario by its id instead of the raw bytes of the struct.
void PrintTo(const Cenario& c, std::ostream* os) { *os << c.id; }

class SafetyNetTrust : public ::testing::TestWithParam<Cenario> {};
}  // namespace

// Every scenario ends the same way: the target is compared, row by row, with what it held after
// the first conversion.
TEST_P(SafetyNetTrust, TheTargetEndsHoldingExactlyWhatItHeldBefore)
{
    SourceFixture s;
    semeia(s);
    TargetFixture t;
    const PrimeiraConversao primeira = convertidoUmaVez(t, s.settings());
    ASSERT_EQ(primeira.resultado.codigo, 0) << primeira.resultado.texto.toStdString();
    // Exactly one copy after the first conversion; it becomes the scenario's c.copia.
    const auto copias = CopiaDestino::copias(t.path(), QString());
    ASSERT_EQ(copias.size(), 1u);
    // New manufacturers for every product: a run changes what the tables hold and commits as it goes.
    s.exec(QStringLiteral("UPDATE TBESTOQUE SET FABRICANTE = CONCAT('Novo ', FABRICANTE)"));

    // The options of the first conversion are copied into the context, so scenarios change them
    // only through com.
    Contexto c{s, t, primeira.o, copias.front().caminho};
    GetParam().executa(c);
    // A scenario that failed fatally leaves the target in no known state, so the final comparison
    // is skipped.
    if (HasFatalFailure())
        return;

    // Compares the target's tables with the snapshot the first conversion took and validates the
    // file.
    terminaComoAntes(t, primeira.antes);
}

// Test names come from the ids, so each id must be unique and fit a gtest name.
INSTANTIATE_TEST_SUITE_P(Scenarios, SafetyNetTrust, ::testing::ValuesIn(cenarios()),
                         [](const ::testing::TestParamInfo<Cenario>& i) { return std::string(i.param.id); });
