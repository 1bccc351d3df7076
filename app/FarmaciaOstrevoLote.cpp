// The batch runner: the same conversion as the window, driven from the command line.
#include "app/batch/ExecucaoLote.h"
#include "app/batch/OpcoesLote.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "common/AppError.h"
#include "common/ExceptionText.h"
#include "common/VisibleText.h"
#include "common/Version.h"
#include "db/TargetDatabase.h"
#include "platform/Interrupcao.h"
#include <csignal>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
// Passwords given on the command line are blanked in the process's own argument list once
// read, so that ps and /proc/PID/cmdline show them no longer than the start takes.
void apagaSenhas(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        while (*a == '-')
            ++a;
        for (const char* nome : {"senha", "senha-destino"}) {
            const size_t n = std::strlen(nome);
            if (std::strncmp(a, nome, n) != 0)
                continue;
            if (a[n] == '=')
                std::memset(argv[i] + (a - argv[i]) + n + 1, 'x', std::strlen(a + n + 1));
            else if (a[n] == '\0' && i + 1 < argc)
                std::memset(argv[i + 1], 'x', std::strlen(argv[i + 1]));
        }
    }
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Qt reads the argument list anew at every call: take it before it is blanked.
    const QStringList argumentos = app.arguments();
    apagaSenhas(argc, argv);
    // Ctrl-C, SIGTERM, SIGHUP and SIGQUIT stop a run between rows, and the target is put back
    // from its copy. A terminal that went away must not end the program at its next line
    // either: writing to a closed pipe is then an error, not a signal.
    Interrupcao::instala();
    std::signal(SIGPIPE, SIG_IGN);
    TargetDatabase::recusaDesligamentoPorSinal([] { Interrupcao::pede(SIGINT); });
    OpcoesLote opcoes;
    try {
        opcoes = OpcoesLote::ler(argumentos.mid(1));
    } catch (const AppError& e) {
        std::fprintf(stderr, "%s\n\n%s", VisibleText::escape(e.message()).toUtf8().constData(),
                     OpcoesLote::uso().toUtf8().constData());
        return 2;
    }
    if (opcoes.ajuda) {
        std::printf("%s", OpcoesLote::uso().toUtf8().constData());
        return 0;
    }
    if (opcoes.versao) {
        std::printf("FarmaciaOstrevoLote %s\n", kProjectVersion);
        return 0;
    }
    // A limit reached outside the run itself (the run's own part restores the target and says
    // why): memory, threads or open files ran out before anything was written, or the check
    // could not end. Said in words, with what to do, and never as an abort.
    try {
        if (opcoes.verificar) {
            VerificacaoPrevia verificacao(opcoes.verificacao());
            verificacao.guardaAchados(false);
            return verificacao.executar(stdout);
        }
        return ExecucaoLote(opcoes).executar(stdout, isatty(fileno(stdout)) != 0);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", VisibleText::escape(ExceptionText::of(e)).replace(QChar(13), QChar(10)).toUtf8().constData());
        return 2;
    }
}
