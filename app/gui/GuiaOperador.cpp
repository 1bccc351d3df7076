/*
 * Shows the operator's guide in a non-modal dialog owned by the window. instala binds F1 and the
 * right-click menu to abre, which builds the dialog on its first call and finds it again by object
 * name afterwards. The text browser follows links inside the guide but not outward.
 */
#include "app/gui/GuiaOperador.h"
#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const char* const kNomeDialogo = "guiaOperador";
}  // namespace

QString GuiaOperador::endereco()
{
    return QStringLiteral("qrc:/guia/guia-do-operador.html");
}

QAction* GuiaOperador::instala(QWidget& janela)
{
    auto* ajuda = new QAction(QStringLiteral("Ajuda"), &janela);
    ajuda->setShortcut(QKeySequence(Qt::Key_F1));
    ajuda->setShortcutContext(Qt::WindowShortcut);
    // The lambda holds the window by reference; the action is the window's child and is deleted
    // with it.
    QObject::connect(ajuda, &QAction::triggered, &janela, [&janela] { abre(janela); });
    janela.addAction(ajuda);
    janela.setContextMenuPolicy(Qt::ActionsContextMenu);
    return ajuda;
}

QDialog* GuiaOperador::abre(QWidget& janela, const QString& secao)
{
    // Only direct children are searched, so a dialog of that name deeper in the window is not
    // reused.
    auto* dialogo = janela.findChild<QDialog*>(QLatin1String(kNomeDialogo), Qt::FindDirectChildrenOnly);
    if (!dialogo) {
        // Not modal: the operator reads it while working in the window.
        dialogo = new QDialog(&janela);
        dialogo->setObjectName(QLatin1String(kNomeDialogo));
        dialogo->setWindowTitle(QStringLiteral("Guia do operador"));
        auto* texto = new QTextBrowser(dialogo);
        texto->setObjectName(QStringLiteral("textoGuia"));
        texto->setOpenLinks(true);
        texto->setOpenExternalLinks(false);
        texto->setSource(QUrl(endereco()));
        auto* fechar = new QPushButton(QStringLiteral("&Fechar"), dialogo);
        fechar->setObjectName(QStringLiteral("btnFechar"));
        QObject::connect(fechar, &QPushButton::clicked, dialogo, &QDialog::close);
        auto* leiaute = new QVBoxLayout(dialogo);
        leiaute->addWidget(texto);
        leiaute->addWidget(fechar, 0, Qt::AlignRight);
        // As large as the pictures want, within the screen the window is on.
        QSize tamanho(760, 640);
        if (const QScreen* tela = janela.screen())
            tamanho = tamanho.boundedTo(tela->availableGeometry().size() * 9 / 10);
        dialogo->resize(tamanho);
    }
    auto* texto = dialogo->findChild<QTextBrowser*>(QStringLiteral("textoGuia"));
    if (!secao.isEmpty())
        texto->scrollToAnchor(secao);
    dialogo->show();
    dialogo->raise();
    dialogo->activateWindow();
    return dialogo;
}
