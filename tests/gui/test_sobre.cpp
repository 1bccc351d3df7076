// What the window's program says of itself: --help and --version on the terminal without a
// display, and the version in the window's "Sobre…".
#include "AmbienteQt.h"
#include "app/gui/SobrePrograma.h"
#include "app/gui/UPrincipal.h"
#include "common/Version.h"
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The program started where no window can open: no display, and the X11 platform forced, so
// that creating the application object would fail.
QProcess* semTela(QProcess& p, const QStringList& argumentos)
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("DISPLAY"));
    ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(OSTREVO_BINARY_DIR "/FarmaciaOstrevo"), argumentos);
    return &p;
}
}  // namespace

TEST(WindowProgram, AnswersHelpAndVersionWithoutOpeningTheWindow)
{
    const QString versao = QStringLiteral("FarmaciaOstrevo ") + QLatin1String(kProjectVersion) + QLatin1Char('\n');
    struct Caso {
        QStringList argumentos;
        QString comeca;
    };
    const std::vector<Caso> casos = {
        {{QStringLiteral("--version")}, versao},
        {{QStringLiteral("--help")}, QStringLiteral("uso: FarmaciaOstrevo")},
        {{QStringLiteral("-h")}, QStringLiteral("uso: FarmaciaOstrevo")},
        {{QStringLiteral("qualquer"), QStringLiteral("--version")}, versao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.argumentos.join(QLatin1Char(' ')).toStdString());
        QProcess p;
        semTela(p, c.argumentos);
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString saida = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << saida.toStdString();
        EXPECT_TRUE(saida.startsWith(c.comeca)) << saida.toStdString();
    }
    EXPECT_TRUE(SobrePrograma::textoAjuda().contains(QStringLiteral("--version")));

    // The same start without those options does try to open the window, and cannot.
    QProcess janela;
    semTela(janela, {});
    ASSERT_TRUE(janela.waitForFinished(60000));
    EXPECT_TRUE(janela.exitStatus() == QProcess::CrashExit || janela.exitCode() != 0);
}

TEST(WindowProgram, AboutBoxOfTheWindowShowsTheProjectsVersion)
{
    TFPrincipal janela;
    QAction* sobre = SobrePrograma::instala(janela);
    EXPECT_TRUE(janela.actions().contains(sobre));
    EXPECT_EQ(sobre->text(), QStringLiteral("Sobre…"));
    // F1 opens the operator's guide, the menu's first entry; "Sobre…" follows it.
    EXPECT_TRUE(sobre->shortcut().isEmpty());
    ASSERT_EQ(janela.actions().size(), 2);
    EXPECT_EQ(janela.actions().front()->text(), QStringLiteral("Ajuda"));
    EXPECT_EQ(janela.actions().front()->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(janela.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Conversor Farmácia Ostrevo")) << "the title stays the window's own";

    // Triggered, it shows its box; the box is closed as soon as it is seen.
    QString titulo, texto;
    QTimer::singleShot(0, [&] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            titulo = caixa->windowTitle();
            texto = caixa->text();
            caixa->accept();
        }
    });
    sobre->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Sobre o Conversor Farmácia Ostrevo"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Versão ") + QLatin1String(kProjectVersion))) << texto.toStdString();
}
