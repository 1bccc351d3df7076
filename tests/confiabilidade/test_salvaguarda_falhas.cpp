// The safety net's own failures: a restore killed half way, a second start while a run lives,
// a check that must foresee what the run meets, a restore that finds the file held. Each
// scenario starts from a fully converted target, compares every converted and reference table,
// row by row, with what it held before the first run of the scenario, and validates the file.
#include "CopiasDeTeste.h"
#include "Salvaguarda.h"
#include "Validacao.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "app/salvaguarda/CopiaDestino.h"
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {
using namespace salvaguarda;

bool chattr(const QString& flag, const QString& arquivo)
{
    return QProcess::execute(QStringLiteral("chattr"), {flag, arquivo}) == 0;
}

struct Contexto {
    SourceFixture& s;
    TargetFixture& t;
    OpcoesLote o;
};

// The runner as a process of its own, killed hard a third into the products: the marker and
// the copy remain, the file holds part of the run.
void mortoNosProdutos(Contexto& c)
{
    const Resultado r = rodaComoProcesso(argumentos(c.o), [](const QString& l, QProcess& p) {
        if (registroDosProdutos(l) >= kProdutos / 3)
            p.kill();
    });
    ASSERT_EQ(r.codigo, -2) << r.texto.toStdString();
    ASSERT_TRUE(copias_de_teste::leMarca(c.o.destino)) << r.texto.toStdString();
}

struct Cenario {
    const char* id;
    std::function<void(Contexto&)> executa;
};

std::vector<Cenario> cenarios()
{
    return {
        {"SigkillDuringTheRestoreThenOnlyRestoreIsAccepted", [](Contexto& c) {
             mortoNosProdutos(c);
             if (::testing::Test::HasFatalFailure())
                 return;
             // What a kill in the middle of the restore leaves: the marker says "restoring", the
             // file begins with the copy's bytes and goes on with the run's.
             const auto marca = copias_de_teste::leMarca(c.o.destino);
             const QByteArray copia = bytes(marca->copia);
             {
                 QFile f(c.o.destino);
                 ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                 f.write(copia.left(copia.size() / 2));
             }
             QByteArray textoMarca = bytes(CopiaDestino::caminhoMarca(c.o.destino));
             textoMarca.replace("fase=convertendo", "fase=restaurando");
             {
                 QFile f(CopiaDestino::caminhoMarca(c.o.destino));
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                 f.write(textoMarca);
             }
             const QByteArray rasgado = bytes(c.o.destino);

             const Resultado simples = rodaNoProcesso(c.o);
             ESPERA_CODIGO(simples, 2);
             ESPERA_TEXTO(simples, QStringLiteral("está danificado"));
             ESPERA_TEXTO(simples, marca->copia);
             ESPERA_TEXTO(simples, QStringLiteral("--restaura"));
             const Resultado atual = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.mantemAtual = true; }));
             ESPERA_CODIGO(atual, 2);
             ESPERA_TEXTO(atual, QStringLiteral("--mantem-atual é recusado"));
             EXPECT_EQ(bytes(c.o.destino), rasgado) << "the torn file was touched";
             EXPECT_EQ(bytes(CopiaDestino::caminhoMarca(c.o.destino)), textoMarca) << "the marker changed";

             const Resultado restaura = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(restaura, 0);
             ESPERA_TEXTO(restaura, QStringLiteral("O destino foi restaurado a partir de ") + marca->copia);
         }},
        {"SigkillDuringARealRestoreThenOnlyRestoreIsAccepted", [](Contexto& c) {
             // A run that fails a third into the products and restores; it is killed as soon as
             // its marker says "restoring". A restore of a small file is quick: a kill that comes
             // too late is tried again.
             c.s.exec(QStringLiteral("UPDATE TBESTOQUE SET PRECOVENDA = '12,50abc' WHERE CONTROLE = 1000"));
             const QString caminhoMarca = CopiaDestino::caminhoMarca(c.o.destino);
             bool morto = false;
             for (int tentativa = 0; tentativa < 5 && !morto; ++tentativa) {
                 QProcess runner;
                 runner.setProcessChannelMode(QProcess::MergedChannels);
                 runner.start(QStringLiteral(OSTREVO_BINARY_DIR "/FarmaciaOstrevoLote"), argumentos(c.o));
                 ASSERT_TRUE(runner.waitForStarted(30000));
                 while (runner.state() == QProcess::Running && !morto) {
                     if (bytes(caminhoMarca).contains("fase=restaurando")) {
                         ::kill(static_cast<pid_t>(runner.processId()), SIGKILL);
                         morto = true;
                     }
                     runner.waitForFinished(1);
                 }
                 runner.waitForFinished(30000);
                 if (morto && !QFile::exists(caminhoMarca))
                     morto = false;  // the restore had ended after all
             }
             if (!morto)
                 GTEST_SKIP() << "every restore ended before the kill";
             ASSERT_TRUE(bytes(caminhoMarca).contains("fase=restaurando"));
             const QByteArray rasgado = bytes(c.o.destino);
             const Resultado simples = rodaNoProcesso(c.o);
             ESPERA_CODIGO(simples, 2);
             ESPERA_TEXTO(simples, QStringLiteral("está danificado"));
             const Resultado atual = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.mantemAtual = true; }));
             ESPERA_CODIGO(atual, 2);
             ESPERA_TEXTO(atual, QStringLiteral("--mantem-atual é recusado"));
             EXPECT_EQ(bytes(c.o.destino), rasgado) << "the torn file was touched";
             const Resultado restaura = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(restaura, 0);
             ESPERA_TEXTO(restaura, QStringLiteral("O destino foi restaurado a partir de "));
         }},
        {"SecondRunnerDuringALiveRunTouchesNothing", [](Contexto& c) {
             bool visto = false;
             const Resultado vivo = rodaComoProcesso(argumentos(c.o), [&](const QString& l, QProcess& p) {
                 if (visto || registroDosProdutos(l) < kProdutos / 3)
                     return;
                 visto = true;
                 // Held still, so that it is certainly alive and in the middle of its run.
                 ::kill(static_cast<pid_t>(p.processId()), SIGSTOP);
                 const QString andamento = QStringLiteral("uma conversão deste arquivo está em andamento (processo %1)")
                                               .arg(p.processId());
                 const QByteArray marca = bytes(CopiaDestino::caminhoMarca(c.o.destino));
                 const QByteArray arquivo = bytes(c.o.destino);
                 for (const auto& opcao : std::vector<std::function<void(OpcoesLote&)>>{
                          [](OpcoesLote&) {}, [](OpcoesLote& o) { o.mantemAtual = true; },
                          [](OpcoesLote& o) { o.restaura = true; }}) {
                     const Resultado r = rodaNoProcesso(com(c.o, opcao));
                     ESPERA_CODIGO(r, 2);
                     ESPERA_TEXTO(r, andamento);
                 }
                 const Resultado v = verifica(c.o);
                 ESPERA_CODIGO(v, 1);
                 ESPERA_TEXTO(v, andamento);
                 EXPECT_EQ(bytes(CopiaDestino::caminhoMarca(c.o.destino)), marca) << "the live run's marker changed";
                 EXPECT_EQ(bytes(c.o.destino), arquivo) << "the live run's file changed";
                 ::kill(static_cast<pid_t>(p.processId()), SIGCONT);
                 ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
             });
             ASSERT_TRUE(visto) << vivo.texto.toStdString();
             // The live run itself goes on undisturbed, and is put back when stopped.
             ESPERA_CODIGO(vivo, 130);
             ESPERA_TEXTO(vivo, QStringLiteral("O destino foi restaurado e contém exatamente o que continha antes"));
         }},
        {"CheckForeseesAReadOnlyTargetEvenForRoot", [](Contexto& c) {
             ASSERT_TRUE(QFile::setPermissions(c.o.destino, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
             const Resultado v = verifica(c.o);
             ESPERA_CODIGO(v, 1);
             ESPERA_TEXTO(v, QStringLiteral("não pode ser aberto para gravação"));
             const Resultado r = rodaNoProcesso(c.o);
             ESPERA_CODIGO(r, 2);
             ESPERA_TEXTO(r, QStringLiteral("não há permissão para gravar no arquivo"));
             ASSERT_TRUE(QFile::setPermissions(c.o.destino, QFile::ReadOwner | QFile::WriteOwner));
         }},
        {"CheckForeseesACopyFolderThatTakesNoFile", [](Contexto& c) {
             QTemporaryDir pasta;
             if (!chattr(QStringLiteral("+i"), pasta.path()))
                 GTEST_SKIP() << "chattr +i is not available here";
             struct Libera {
                 QString p;
                 ~Libera() { chattr(QStringLiteral("-i"), p); }
             } libera{pasta.path()};
             const OpcoesLote o = com(c.o, [&](OpcoesLote& x) { x.pastaCopia = pasta.path(); });
             const Resultado v = verifica(o);
             ESPERA_CODIGO(v, 1);
             ESPERA_TEXTO(v, QStringLiteral("a cópia do destino não pode ser gravada na pasta ") + pasta.path());
             const Resultado r = rodaNoProcesso(o);
             ESPERA_CODIGO(r, 1);
             ESPERA_TEXTO(r, QStringLiteral("Nada foi gravado no destino."));
         }},
        {"CheckForeseesATruncatedFileAndTheRunRefusesToOpenIt", [](Contexto& c) {
             QTemporaryDir pasta;
             const QString cortado = pasta.path() + QStringLiteral("/CORTADO.FB");
             {
                 QFile f(cortado);
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                 f.write(bytes(c.o.destino).left(1 << 20));
             }
             const OpcoesLote o = com(c.o, [&](OpcoesLote& x) { x.destino = cortado; });
             const QByteArray antes = bytes(cortado);
             const Resultado v = verifica(o);
             ESPERA_CODIGO(v, 1);
             ESPERA_TEXTO(v, QStringLiteral("está truncado"));
             const Resultado r = rodaNoProcesso(o);
             ESPERA_CODIGO(r, 2);
             ESPERA_TEXTO(r, QStringLiteral("está truncado"));
             EXPECT_EQ(bytes(cortado), antes);
             EXPECT_TRUE(CopiaDestino::copias(cortado, QString()).empty()) << "a copy was taken of a cut file";
         }},
        {"KilledWhileCopyingLeftTheFileUntouchedAndOnlyTheHalfCopyGoes", [](Contexto& c) {
             // What a kill during the copy leaves: the marker says "copying", a half copy lies
             // beside the file under its temporary name, and the file was never written.
             const QString copia = copias_de_teste::copia(c.o.destino);
             ASSERT_TRUE(QFile::rename(copia, copia + QStringLiteral(".parcial")));
             ASSERT_TRUE(QFile::resize(copia + QStringLiteral(".parcial"), 1 << 16));
             // The run's marker, its lock let go as a killed run's is.
             { CopiaDestino::MarcaDaExecucao marca(c.o.destino, copia); }
             const QByteArray arquivo = bytes(c.o.destino);
             const Resultado v = verifica(c.o);
             ESPERA_CODIGO(v, 1);
             ESPERA_TEXTO(v, QStringLiteral("o arquivo não chegou a ser alterado"));
             const Resultado r = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(r, 0);
             ESPERA_TEXTO(r, QStringLiteral("nada foi restaurado"));
             EXPECT_EQ(bytes(c.o.destino), arquivo);
             EXPECT_FALSE(QFile::exists(copia + QStringLiteral(".parcial")));
             EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoRegistro(copia)));
         }},
        {"RestoreRefusesACopyThatIsNotWholeAndNamesIt", [](Contexto& c) {
             mortoNosProdutos(c);
             if (::testing::Test::HasFatalFailure())
                 return;
             const QString copia = copias_de_teste::leMarca(c.o.destino)->copia;
             const QByteArray boa = bytes(copia);
             const QByteArray arquivo = bytes(c.o.destino);
             ASSERT_TRUE(QFile::resize(copia, boa.size() / 2));
             const Resultado r = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(r, 3);
             ESPERA_TEXTO(r, QStringLiteral("A cópia %1 não está inteira").arg(copia));
             EXPECT_EQ(bytes(c.o.destino), arquivo) << "an unfit copy was written back";
             ASSERT_TRUE(copias_de_teste::leMarca(c.o.destino));
             // The copy whole again: the restore goes through.
             {
                 QFile f(copia);
                 ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                 f.write(boa);
             }
             const Resultado de_novo = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(de_novo, 0);
         }},
        {"RestoreWaitsForAFileHeldBriefly", [](Contexto& c) {
             mortoNosProdutos(c);
             if (::testing::Test::HasFatalFailure())
                 return;
             // Another holder has the file for a second and a half as the restore begins.
             const int fd = ::open(QFile::encodeName(c.o.destino).constData(), O_RDONLY | O_CLOEXEC);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
             std::thread solta([fd] {
                 std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                 ::close(fd);
             });
             const Resultado r = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             solta.join();
             ESPERA_CODIGO(r, 0);
             ESPERA_TEXTO(r, QStringLiteral("O destino foi restaurado a partir de "));
         }},
        {"RestoreOfAFileHeldTooLongExitsWithItsOwnStatusAndKeepsTheMarker", [](Contexto& c) {
             mortoNosProdutos(c);
             if (::testing::Test::HasFatalFailure())
                 return;
             const auto marca = copias_de_teste::leMarca(c.o.destino);
             const QByteArray arquivo = bytes(c.o.destino);
             {
                 const int fd = ::open(QFile::encodeName(c.o.destino).constData(), O_RDONLY | O_CLOEXEC);
                 ASSERT_GE(fd, 0);
                 ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
                 const Resultado r = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
                 ::close(fd);
                 ESPERA_CODIGO(r, 3);
                 ESPERA_TEXTO(r, QStringLiteral("O destino NÃO foi restaurado"));
                 ESPERA_TEXTO(r, QStringLiteral("em uso por outro programa"));
             }
             // Nothing was written: the marker still says the run was converting, not restoring.
             EXPECT_EQ(bytes(c.o.destino), arquivo);
             const auto depois = copias_de_teste::leMarca(c.o.destino);
             ASSERT_TRUE(depois);
             EXPECT_TRUE(depois->fase == CopiaDestino::Fase::Convertendo);
             EXPECT_EQ(depois->copia, marca->copia);
             EXPECT_EQ(depois->tamanho, marca->tamanho);
             const Resultado r = rodaNoProcesso(com(c.o, [](OpcoesLote& o) { o.restaura = true; }));
             ESPERA_CODIGO(r, 0);
         }},
    };
}

void PrintTo(const Cenario& c, std::ostream* os) { *os << c.id; }

class SafetyNetFailure : public ::testing::TestWithParam<Cenario> {};
}  // namespace

TEST_P(SafetyNetFailure, TheTargetEndsHoldingExactlyWhatItHeldBefore)
{
    SourceFixture s;
    semeia(s);
    TargetFixture t;
    const PrimeiraConversao primeira = convertidoUmaVez(t, s.settings());
    ASSERT_EQ(primeira.resultado.codigo, 0) << primeira.resultado.texto.toStdString();
    // New manufacturers for every product: a run changes what the tables hold and commits as it goes.
    s.exec(QStringLiteral("UPDATE TBESTOQUE SET FABRICANTE = CONCAT('Novo ', FABRICANTE)"));

    Contexto c{s, t, primeira.o};
    GetParam().executa(c);
    if (HasFatalFailure() || IsSkipped())
        return;

    terminaComoAntes(t, primeira.antes);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SafetyNetFailure, ::testing::ValuesIn(cenarios()),
                         [](const ::testing::TestParamInfo<Cenario>& i) { return std::string(i.param.id); });

// Copies pile up run after run: a committed run keeps the two most recent of its target and
// the first one (taken before the file was first converted), and says which it removed and
// which are kept; --mantem-copias keeps them all; a failed run and a run with no group remove
// none, and a run with no group takes none.
TEST(CopiesOfATarget, ACommittedRunKeepsTheFirstAndTheTwoMostRecentAndNamesThem)
{
    SourceFixture s;
    s.exec(QStringLiteral("INSERT INTO TBGRUPO (CONTROLE, GRUPO) VALUES (1, 'Genéricos')"));
    TargetFixture t;
    t.tr.commit();
    t.db.disconnect();
    OpcoesLote o = OpcoesLote::ler({QStringLiteral("--destino"), t.path(), QStringLiteral("--grupos"),
                                    QStringLiteral("gruposprodutos")});
    o.origem = s.settings();
    auto copias = [&] {
        QStringList r;
        for (const auto& c : CopiaDestino::copias(t.path(), QString()))
            r << c.caminho;
        return r;
    };
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(rodaNoProcesso(o).codigo, 0);
    ASSERT_EQ(copias().size(), 2);
    const QStringList duas = copias();

    // No group: nothing to copy, nothing removed.
    const Resultado nenhum = rodaNoProcesso(com(o, [](OpcoesLote& x) { x.grupos.clear(); }));
    ESPERA_CODIGO(nenhum, 0);
    EXPECT_EQ(copias(), duas);
    // A failed run keeps every copy, its own included.
    s.exec(QStringLiteral("INSERT INTO TBGRUPO (CONTROLE, GRUPO) VALUES (1001, 'Repetido')"));
    ESPERA_CODIGO(rodaNoProcesso(o), 1);
    ASSERT_EQ(copias().size(), 3);
    s.exec(QStringLiteral("DELETE FROM TBGRUPO WHERE CONTROLE = 1001"));
    // --mantem-copias keeps them all.
    ESPERA_CODIGO(rodaNoProcesso(com(o, [](OpcoesLote& x) { x.mantemCopias = true; })), 0);
    ASSERT_EQ(copias().size(), 4);
    const QStringList quatro = copias();

    Saida out;
    ExecucaoLote lote(o);
    QString erros = comErrosCapturados([&] { EXPECT_EQ(lote.executar(out.f, false), 0); });
    const QString texto = out.texto() + erros;
    const QStringList ficaram = copias();
    ASSERT_EQ(ficaram.size(), 3) << texto.toStdString();
    EXPECT_EQ(ficaram, QStringList({quatro.first(), quatro.last(), lote.copia()}))
        << "not the first and the two most recent";
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(QFile::exists(quatro[i]));
        EXPECT_TRUE(texto.contains(quatro[i])) << "a removed copy is not named:\n" << texto.toStdString();
    }
    EXPECT_TRUE(texto.contains(QStringLiteral("Cópias antigas deste destino removidas"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Ficam: %1 (a primeira, de antes da primeira conversão deste arquivo), "
                                              "%2, %3.")
                                   .arg(quatro.first(), quatro.last(), lote.copia())))
        << texto.toStdString();
    // It stays run after run, until the operator removes it.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(rodaNoProcesso(o).codigo, 0);
    EXPECT_EQ(copias().size(), 3);
    EXPECT_EQ(copias().first(), quatro.first());
}

// Two stores whose files have the same name, store B keeping its copies in store A's folder:
// each store's committed runs rotate only the copies whose records name its own file, wherever
// they lie, and a file of the operator's whose name merely starts like a copy's is no copy.
TEST(CopiesOfATarget, TwoStoresSharingACopyFolderNeverRemoveEachOthersCopies)
{
    SourceFixture s;
    s.exec(QStringLiteral("INSERT INTO TBGRUPO (CONTROLE, GRUPO) VALUES (1, 'Genéricos')"));
    TargetFixture a, b;
    for (TargetFixture* t : {&a, &b}) {
        t->tr.commit();
        t->db.disconnect();
    }
    ASSERT_EQ(QFileInfo(a.path()).fileName(), QFileInfo(b.path()).fileName());
    const QString pastaA = QFileInfo(a.path()).absolutePath();
    auto opcoes = [&](const TargetFixture& t, const QString& pasta) {
        OpcoesLote o = OpcoesLote::ler({QStringLiteral("--destino"), t.path(), QStringLiteral("--grupos"),
                                        QStringLiteral("gruposprodutos")});
        o.origem = s.settings();
        o.pastaCopia = pasta;
        return o;
    };
    auto caminhos = [&](const TargetFixture& t, const QString& pasta) {
        QStringList r;
        for (const auto& c : CopiaDestino::copias(t.path(), pasta))
            r << c.caminho;
        return r;
    };
    const QString parecida = a.path() + QStringLiteral(".copia-antiga");
    {
        QFile f(parecida);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("do operador");
    }

    const Resultado primeiraB = rodaNoProcesso(opcoes(b, pastaA));
    ESPERA_CODIGO(primeiraB, 0);
    const QStringList deB = caminhos(b, pastaA);
    ASSERT_EQ(deB.size(), 1);
    EXPECT_EQ(caminhos(a, QString()).size(), 0) << "store B's copy was taken for store A's";
    for (int i = 0; i < 3; ++i) {
        const Resultado r = rodaNoProcesso(opcoes(a, QString()));
        ESPERA_CODIGO(r, 0);
        const QString removidas = r.texto.section(QStringLiteral("removidas"), 1).section(QStringLiteral("Ficam:"), 0, 0);
        EXPECT_FALSE(removidas.contains(deB.first() + QLatin1Char('.')) || removidas.contains(deB.first() + QLatin1Char(',')))
            << r.texto.toStdString();
    }
    EXPECT_EQ(caminhos(a, QString()).size(), 3);  // its first and its two most recent
    EXPECT_TRUE(QFile::exists(deB.first())) << "store A's run removed store B's only copy";
    EXPECT_TRUE(QFile::exists(parecida)) << "the operator's own file was taken for a copy";

    // Store B's own copies in that folder are rotated by B's runs, and A's are left alone.
    const QStringList deA = caminhos(a, QString());
    for (int i = 0; i < 3; ++i)
        ESPERA_CODIGO(rodaNoProcesso(opcoes(b, pastaA)), 0);
    const QStringList deBDepois = caminhos(b, pastaA);
    ASSERT_EQ(deBDepois.size(), 3);
    EXPECT_EQ(deBDepois.first(), deB.first()) << "store B's first copy was rotated away";
    EXPECT_EQ(caminhos(a, QString()), deA);
}
