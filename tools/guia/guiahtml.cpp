// The operator's guide as HTML, from its Markdown source: the page the window's help shows and
// the package installs. Qt's own Markdown reader, so the build needs nothing more.
//   guiahtml GUIA.md GUIA.html
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextDocument>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("uso: guiahtml GUIA.md GUIA.html\n", stderr);
        return 2;
    }
    // Fonts only: no display is needed, nor wanted in a build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile entrada(QString::fromLocal8Bit(argv[1]));
    if (!entrada.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "guiahtml: %s não abre\n", argv[1]);
        return 1;
    }
    const QString markdown = QString::fromUtf8(entrada.readAll());
    QTextDocument documento;
    documento.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // The page's title is the guide's first heading.
    QString titulo = markdown.section(QLatin1Char('\n'), 0, 0);
    if (titulo.startsWith(QLatin1String("# ")))
        titulo = titulo.mid(2).trimmed();
    documento.setMetaInformation(QTextDocument::DocumentTitle, titulo);
    QString html = documento.toHtml();
    // The reader's own font, not the one of the machine that built the page.
    html.replace(QRegularExpression(QStringLiteral("<body style=\"[^\"]*\">")), QStringLiteral("<body>"));
    // A page opened on its own (from the package) also says its language.
    html.replace(QLatin1String("<html>"), QLatin1String("<html lang=\"pt-BR\">"));
    QFile saida(QString::fromLocal8Bit(argv[2]));
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(html.toUtf8()) < 0) {
        std::fprintf(stderr, "guiahtml: %s não pôde ser gravado\n", argv[2]);
        return 1;
    }
    return 0;
}
