#include "app/gui/PlataformaQt.h"
#include <QLabel>
#include "common/VisibleText.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QTranslator>
#include <algorithm>
#include <cstdio>

namespace {
QTranslator& tradutorQt()
{
    static QTranslator tradutor;
    return tradutor;
}
bool g_traducaoInstalada = false;

bool g_semJanela = false;
std::function<void(QWidget*)> g_abreResumo;

// "&" before the caption's first letter, unless it has its mnemonic already.
void comMnemonico(QAbstractButton* b)
{
    const QString t = b->text();
    if (t.contains(QLatin1Char('&')))
        return;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i].isLetter()) {
            b->setText(t.left(i) + QLatin1Char('&') + t.mid(i));
            return;
        }
}

void escreveSemJanela(QMessageBox::Icon tipo, const QString& texto, const QString& detalhes = QString())
{
    QString t = TMensagensQt::tituloPadrao(tipo) + QStringLiteral(": ") + TMensagensQt::textoExibido(texto);
    if (!detalhes.isEmpty())
        t += QLatin1Char('\n') + VisibleText::escape(detalhes);
    fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
    fflush(stderr);
}

void mostra(QMessageBox::Icon tipo, const QString& texto)
{
    if (g_semJanela) {
        escreveSemJanela(tipo, texto);
        return;
    }
    TMensagensQt::criaCaixa(tipo, texto, QApplication::activeWindow())->exec();
}
}  // namespace

std::unique_ptr<QMessageBox> TMensagensQt::criaCaixa(QMessageBox::Icon tipo, const QString& text,
                                                     QWidget* pai)
{
    const bool pergunta = tipo == QMessageBox::Question;
    auto caixa = std::make_unique<QMessageBox>(
        tipo, tituloPadrao(tipo), textoExibido(text),
        pergunta ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, pai);
    // Server messages may hold "<" or "&": shown as they are, never as markup.
    caixa->setTextFormat(Qt::PlainText);
    // Restoring over a file is never the default: Enter answers no.
    if (pergunta)
        caixa->setDefaultButton(QMessageBox::No);
    return caixa;
}

QString TMensagensQt::tituloPadrao(QMessageBox::Icon tipo)
{
    // Qt's catalogue has the button texts but no box titles (callers pass their own): the
    // titles follow the language of the buttons next to them.
    const bool pt = traducaoInstalada();
    switch (tipo) {
    case QMessageBox::Warning:
        return pt ? QStringLiteral("Aviso") : QStringLiteral("Warning");
    case QMessageBox::Critical:
        return pt ? QStringLiteral("Erro") : QStringLiteral("Error");
    case QMessageBox::Question:
        return pt ? QStringLiteral("Pergunta") : QStringLiteral("Question");
    default:
        return pt ? QStringLiteral("Informação") : QStringLiteral("Information");
    }
}

QString TMensagensQt::textoExibido(const QString& text)
{
    QString t = VisibleText::escape(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar(13), QChar(10));
    return t;
}

void TMensagensQt::warning(const QString& text)
{
    mostra(QMessageBox::Warning, text);
}

void TMensagensQt::information(const QString& text)
{
    mostra(QMessageBox::Information, text);
}

void TMensagensQt::error(const QString& text)
{
    mostra(QMessageBox::Critical, text);
}

void TMensagensQt::withDetails(Kind kind, const QString& text, const QString& details)
{
    const QMessageBox::Icon tipo = kind == Kind::Error     ? QMessageBox::Critical
                                   : kind == Kind::Warning ? QMessageBox::Warning
                                                           : QMessageBox::Information;
    if (g_semJanela) {
        escreveSemJanela(tipo, text, details);
        return;
    }
    QWidget* pai = QApplication::activeWindow();
    std::unique_ptr<QMessageBox> caixa = criaCaixaComDetalhes(tipo, text, details, pai);
    // Kept by value: the run that set it may clear it while the box is up.
    const std::function<void(QWidget*)> abre = g_abreResumo;
    QAbstractButton* resumo = abre ? acrescentaResumo(*caixa) : nullptr;
    caixa->exec();
    if (resumo && caixa->clickedButton() == resumo)
        abre(pai);
}

void TMensagensQt::ofereceResumo(std::function<void(QWidget* pai)> abre)
{
    g_abreResumo = std::move(abre);
}

QAbstractButton* TMensagensQt::acrescentaResumo(QMessageBox& caixa)
{
    QPushButton* b = caixa.addButton(QStringLiteral("Ver &resumo…"), QMessageBox::AcceptRole);
    b->setObjectName(QStringLiteral("btnVerResumo"));
    // OK stays the answer to Enter and Esc.
    if (QAbstractButton* ok = caixa.button(QMessageBox::Ok)) {
        caixa.setDefaultButton(qobject_cast<QPushButton*>(ok));
        caixa.setEscapeButton(ok);
    }
    return b;
}

std::unique_ptr<QMessageBox> TMensagensQt::criaCaixaComDetalhes(QMessageBox::Icon tipo, const QString& text,
                                                                const QString& detalhes, QWidget* pai)
{
    std::unique_ptr<QMessageBox> caixa = criaCaixa(tipo, text, pai);
    if (detalhes.isEmpty())
        return caixa;
    caixa->setDetailedText(detalhes);
    // Every button by Alt and its letter; the details button gets its letter back each time
    // the box renames it ("Mostrar detalhes…", "Ocultar detalhes…").
    for (QAbstractButton* b : caixa->buttons())
        comMnemonico(b);
    // The box renames the button from its button row's click: this comes after that.
    if (auto* fila = caixa->findChild<QDialogButtonBox*>())
        QObject::connect(fila, &QDialogButtonBox::clicked, caixa.get(), [](QAbstractButton* b) { comMnemonico(b); });
    // The summary is a table: its columns line up only in a fixed-width font.
    QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixa.setPixelSize(11);
    const QFontMetrics medidas(fixa);
    const QStringList linhas = detalhes.split(QLatin1Char('\n'));
    if (auto* texto = caixa->findChild<QTextEdit*>()) {
        texto->setFont(fixa);
        texto->setLineWrapMode(QTextEdit::NoWrap);
        texto->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        texto->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Tall enough for every line (the box's own height shows only a few), up to half the
        // screen; a longer account scrolls.
        const QScreen* tela = pai && pai->screen() ? pai->screen() : QGuiApplication::primaryScreen();
        const int teto = tela ? tela->availableGeometry().height() / 2 : 480;
        const int folga = 2 * texto->frameWidth() + 2 * static_cast<int>(texto->document()->documentMargin()) + 4;
        texto->setMaximumHeight(QWIDGETSIZE_MAX);  // the box fixes it at a few lines
        texto->setMinimumHeight(std::min(medidas.lineSpacing() * static_cast<int>(linhas.size()) + folga, teto));
    }
    // A message box sizes itself by its short text; the widest line of the details sets
    // its width instead, so that the table is read without scrolling sideways, as far as the
    // screen it opens on allows (at scale 2 a 1024-pixel screen is 512 wide).
    const QScreen* telaDaCaixa = pai && pai->screen() ? pai->screen() : QGuiApplication::primaryScreen();
    const int larguraTela = telaDaCaixa ? telaDaCaixa->availableGeometry().width() - 120 : 1000;
    int largura = 0;
    for (const QString& linha : linhas)
        largura = std::max(largura, medidas.horizontalAdvance(linha));
    if (auto* grade = qobject_cast<QGridLayout*>(caixa->layout()))
        grade->addItem(new QSpacerItem(std::min({largura + 60, 1000, larguraTela}), 0, QSizePolicy::Minimum,
                                       QSizePolicy::Expanding),
                       grade->rowCount(), 0, 1, grade->columnCount());
    return caixa;
}

void TMensagensQt::semJanela(bool sim)
{
    g_semJanela = sim;
}

bool TMensagensQt::semJanela()
{
    return g_semJanela;
}

bool TMensagensQt::question(const QString& text)
{
    if (g_semJanela) {
        escreveSemJanela(QMessageBox::Question, text);
        return false;
    }
    return criaCaixa(QMessageBox::Question, text, QApplication::activeWindow())->exec() ==
           QMessageBox::Yes;
}

QString pastaTraducoesQt()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool instalaTraducao(QApplication& app, const QString& pasta)
{
    QTranslator& tradutor = tradutorQt();
    app.removeTranslator(&tradutor);
    // pt_BR whatever the machine's locale says: the program is made for pt-BR workstations,
    // and a box in English beside the window's Portuguese would read oddly. Only qtbase: the
    // widgets use nothing from the other modules.
    g_traducaoInstalada = tradutor.load(QStringLiteral("qtbase_pt_BR"), pasta) &&
                          app.installTranslator(&tradutor);
    return g_traducaoInstalada;
}

bool traducaoInstalada()
{
    return g_traducaoInstalada;
}

void inicializaRecursos()
{
    static const bool feito = [] {
        Q_INIT_RESOURCE(recursos);
        return true;
    }();
    (void)feito;
}

bool aplicaTema(QApplication& app, const QString& recurso)
{
    inicializaRecursos();
    QFile arquivo(recurso);
    QString motivo;
    QString folha;
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        motivo = arquivo.errorString();
    else {
        folha = QString::fromUtf8(arquivo.readAll());
        if (folha.trimmed().isEmpty())
            motivo = QStringLiteral("a folha de estilo está vazia");
    }
    if (!motivo.isEmpty()) {
        Platform::messages().warning(
            QStringLiteral("Não foi possível aplicar o tema visual \"Turquoise Gray\": ") + motivo +
            QStringLiteral(". O programa continua com a aparência padrão."));
        return false;
    }
    app.setStyleSheet(folha);
    return true;
}

QSize espacoNaTela(const QWidget* janela)
{
    const QWidget* pai = janela->parentWidget() ? janela->parentWidget()->window() : janela;
    const QScreen* tela = pai->screen() ? pai->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A window manager's frame: a few pixels each side and a title bar.
    return tela->availableGeometry().size() - QSize(16, 40);
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->setTextFormat(Qt::PlainText);  // a file name may hold "<" or "&"
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

void ajustaATela(QWidget* janela, QSize desejado)
{
    const QSize teto = espacoNaTela(janela);
    janela->resize(desejado.boundedTo(teto).expandedTo(janela->minimumSizeHint().boundedTo(teto)));
}

QString familiaFonte()
{
    // Ordered by how close their metrics come to Tahoma's at 11 pixels.
    static const QStringList candidatas = {
        QStringLiteral("Tahoma"),          QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Verdana"),
        QStringLiteral("DejaVu Sans"),     QStringLiteral("Liberation Sans"),
    };
    static const QString escolhida = [] {
        const QStringList instaladas = QFontDatabase::families();
        for (const QString& f : candidatas)
            if (instaladas.contains(f, Qt::CaseInsensitive))
                return f;
        return candidatas.first();
    }();
    return escolhida;
}

QFont fontePadrao(int pixels, bool negrito)
{
    QFont f(familiaFonte());
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}
