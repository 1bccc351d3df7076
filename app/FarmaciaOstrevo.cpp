// Conversor Farmácia Ostrevo: moves the pharmacy's master data from the legacy database into a
// Quelvar database file.
#include "app/gui/PlataformaQt.h"
#include "app/gui/SobrePrograma.h"
#include "app/gui/UPrincipal.h"
#include "common/Version.h"
#include "db/TargetDatabase.h"
#include "platform/InstalacaoPlataforma.h"
#include "platform/Interrupcao.h"
#include "platform/Platform.h"
#include <QSocketNotifier>
#include <csignal>
#include <QApplication>
#include <QIcon>
#include <QTimer>

int main(int argc, char** argv)
{
    // --help and --version answer on the terminal, with no display and no window.
    if (const int saida = SobrePrograma::respondeLinhaDeComando(argc, argv); saida >= 0)
        return saida;
    // Qt sees only the program's name; a file named after it is opened once the window shows.
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("FarmaciaOstrevo"), nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationVersion(QString::fromLatin1(kProjectVersion));
    // The installed menu entry and icon (scripts/package) name the window to the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("conversor-farmacia-ostrevo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("conversor-farmacia-ostrevo")));
    // Before any widget: the file dialog and the message boxes take their texts at creation.
    instalaTraducao(app);
    // SIGINT, SIGTERM, SIGHUP (the session closed) and SIGQUIT: a run in progress stops between
    // rows and the target is restored from its copy before the window closes; an idle window
    // just closes.
    Interrupcao::instala();
    // A source server that keeps the run waiting must not freeze the window.
    Interrupcao::processaEventosAoEsperar(true);
    TargetDatabase::recusaDesligamentoPorSinal([] { Interrupcao::pede(SIGINT); });

    TMensagensQt mensagens;
    QtEventPump eventos;
    InstalacaoPlataforma plataforma(&mensagens, &eventos);

    app.setFont(fontePadrao());
    aplicaTema(app);

    int resultado = 0;
    {
        TFPrincipal FPrincipal;
        SobrePrograma::instala(FPrincipal);
        QSocketNotifier aviso(Interrupcao::descritorAviso(), QSocketNotifier::Read);
        QObject::connect(&aviso, &QSocketNotifier::activated, &FPrincipal, [&FPrincipal] {
            // A run or a check sees the request itself, stops and puts the target back.
            if (FPrincipal.ocupacao() == TFPrincipal::Ocupacao::Livre) {
                Interrupcao::limpa();
                FPrincipal.close();
            }
        });
        FPrincipal.show();
        // A file named on the command line (the desktop's "Abrir com") opens as "Abrir" opens it.
        QStringList argumentos;
        for (int i = 0; i < argc; ++i)
            argumentos.append(QString::fromLocal8Bit(argv[i]));
        QTimer::singleShot(0, &FPrincipal, [&FPrincipal, argumentos] { FPrincipal.iniciaCom(argumentos); });
        resultado = app.exec();
    }
    return resultado;
}
