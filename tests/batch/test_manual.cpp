// The runner's documentation and version: --help is the one list of options, exit statuses,
// files and variables; the manual page is made from it and the README follows it; the version
// is the project's, shown by --version, the summary and the JSON.
#include "Saida.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "app/batch/ExecucaoLote.h"
#include "app/batch/OpcoesLote.h"
#include "common/AppError.h"
#include "common/Version.h"
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {
QString leArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The usage read as packaging/gera-manual reads it: an entry is two blanks in, its term ending at
// two or more blanks; a line "Título:" starts a section; the first section (key "") is the
// options.
std::map<QString, QStringList> secoesDoUso()
{
    std::map<QString, QStringList> secoes;
    QString atual;
    secoes[atual];
    static const QRegularExpression entrada(QStringLiteral("^  (\\S.*?)(?:  +\\S.*)?$"));
    static const QRegularExpression titulo(QStringLiteral("^(\\S.*):$"));
    for (const QString& linha : OpcoesLote::uso().split(QLatin1Char('\n'))) {
        if (const auto t = titulo.match(linha); t.hasMatch())
            secoes[atual = t.captured(1)];
        else if (const auto e = entrada.match(linha); e.hasMatch())
            secoes[atual].append(e.captured(1));
    }
    return secoes;
}

QSet<QString> opcoesEm(const QString& texto)
{
    static const QRegularExpression opcao(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    QSet<QString> nomes;
    for (auto it = opcao.globalMatch(texto); it.hasNext();)
        nomes.insert(it.next().captured(0));
    return nomes;
}

// A set as the failure message shows it: sorted, one line.
std::string lista(const QSet<QString>& conjunto)
{
    QStringList l(conjunto.begin(), conjunto.end());
    l.sort();
    return l.join(QLatin1Char(' ')).toStdString();
}

QSet<QString> opcoesDoUso()
{
    return opcoesEm(secoesDoUso()[QString()].join(QLatin1Char(' ')));
}

// The README's part on the runner: from its heading to the next one of the same level.
QString secaoDoReadme()
{
    const QString readme = leArquivo(QStringLiteral(OSTREVO_SOURCE_DIR "/README.md"));
    const qsizetype inicio = readme.indexOf(QStringLiteral("### Batch runner"));
    const qsizetype fim = readme.indexOf(QStringLiteral("\n### "), inicio + 1);
    return inicio < 0 ? QString() : readme.mid(inicio, fim < 0 ? -1 : fim - inicio);
}
}  // namespace

TEST(RunnerUsage, ListsOptionsExitStatusesFilesAndVariables)
{
    const auto secoes = secoesDoUso();
    EXPECT_TRUE(opcoesDoUso().contains(QStringLiteral("--destino")));
    EXPECT_TRUE(opcoesDoUso().contains(QStringLiteral("--version")));
    EXPECT_EQ(secoes.at(QStringLiteral("Saída")).first(), QStringLiteral("0"));
    EXPECT_FALSE(secoes.at(QStringLiteral("Arquivos")).isEmpty());
    EXPECT_TRUE(secoes.at(QStringLiteral("Ambiente")).contains(QStringLiteral("OSTREVO_SENHA_ORIGEM")));
    // The window asks before a run; the runner, made for scripts, does not, and says so at once.
    const QStringList linhas = OpcoesLote::uso().split(QLatin1Char('\n'));
    ASSERT_GE(linhas.size(), 2);
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("Não pede confirmação"))) << linhas[1].toStdString();
}

// Each option the usage lists, given alone (with a value when its entry names one), is one the
// parser knows: whatever else it may say, it never calls it unknown or short of a value.
TEST(RunnerUsage, EveryOptionItListsIsOneTheParserTakes)
{
    const auto secoes = secoesDoUso();
    for (const QString& termo : secoes.at(QString())) {
        const QStringList palavras = termo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool comValor = !palavras.last().startsWith(QLatin1Char('-'));
        for (const QString& opcao : opcoesEm(termo)) {
            SCOPED_TRACE(opcao.toStdString());
            QStringList argumentos = {QStringLiteral("--destino"), QStringLiteral("x"), opcao};
            if (comValor)
                argumentos.append(QStringLiteral("1"));
            if (opcao == QLatin1String("--relatorio"))
                argumentos.append(QStringLiteral("--check"));
            try {
                OpcoesLote::ler(argumentos);
            } catch (const AppError& e) {
                EXPECT_FALSE(e.message().startsWith(QStringLiteral("Opção desconhecida")) ||
                             e.message().startsWith(QStringLiteral("Falta o valor")) ||
                             e.message().startsWith(QStringLiteral("Linha de comando inválida")))
                    << e.message().toStdString();
            }
        }
    }
}

// The README's synopsis names exactly the options of the usage, its table exactly its exit
// statuses, and it mentions every variable and every file the usage lists.
TEST(RunnerDocumentation, ReadmeFollowsTheUsage)
{
    const QString secao = secaoDoReadme();
    ASSERT_FALSE(secao.isEmpty()) << "README.md has no \"### Batch runner\"";
    QString sinopse;
    bool dentro = false;
    for (const QString& linha : secao.split(QLatin1Char('\n'))) {
        if (linha.startsWith(QStringLiteral("    ")))
            dentro = true;
        else if (dentro)
            break;
        if (dentro)
            sinopse += linha + QLatin1Char('\n');
    }
    EXPECT_EQ(lista(opcoesEm(sinopse)), lista(opcoesDoUso())) << sinopse.toStdString();

    QSet<QString> statusReadme;
    static const QRegularExpression linhaTabela(QStringLiteral("(?m)^\\| (\\d+) \\|"));
    for (auto it = linhaTabela.globalMatch(secao); it.hasNext();)
        statusReadme.insert(it.next().captured(1));
    const auto secoes = secoesDoUso();
    const QStringList statusUso = secoes.at(QStringLiteral("Saída"));
    EXPECT_EQ(lista(statusReadme), lista(QSet<QString>(statusUso.begin(), statusUso.end())));

    const QString readme = leArquivo(QStringLiteral(OSTREVO_SOURCE_DIR "/README.md"));
    for (const QString& variavel : secoes.at(QStringLiteral("Ambiente")))
        EXPECT_TRUE(readme.contains(variavel)) << variavel.toStdString();
    // The usage names the target ARQUIVO.FB, the README QUELVAR.FB: the suffixes are the files.
    for (const QString& arquivo : secoes.at(QStringLiteral("Arquivos")))
        EXPECT_TRUE(readme.contains(QStringLiteral("QUELVAR.FB") + arquivo.mid(QStringLiteral("ARQUIVO.FB").size())))
            << arquivo.toStdString();
}

// The page the package installs is made from the usage of this very build: one entry per entry
// of the usage, every word of each term, the sections, and the project's version.
TEST(RunnerDocumentation, ManualPageHoldsEveryEntryOfTheUsage)
{
    const QString pagina = leArquivo(QStringLiteral(OSTREVO_BINARY_DIR "/pacote/FarmaciaOstrevoLote.1"));
    ASSERT_FALSE(pagina.isEmpty()) << "the build makes pacote/FarmaciaOstrevoLote.1";
    int entradas = 0;
    for (const auto& [titulo, termos] : secoesDoUso()) {
        entradas += termos.size();
        for (const QString& termo : termos)
            for (QString palavra : termo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                palavra.remove(QRegularExpression(QStringLiteral("[\\[\\],|]")));
                if (palavra.startsWith(QLatin1Char('-')))
                    palavra.replace(QLatin1Char('-'), QStringLiteral("\\-"));
                EXPECT_TRUE(pagina.contains(palavra)) << titulo.toStdString() << ": " << palavra.toStdString();
            }
    }
    EXPECT_EQ(pagina.count(QRegularExpression(QStringLiteral("(?m)^\\.TP$"))), entradas);
    for (const char* secao : {".SH OPÇÕES", ".SH STATUS DE SAÍDA", ".SH ARQUIVOS", ".SH AMBIENTE"})
        EXPECT_TRUE(pagina.contains(QString::fromUtf8(secao))) << secao;
    EXPECT_TRUE(pagina.contains(QStringLiteral("\"FarmaciaOstrevoLote ") + QLatin1String(kProjectVersion) +
                                QLatin1Char('"')));
}

TEST(ProjectVersion, NewsOpensWithTheProjectsVersion)
{
    const QString news = leArquivo(QStringLiteral(OSTREVO_SOURCE_DIR "/NEWS"));
    const auto primeira = QRegularExpression(QStringLiteral("(?m)^(\\d+\\.\\d+\\.\\d+) \\(\\d{4}-\\d\\d-\\d\\d\\)$")).match(news);
    ASSERT_TRUE(primeira.hasMatch()) << "NEWS has a line \"X.Y.Z (AAAA-MM-DD)\" per version";
    EXPECT_EQ(primeira.captured(1), QLatin1String(kProjectVersion));
}

TEST(ProjectVersion, RunnerPrintsItAndStops)
{
    for (const QStringList& argumentos : {QStringList{QStringLiteral("--version")},
                                          QStringList{QStringLiteral("--destino"), QStringLiteral("/nao/existe.FB"),
                                                      QStringLiteral("--version")}}) {
        SCOPED_TRACE(argumentos.join(QLatin1Char(' ')).toStdString());
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(OSTREVO_BINARY_DIR "/FarmaciaOstrevoLote"), argumentos);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(p.readAll()),
                  QStringLiteral("FarmaciaOstrevoLote ") + QLatin1String(kProjectVersion) + QLatin1Char('\n'));
    }
}

// Support asks which version converted a store: a committed and a failed run both say it.
TEST(ProjectVersion, SummaryAndJsonOfARunNameIt)
{
    SourceFixture s;
    TargetFixture t;
    s.exec(QStringLiteral("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, GRUPO, FABRICANTE, PRECOVENDA, CODNCM) VALUES "
                          "(1, 'Shampoo', '2', 'Natulab', '8,90', '33049910')"));
    t.tr.commit();
    t.db.disconnect();
    OpcoesLote opcoes = OpcoesLote::ler({QStringLiteral("--destino"), t.path(), QStringLiteral("--grupos"),
                                         QStringLiteral("produtos"), QStringLiteral("--resumo-json"),
                                         t.path() + QStringLiteral(".json")});
    opcoes.origem = s.settings();
    for (const char* preco : {"8,90", "8,90abc"}) {
        SCOPED_TRACE(preco);
        s.exec(QStringLiteral("UPDATE TBESTOQUE SET PRECOVENDA = '%1'").arg(QLatin1String(preco)));
        Saida out;
        int codigo = -1;
        comErrosCapturados([&] { codigo = ExecucaoLote(opcoes).executar(out.f, false); });
        EXPECT_EQ(codigo, QLatin1String(preco) == QLatin1String("8,90") ? 0 : 1) << out.texto().toStdString();
        EXPECT_TRUE(out.texto().contains(QStringLiteral("\nversão do conversor: ") + QLatin1String(kProjectVersion) +
                                         QLatin1Char('\n')))
            << out.texto().toStdString();
        const QJsonObject json =
            QJsonDocument::fromJson(leArquivo(opcoes.resumoJson).toUtf8()).object();
        EXPECT_EQ(json.value(QStringLiteral("versao")).toString(), QLatin1String(kProjectVersion));
    }
}
