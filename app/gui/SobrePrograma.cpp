/*
 * Supplies the texts the program shows of itself and the two places they appear.
 * respondeLinhaDeComando prints help or version to a stream before any window exists. instala adds
 * the guide's action and a "Sobre…" action to the window's right-click menu, and that action opens
 * the box from criaCaixa. The version text comes from kProjectVersion.
 */
#include "app/gui/SobrePrograma.h"
#include "app/gui/GuiaOperador.h"
#include "common/Version.h"
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <cstring>

QString SobrePrograma::textoVersao()
{
    return QStringLiteral("FarmaciaOstrevo ") + QString::fromLatin1(kProjectVersion);
}

QString SobrePrograma::textoAjuda()
{
    return QStringLiteral(
        "uso: FarmaciaOstrevo [opções] [ARQUIVO.FB]\n"
        "Abre a janela do Conversor Farmácia Ostrevo; o ARQUIVO.FB dado é aberto como por \"Abrir\".\n"
        "Na janela, \"Abrir\" escolhe o arquivo .FB de\n"
        "destino, as caixas escolhem os grupos, \"Verificar\" aponta o que faria a conversão falhar\n"
        "e \"Converter\" converte; \"...\" ao lado do banco de origem pede servidor, banco, usuário e\n"
        "senha; F1 abre o guia do operador.\n"
        "Guia do operador: /usr/share/doc/conversor-farmacia-ostrevo/guia-do-operador.html\n"
        "A conversão sem janela, para scripts, é a de FarmaciaOstrevoLote.\n"
        "  -h, --help               mostra esta ajuda e sai\n"
        "  --version                mostra a versão do conversor e sai\n"
        "Ambiente:\n"
        "  OSTREVO_SENHA_ORIGEM     senha do banco de origem (nunca é gravada em disco)\n"
        "  MYSQL_UNIX_PORT          socket do servidor de origem, quando não é o padrão\n");
}

QString SobrePrograma::textoSobre()
{
    return QStringLiteral("Conversor Farmácia Ostrevo\nVersão ") + QString::fromLatin1(kProjectVersion) +
           QStringLiteral(
               "\n\nConverte os cadastros da farmácia (clientes, fornecedores, grupos de produtos, "
               "classificações fiscais e produtos) do banco de origem para o arquivo Quelvar (.FB).\n\n"
               "Sem janela, para scripts: FarmaciaOstrevoLote (veja \"man FarmaciaOstrevoLote\").");
}

int SobrePrograma::respondeLinhaDeComando(int argc, char** argv, std::FILE* saida)
{
    // The first of --version, --help or -h wins; other arguments before it are skipped, and
    // matching is exact, so "--version=x" does not count.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        QString texto;
        if (std::strcmp(a, "--version") == 0)
            texto = textoVersao() + QLatin1Char('\n');
        else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)
            texto = textoAjuda();
        else
            continue;
        // Written as UTF-8 whatever the locale, since the help text holds accented letters.
        std::fputs(texto.toUtf8().constData(), saida);
        std::fflush(saida);
        return 0;
    }
    // No recognised option: the caller goes on to open the window.
    return -1;
}

QAction* SobrePrograma::instala(QWidget& janela)
{
    // F1 is the guide's ("Ajuda", first in the menu); "Sobre…" is reached from the menu.
    GuiaOperador::instala(janela);
    auto* sobre = new QAction(QStringLiteral("Sobre…"), &janela);
    // Each trigger builds a fresh box, runs it modally, and the unique_ptr deletes it when the
    // lambda ends.
    QObject::connect(sobre, &QAction::triggered, &janela, [&janela] { criaCaixa(&janela)->exec(); });
    janela.addAction(sobre);
    // The controls have no menus of their own: a right click anywhere on the window offers it.
    janela.setContextMenuPolicy(Qt::ActionsContextMenu);
    return sobre;
}

std::unique_ptr<QMessageBox> SobrePrograma::criaCaixa(QWidget* pai)
{
    auto caixa = std::make_unique<QMessageBox>(QMessageBox::Information,
                                               QStringLiteral("Sobre o Conversor Farmácia Ostrevo"),
                                               textoSobre(), QMessageBox::Ok, pai);
    // Plain text, so nothing in the version or the description is read as markup.
    caixa->setTextFormat(Qt::PlainText);
    // Without an application icon the box keeps the standard information icon.
    const QIcon icone = QApplication::windowIcon();
    if (!icone.isNull())
        caixa->setIconPixmap(icone.pixmap(64, 64));
    return caixa;
}
