// Draws the program's icon (the header logo's pharmacy cross in its rounded square) at the sizes
// the icon theme expects, as PNG files. Run through ./gera; the files it writes are kept with the
// sources, beside icone.svg, which draws the same at any size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {
const QColor kTurquesa(0x2f, 0xa3, 0x9b);
const QColor kTurquesaEscura(0x1d, 0x6b, 0x66);

QImage icone(int lado)
{
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The logo's square is 100 units wide; a thin margin keeps it off the icon's edges.
    const qreal margem = lado / 32.0;
    p.translate(margem, margem);
    p.scale((lado - 2 * margem) / 100.0, (lado - 2 * margem) / 100.0);
    QLinearGradient g(0, 0, 0, 100);
    g.setColorAt(0, kTurquesa.lighter(120));
    g.setColorAt(1, kTurquesaEscura);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 100, 100), 22, 22);
    QPainterPath cruz;
    cruz.addRoundedRect(QRectF(38, 14, 24, 72), 5, 5);
    cruz.addRoundedRect(QRectF(14, 38, 72, 24), 5, 5);
    cruz.setFillRule(Qt::WindingFill);
    p.setBrush(Qt::white);
    p.drawPath(cruz.simplified());
    return img;
}
}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString pasta = args.size() > 1 ? args[1] : QStringLiteral(".");
    QDir().mkpath(pasta);
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString caminho = pasta + QStringLiteral("/%1.png").arg(lado);
        if (!icone(lado).save(caminho, "PNG")) {
            std::fprintf(stderr, "desenha-icone: cannot write %s\n", qPrintable(caminho));
            return 1;
        }
        std::printf("%s\n", qPrintable(caminho));
    }
    return 0;
}
