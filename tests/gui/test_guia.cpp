// The operator's guide inside the window: F1 (and "Ajuda" in the menu) opens it from the
// program's own resources, with every picture it names.
#include "AmbienteQt.h"
#include "app/gui/GuiaOperador.h"
#include "app/gui/SobrePrograma.h"
#include "app/gui/UPrincipal.h"
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <gtest/gtest.h>

namespace {
QList<QDialog*> guiasAbertos(QWidget& janela)
{
    QList<QDialog*> abertos;
    for (QDialog* d : janela.findChildren<QDialog*>(QStringLiteral("guiaOperador")))
        if (d->isVisible())
            abertos.append(d);
    return abertos;
}

// The source of every picture of the document, and whether the browser could load it.
std::vector<std::pair<QString, bool>> figuras(QTextBrowser& texto)
{
    std::vector<std::pair<QString, bool>> achadas;
    QTextDocument* doc = texto.document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QString nome = f.toImageFormat().name();
            const QVariant img = texto.loadResource(QTextDocument::ImageResource, doc->baseUrl().resolved(QUrl(nome)));
            achadas.emplace_back(nome, img.isValid() && !img.value<QByteArray>().isEmpty());
        }
    return achadas;
}
}  // namespace

TEST(OperatorGuide, F1OpensTheGuideWithItsPicturesOnceOnly)
{
    TFPrincipal janela;
    SobrePrograma::instala(janela);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    ASSERT_TRUE(guiasAbertos(janela).isEmpty());

    QTest::keyClick(&janela, Qt::Key_F1);
    QList<QDialog*> abertos = guiasAbertos(janela);
    ASSERT_EQ(abertos.size(), 1);
    QDialog* guia = abertos.front();
    EXPECT_FALSE(guia->isModal()) << "the operator reads it while working in the window";
    EXPECT_EQ(guia->windowTitle(), QStringLiteral("Guia do operador"));
    auto* texto = guia->findChild<QTextBrowser*>(QStringLiteral("textoGuia"));
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->source(), QUrl(GuiaOperador::endereco()));
    const QString lido = texto->toPlainText();
    for (const char* trecho : {"Guia do operador", "Antes de converter", "Quando falha ou é interrompida", "Glossário"})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(trecho))) << trecho;

    // Every picture the page names is in the program's resources.
    const auto achadas = figuras(*texto);
    EXPECT_GE(achadas.size(), 5u);
    for (const auto& [nome, carregada] : achadas)
        EXPECT_TRUE(carregada) << nome.toStdString();

    // F1 again, from the window or from the guide, raises the same dialog; the menu's entry too.
    QTest::keyClick(&janela, Qt::Key_F1);
    EXPECT_EQ(guiasAbertos(janela), abertos);
    guia->close();
    EXPECT_TRUE(guiasAbertos(janela).isEmpty());
    QAction* ajuda = janela.actions().front();
    EXPECT_EQ(ajuda->text(), QStringLiteral("Ajuda"));
    ajuda->trigger();
    EXPECT_EQ(guiasAbertos(janela), abertos);
}
