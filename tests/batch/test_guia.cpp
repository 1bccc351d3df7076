// The operator's guide (docs/guia) against the programs: every option of the runner's --help and
// every kind of notice the check can give is in it, and its pictures are the ones it names.
#include "app/batch/OpcoesLote.h"
#include "app/verificacao/TiposAchado.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {
const QString kPasta = QStringLiteral(OSTREVO_SOURCE_DIR "/docs/guia");

// The guide's text with its line breaks and Markdown's emphasis and code marks out of the way.
QString guia()
{
    QFile f(kPasta + QStringLiteral("/guia-do-operador.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString t = QString::fromUtf8(f.readAll());
    t.remove(QLatin1Char('`')).remove(QStringLiteral("**"));
    return t.simplified();
}
}  // namespace

TEST(OperatorGuideText, NamesEveryOptionOfTheRunnersHelp)
{
    const QString texto = guia();
    static const QRegularExpression opcao(QStringLiteral("^  (?:-\\w, )?(--[a-z-]+)"));
    QStringList opcoes;
    for (const QString& linha : OpcoesLote::uso().split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = opcao.match(linha);
        if (m.hasMatch())
            opcoes.append(m.captured(1));
    }
    ASSERT_GE(opcoes.size(), 20) << "the help's options were not found";
    for (const QString& o : opcoes) {
        const QRegularExpression nome(QRegularExpression::escape(o) + QStringLiteral("(?![a-z-])"));
        EXPECT_TRUE(texto.contains(nome)) << o.toStdString() << " is missing from the guide";
    }
}

TEST(OperatorGuideText, NamesEveryKindOfNoticeOfTheCheck)
{
    const QString texto = guia();
    for (int t = 0; t < TiposAchado::Quantos; ++t) {
        const QString fixo = TiposAchado::fixo(TiposAchado::Tipo(t));
        ASSERT_FALSE(fixo.isEmpty()) << t;
        EXPECT_TRUE(texto.contains(fixo)) << "\"" << fixo.toStdString() << "\" is missing from the guide";
    }
    EXPECT_FALSE(texto.contains(QStringLiteral("<!--"))) << "a placeholder was left";
}

TEST(OperatorGuideText, ItsPicturesAreTheOnesItNames)
{
    static const QRegularExpression figura(QStringLiteral("!\\[[^\\]]*\\]\\(imagens/([^)]+)\\)"));
    QSet<QString> nomeadas;
    for (auto it = figura.globalMatch(guia()); it.hasNext();)
        nomeadas.insert(it.next().captured(1));
    const QStringList lista = QDir(kPasta + QStringLiteral("/imagens")).entryList({QStringLiteral("*.png")}, QDir::Files);
    const QSet<QString> guardadas(lista.begin(), lista.end());
    EXPECT_FALSE(nomeadas.isEmpty());
    EXPECT_EQ(nomeadas, guardadas) << "scripts/screenshot --guia writes the pictures the guide names";
}
