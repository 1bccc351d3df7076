// The main window driven as the operator drives it: controls, focus, run parameters, the checks
// before a run, "Abrir" on good and bad files, runs through the controller, leaving.
#include "CopiasDeTeste.h"
#include "AmbienteQt.h"
#include "ApoioJanela.h"
#include "Recorders.h"
#include "app/salvaguarda/CopiaDestino.h"
#include "app/ListaParametros.h"
#include "app/UClassesConversaoController.h"
#include "app/gui/PlataformaQt.h"
#include "app/gui/TBarraProgresso.h"
#include "app/gui/TDialogoConfirmacao.h"
#include "app/gui/TDialogoOrigem.h"
#include "app/gui/TDialogoVerificacao.h"
#include "app/gui/TFigura.h"
#include "app/gui/TRotuloProgresso.h"
#include "app/gui/UPrincipal.h"
#include "common/AppError.h"
#include "platform/Interrupcao.h"
#include <csignal>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QSet>
#include <QTemporaryFile>
#include <unistd.h>
#include <QWindow>
#include <QFileInfo>
#include <QTableWidget>

namespace {
// These are the window's texts as the tests compare them, character for character, accents
// included.
const QString kAvisoCaminho = QStringLiteral("O caminho do banco de dados está vazio!");
const QString kAvisoConexao = QStringLiteral(
    "Não foi possível se conectar ao Banco de Dados! Verifique sua conexão ou se o arquivo "
    "selecionado é válido! ");
const QString kSucesso = QStringLiteral("Conversão concluída com sucesso!");
const QString kFalha = QStringLiteral("Ocorreu um erro durante a conversão! Motivo: ");
// kCopia and kRestaurado open the part after the first line. A committed run names where its copy
// is; a failed or stopped run says the target was restored.
const QString kCopia = QStringLiteral("A cópia do destino de antes da conversão está em ");
const QString kRestaurado = QStringLiteral("O destino foi restaurado e contém exatamente o que continha antes da conversão.");

// The run's own text stands as the message's first line; what became of the target follows it.
QString primeiraLinha(const QString& t) { return t.section(QChar(13), 0, 0); }
// section(QChar(13), 1) keeps every field from the second on, separators included. For "a\rb\rc"
// it returns "b\rc" while primeiraLinha returns "a"; text with no carriage return gives an empty
// string here.
QString depoisDaPrimeira(const QString& t) { return t.section(QChar(13), 1); }

// Reads the caption of the four widget kinds the control table checks. Any other kind yields an
// empty string, which is what the table's rows for frames, pictures and the gauge expect.
QString textoDe(const QWidget* w)
{
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return QString();
}

// The enabled state of the four controls that a run switches off.
struct Estado {
    // The fields follow the form's order: Abrir, Converter, Sair and the group box of tables.
    bool abrir, converter, sair, tabelas;
    // The defaulted comparison compares the four flags one by one, which lets EXPECT_EQ take two
    // states or two vectors of states.
    bool operator==(const Estado&) const = default;
};
Estado estadoDe(const TFPrincipal& j)
{
    return {j.btnAbrir->isEnabled(), j.btnConverter->isEnabled(), j.btnSair->isEnabled(),
            j.gbxTabelasConverter->isEnabled()};
}
const Estado kHabilitados{true, true, true, true};
const Estado kDesabilitados{false, false, false, false};

// Records the boxes and what the window looked like when each one came up.
class MensagensComEstado : public RecordingMessages {
public:
    // While this is null, no state is taken. The fixture's SetUp points it at its window.
    const TFPrincipal* janela = nullptr;
    std::vector<Estado> estados;
    QStringList perguntas;
    bool resposta = false;  // the operator's answer to every question
    // A question is recorded in perguntas and answered with resposta. It is never added to list,
    // so message counts leave questions out.
    bool question(const QString& t) override { perguntas.append(t); return resposta; }
    // The window's state is taken before the message is recorded, that is, at the moment the box
    // comes up. This is how tests tell whether the controls were off while it showed.
    void warning(const QString& t) override { anota(); RecordingMessages::warning(t); }
    void information(const QString& t) override { anota(); RecordingMessages::information(t); }
    void error(const QString& t) override { anota(); RecordingMessages::error(t); }

private:
    void anota()
    {
        if (janela)
            estados.push_back(estadoDe(*janela));
    }
};

class MainWindow : public ::testing::Test {
protected:
    MensagensComEstado mensagens;  // lives longer than the window
    TFPrincipal janela;
    QString resposta;              // what the file dialog answers; empty: cancelled
    QStringList pastasPedidas;
    QStringList gruposChamados;
    std::vector<PlanoConversao> confirmacoes;  // what each confirmation showed
    // The default is Accepted, so a run goes past the confirmation unless a test changes this.
    int respostaConfirmacao = QDialog::Accepted;

    // Both hooks are replaced before any test body runs. The file dialog records the folder it was
    // asked to start in and answers with resposta. The confirmation records its plan and answers
    // respostaConfirmacao without being shown.
    void SetUp() override
    {
        mensagens.janela = &janela;
        janela.escolheArquivo = [this](QWidget*, const QString& pasta) {
            pastasPedidas.append(pasta);
            return resposta;
        };
        janela.confirmaConversao = [this](TDialogoConfirmacao& d) {
            confirmacoes.push_back(d.plano());
            return respostaConfirmacao;
        };
    }
    // abre acts as the operator choosing caminho in the dialog. An empty caminho stands for a
    // cancelled dialog.
    void abre(const QString& caminho)
    {
        resposta = caminho;
        janela.btnAbrir->click();
    }
    // Runs go through controllers whose fillers are made by the test.
    void usaPreenchedores(int linhas, std::function<void(const QString& chave, int linha)> aCadaLinha)
    {
        // linhas and aCadaLinha are copied into the lambda because criaControlador runs later,
        // when Converter is pressed, after this function has returned.
        janela.criaControlador = [this, linhas, aCadaLinha] {
            // Each group key the controller asks for is recorded in the order asked, and takes its
            // prefix from the controller's group list. A key missing from that list gets an empty
            // prefix.
            return std::make_unique<TClassesConversaoController>([=, this](const QString& chave) {
                gruposChamados.append(chave);
                QString prefixo;
                for (const auto& g : TClassesConversaoController::grupos())
                    if (g.chave == chave)
                        prefixo = g.prefixo;
                // The row callback passes the group key along with the row number, and does
                // nothing when no callback was given.
                return std::make_unique<PreenchedorDeTeste>(
                    prefixo, linhas, [=](int linha) { if (aCadaLinha) aCadaLinha(chave, linha); });
            });
        };
    }
    std::vector<QString> textos(const QString& tipo) const
    {
        std::vector<QString> r;
        for (const auto& m : mensagens.list)
            if (m.kind == tipo)
                r.push_back(m.text);
        return r;
    }
};
}  // namespace

TEST_F(MainWindow, EveryControlHasItsNameCaptionAndInitialState)
{
    struct Controle {
        const char* nome;
        const char* classe;
        const char* pai;
        const char* texto;
        bool habilitado;
        bool negrito;
    } controles[] = {
        {"pnlCabecalho", "QFrame", "FPrincipal", "", true, false},
        {"imgLogo", "TFigura", "pnlCabecalho", "", true, false},
        {"imgComp", "TFigura", "pnlCabecalho", "", true, false},
        {"Label2", "QLabel", "pnlCabecalho",
         "Ferramenta de Conversão de Dados - Farmácia Ostrevo", true, true},
        {"edtCaminhoBDOrigem", "QLineEdit", "FPrincipal", "pelbrix", false, true},
        {"Label1", "QLabel", "FPrincipal", "Caminho do Banco de Dados Quelvar: ",
         true, true},
        {"edtCaminhoBDDestino", "QLineEdit", "FPrincipal", "", false, false},
        {"btnAbrir", "QPushButton", "FPrincipal", "&Abrir", true, false},
        {"gbxTabelasConverter", "QGroupBox", "FPrincipal", "&Tabelas à converter",
         true, true},
        {"chkCLientes", "QCheckBox", "gbxTabelasConverter", "C&lientes", true, false},
        {"chkFornecedores", "QCheckBox", "gbxTabelasConverter", "&Fornecedores",
         true, false},
        {"chkProdutos", "QCheckBox", "gbxTabelasConverter", "&Produtos", true, false},
        {"chkGruposProdutos", "QCheckBox", "gbxTabelasConverter",
         "&Grupos de Produtos", true, false},
        {"chkClassificacaoFiscal", "QCheckBox", "gbxTabelasConverter",
         "Classificação F&iscal", true, false},
        {"Barra", "TBarraProgresso", "FPrincipal", "", true, false},
        {"btnConverter", "QPushButton", "FPrincipal", "&Converter", true, false},
        {"btnSair", "QPushButton", "FPrincipal", "&Sair", true, false},
        {"btnVerificar", "QPushButton", "FPrincipal", "&Verificar", true, false},
        {"lblOrigem", "QLabel", "FPrincipal", "Banco de Dados de origem (Alt+O): ", true, true},
    };
    // For each row, the control is found by object name and checked for its class, its direct
    // parent's name, its caption, its enabled and bold state, and, for check boxes, that it starts
    // unticked.
    for (const Controle& c : controles) {
        SCOPED_TRACE(c.nome);
        auto* w = janela.findChild<QWidget*>(QLatin1String(c.nome));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->inherits(c.classe));
        // parentWidget() is the direct parent, so a control inside the header or the group box
        // must name that container rather than FPrincipal.
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(c.pai));
        EXPECT_EQ(textoDe(w), QString::fromUtf8(c.texto));
        EXPECT_EQ(w->isEnabled(), c.habilitado);
        EXPECT_EQ(w->font().bold(), c.negrito);
        if (auto* chk = qobject_cast<QCheckBox*>(w)) {
            EXPECT_FALSE(chk->isChecked());
        }
    }
    // The source field is read-only as well as disabled.
    EXPECT_TRUE(janela.edtCaminhoBDOrigem->isReadOnly());
    EXPECT_EQ(janela.lblInfo->objectName(), QStringLiteral("lblInfo"));
    EXPECT_TRUE(janela.lblInfo->text().isEmpty());
    EXPECT_TRUE(janela.lblInfo->font().bold());
    // An idle gauge stands at 0 of 100 and shows 0%.
    EXPECT_EQ(janela.Barra->position(), 0);
    EXPECT_EQ(janela.Barra->maximum(), 100);
    EXPECT_EQ(janela.Barra->textoPercentual(), QStringLiteral("0%"));
    for (QPushButton* b : {janela.btnAbrir, janela.btnConverter, janela.btnSair})
        EXPECT_FALSE(b->icon().isNull()) << qPrintable(b->objectName());
    EXPECT_FALSE(janela.imgLogo->imagem().isNull());
    EXPECT_FALSE(janela.imgComp->imagem().isNull());
    // Before any Abrir, nothing is attached and no transaction is active.
    EXPECT_FALSE(janela.ibdQuelvar.connected());
    EXPECT_FALSE(janela.ibtTransacaoQuelvar.active());
    // The source defaults to pelbrix on localhost as root, matching the disabled source field's
    // text.
    EXPECT_EQ(janela.scoBdOrigem.settings().host, QStringLiteral("localhost"));
    EXPECT_EQ(janela.scoBdOrigem.settings().database, QStringLiteral("pelbrix"));
    EXPECT_EQ(janela.scoBdOrigem.settings().user, QStringLiteral("root"));
}

// The window is laid out in rows, not placed: it opens at the form's 628 × 334 where the screen
// has room, and can be resized from a 1024 × 600 screen at scale 2 (512 × 300 logical pixels,
// less the frame and title bar a window manager adds) up to a large screen, every control whole,
// in its place in the reading order, and none over another.
TEST_F(MainWindow, IsALaidOutWindowThatFitsSmallAndLargeScreensWithTitleFontHeaderAndMaroonTitle)
{
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Conversor Farmácia Ostrevo"));
    EXPECT_EQ(janela.size(), QSize(628, 334)) << "the form's size where the screen has room";
    EXPECT_EQ(janela.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // minimumSizeHint is as far as the layout can shrink. It must fit 512 × 300 less 16 pixels of
    // frame and 40 of title bar, so at most 496 × 260.
    const QSize minimo = janela.minimumSizeHint();
    EXPECT_LE(minimo.width(), 512 - 16) << minimo.width();
    EXPECT_LE(minimo.height(), 300 - 40) << minimo.height();
    // Centred on its screen.
    const QPoint meio = janela.screen()->availableGeometry().center();
    // The frame's centre may be at most 2 pixels, in x plus y, from the centre of the free screen
    // area, which leaves room for rounding.
    EXPECT_LE((janela.frameGeometry().center() - meio).manhattanLength(), 2);
    const Qt::WindowFlags f = janela.windowFlags();
    EXPECT_TRUE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f & Qt::WindowSystemMenuHint);
    EXPECT_EQ(janela.font().family(), familiaFonte());
    // pixelSize() is −1 for a font given in points, so these checks also require the sizes to be
    // set in pixels: 11 for the window, 15 for the title.
    EXPECT_EQ(janela.font().pixelSize(), 11);
    EXPECT_FALSE(janela.font().bold());
    EXPECT_EQ(janela.Label2->font().pixelSize(), 15);
    EXPECT_EQ(janela.Label2->palette().color(QPalette::WindowText), QColor(128, 0, 0));

    janela.show();
    QWidget* const ordem[] = {janela.pnlCabecalho, janela.edtCaminhoBDOrigem, janela.Label1,
                              janela.edtCaminhoBDDestino, janela.gbxTabelasConverter, janela.Barra, janela.btnConverter};
    QWidget* const lado[] = {janela.lblOrigem, janela.edtCaminhoBDOrigem, janela.btnOrigem, janela.edtCaminhoBDDestino,
                             janela.btnAbrir, janela.btnVerificar, janela.btnConverter, janela.btnSair};
    // The same checks run at the smallest size the layout allows, at the form's size and at a
    // large size. The ASSERT makes sure the window really took each size before anything is
    // measured.
    for (const QSize tamanho : {minimo, QSize(628, 334), QSize(1264, 860)}) {
        SCOPED_TRACE(tamanho.width());
        janela.resize(tamanho);
        QCoreApplication::processEvents();
        ASSERT_EQ(janela.size(), tamanho);
        const QRect area = janela.rect();
        // The window's direct children, the group's check boxes and everything inside the header
        // are checked. Hidden widgets and the two labels lblInfo and lblEtapa are skipped.
        QList<QWidget*> controles = janela.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QCheckBox* caixa : janela.gbxTabelasConverter->findChildren<QCheckBox*>())
            controles.append(caixa);
        controles += janela.pnlCabecalho->findChildren<QWidget*>();
        for (QWidget* w : controles) {
            if (!w->isVisibleTo(&janela) || w == janela.lblInfo || w == janela.lblEtapa)
                continue;
            SCOPED_TRACE(qPrintable(w->objectName()));
            // mapTo gives each control's rectangle in window coordinates, whatever its parent.
            const QRect r(w->mapTo(&janela, QPoint(0, 0)), w->size());
            EXPECT_TRUE(area.contains(r)) << "outside the window";
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                // The caption is measured without the & of its Alt letter, plus the icon's width
                // when there is one. The button must be at least 6 pixels wider than that and 2
                // pixels taller than a line of text.
                const int legenda = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) +
                                    (b->icon().isNull() ? 0 : b->iconSize().width());
                EXPECT_GE(b->width(), legenda + 6) << "its caption cut";
                EXPECT_GE(b->height(), b->fontMetrics().height() + 2);
            }
        }
        // Each control in ordem must end at or above the top of the next one, so the column reads
        // top to bottom.
        for (size_t i = 1; i < std::size(ordem); ++i)
            EXPECT_LE(ordem[i - 1]->mapTo(&janela, QPoint(0, ordem[i - 1]->height())).y(),
                      ordem[i]->mapTo(&janela, QPoint(0, 0)).y())
                << qPrintable(ordem[i - 1]->objectName()) << " over " << qPrintable(ordem[i]->objectName());
        // Two neighbours in lado are compared only when they share a parent and their vertical
        // spans overlap, that is, when they sit on the same row. The earlier one's right edge must
        // then not pass the later one's left edge.
        for (size_t i = 1; i < std::size(lado); ++i)
            if (lado[i - 1]->parentWidget() == lado[i]->parentWidget() && lado[i - 1]->y() < lado[i]->y() + lado[i]->height() &&
                lado[i]->y() < lado[i - 1]->y() + lado[i - 1]->height()) {
                EXPECT_LE(lado[i - 1]->geometry().right(), lado[i]->geometry().left())
                    << qPrintable(lado[i - 1]->objectName()) << " over " << qPrintable(lado[i]->objectName());
            }
        // The check boxes side by side in two rows, none over another.
        const QList<QCheckBox*> caixas = janela.gbxTabelasConverter->findChildren<QCheckBox*>();
        // Every ordered pair of distinct boxes is compared, so each pair is checked from both
        // sides.
        for (QCheckBox* a : caixas)
            for (QCheckBox* b : caixas)
                if (a != b) {
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << qPrintable(a->objectName()) << " " << qPrintable(b->objectName());
                }
        // At every size, the gauge must span at least half the window's width.
        EXPECT_GE(janela.Barra->width(), janela.width() / 2) << "the gauge spans the window";
    }

    // As painted at the form's size: a white header, and the title's maroon somewhere in its place.
    janela.resize(628, 334);
    QCoreApplication::processEvents();
    const QImage img = janela.grab().toImage();
    EXPECT_EQ(img.pixelColor(300, 5), QColor(Qt::white));
    const QRect titulo(janela.Label2->mapTo(&janela, QPoint(0, 0)), janela.Label2->size());
    // The scan stops at the first pixel of the title's area whose colour is exactly 128, 0, 0. The
    // title must be painted in the pure maroon somewhere.
    bool marrom = false;
    for (int y = titulo.top(); y <= titulo.bottom() && !marrom; ++y)
        for (int x = titulo.left(); x <= titulo.right() && !marrom; ++x)
            marrom = img.pixelColor(x, y) == QColor(128, 0, 0);
    EXPECT_TRUE(marrom);
}

TEST_F(MainWindow, TabWalksEveryControlInReadingOrderAndEveryButtonAnswersAltAndEnter)
{
    janela.show();
    janela.activateWindow();
    // Activating the window and passing the events once sets focusWidget(). The window must open
    // with the focus on btnAbrir.
    QApplication::setActiveWindow(&janela);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), janela.btnAbrir) << "the first step: choosing the file";
    QStringList tabulacao;
    // Eleven Tabs, each sent to whichever widget holds the focus. The expected list ends on
    // btnAbrir, so these eleven controls form the whole closed chain.
    for (int i = 0; i < 11; ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        tabulacao.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                     : QStringLiteral("<none>"));
    }
    EXPECT_EQ(tabulacao, QStringList({"chkCLientes", "chkFornecedores", "chkProdutos", "chkGruposProdutos",
                                      "chkClassificacaoFiscal", "btnAbrirMapa", "btnVerificar", "btnConverter", "btnSair",
                                      "btnOrigem", "btnAbrir"}));

    // Each button: its Alt shortcut, and Enter once it has the focus. The handlers are
    // counted, not run.
    struct Caso {
        QPushButton* botao;
        QKeySequence atalho;
    } casos[] = {
        {janela.btnOrigem, QKeySequence(QStringLiteral("Alt+O"))},
        {janela.btnAbrir, QKeySequence(QStringLiteral("Alt+A"))},
        {janela.btnAbrirMapa, QKeySequence(QStringLiteral("Alt+M"))},
        {janela.btnVerificar, QKeySequence(QStringLiteral("Alt+V"))},
        {janela.btnConverter, QKeySequence(QStringLiteral("Alt+C"))},
        {janela.btnSair, QKeySequence(QStringLiteral("Alt+S"))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(qPrintable(c.botao->objectName()));
        EXPECT_EQ(c.botao->shortcut(), c.atalho);
        int cliques = 0;
        // disconnect() with no arguments drops every connection from the button's signals, the
        // window's own handlers included. Pressing the button here therefore only counts.
        c.botao->disconnect();
        QObject::connect(c.botao, &QPushButton::clicked, [&] { ++cliques; });
        // The Alt key goes to whichever widget holds the focus, as the operator would press it
        // anywhere in the window.
        QTest::keyClick(QApplication::focusWidget(), c.atalho[0].key(), c.atalho[0].keyboardModifiers());
        // A shortcut presses the button visibly: the click comes a moment later.
        QTest::qWait(300);
        EXPECT_EQ(cliques, 1) << "Alt";
        c.botao->setFocus();
        // Return and Enter each click the focused button, so the count goes from 1 to 3.
        for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(c.botao, tecla);
        EXPECT_EQ(cliques, 3) << "Enter";
    }
}

TEST_F(MainWindow, RunParametersHoldTheBareNamesThenOneLinePerTickedBoxInFixedOrder)
{
    // The list must start with these seven names bare, followed by one NAME=S line per ticked
    // group.
    const QStringList nomes = {"CLIENTES", "FORNECEDORES", "GRUPOSPRODUTOS", "CLASSIFICACAOFISCAL",
                               "PRODUTOS", "CAMINHO BD DESTINO", "CAMINHO BD ORIGEM"};
    QCheckBox* const caixas[] = {janela.chkCLientes, janela.chkFornecedores, janela.chkProdutos,
                                 janela.chkGruposProdutos, janela.chkClassificacaoFiscal};
    struct Caso {
        const char* marcadas;  // C F P G X, in the layout's order
        QStringList linhas;    // after the seven bare names
    } casos[] = {
        {"", {}},
        {"CP", {"CLIENTES=S", "PRODUTOS=S"}},
        {"PG", {"GRUPOSPRODUTOS=S", "PRODUTOS=S"}},
        {"X", {"CLASSIFICACAOFISCAL=S"}},
        {"CFPGX",
         {"CLIENTES=S", "FORNECEDORES=S", "GRUPOSPRODUTOS=S", "CLASSIFICACAOFISCAL=S", "PRODUTOS=S"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.marcadas);
        const QString marcadas = QLatin1String(c.marcadas);
        // "CFPGX"[i] is the letter for caixas[i]. For "PG", i = 2 ticks chkProdutos and i = 3
        // ticks chkGruposProdutos. The expected lines still put GRUPOSPRODUTOS=S before
        // PRODUTOS=S: the fixed order, not the layout's.
        for (int i = 0; i < 5; ++i)
            caixas[i]->setChecked(marcadas.contains(QLatin1Char("CFPGX"[i])));
        ListaParametros lista;
        janela.pIniciaListaParametros(lista);
        janela.pCarregaParametros(lista);
        EXPECT_EQ(lista.lines(), nomes + c.linhas);
        // The value is looked up by the lower-case key while the line holds the upper-case name,
        // so the lookup must ignore case. An unticked group's value is empty, like a bare name's.
        for (const auto& g : TClassesConversaoController::grupos())
            EXPECT_EQ(lista.value(g.chave.toLower()),
                      c.linhas.contains(g.chave + QStringLiteral("=S")) ? QStringLiteral("S") : QString())
                << qPrintable(g.chave);
        // The two path names stay bare; no path is written into the list.
        EXPECT_EQ(lista.value(QStringLiteral("CAMINHO BD DESTINO")), QString());
        EXPECT_EQ(lista.value(QStringLiteral("CAMINHO BD ORIGEM")), QString());
    }
}

TEST_F(MainWindow, ConverterOnlyWarnsWithoutAPathOrWithoutATickedGroupAndStartsNothing)
{
    ArquivoDestino arquivo;
    // The "empty path, no group" case expects the path warning, so the path must be checked before
    // the groups.
    struct Caso {
        const char* situacao;
        QString caminho;
        bool clientes;
        QString aviso;
    } casos[] = {
        {"empty path", QString(), true, kAvisoCaminho},
        {"empty path, no group", QString(), false, kAvisoCaminho},
        {"no group ticked", arquivo.caminho, false, TFPrincipal::textoNenhumGrupo()},
    };
    // criaControlador sets the flag if it is ever called. No case may get that far.
    bool controladorCriado = false;
    janela.criaControlador = [&] {
        controladorCriado = true;
        return std::make_unique<TClassesConversaoController>();
    };
    janela.show();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        // Both recorders are cleared, so index 0 holds this case's warning and the window's state
        // when it came up.
        mensagens.list.clear();
        mensagens.estados.clear();
        janela.edtCaminhoBDDestino->setText(c.caminho);
        janela.chkCLientes->setChecked(c.clientes);
        janela.btnConverter->click();
        ASSERT_EQ(mensagens.list.size(), 1u);
        EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("warning"));
        EXPECT_EQ(mensagens.list[0].text, c.aviso);
        EXPECT_EQ(mensagens.estados[0], kHabilitados) << "warned before disabling anything";
        EXPECT_FALSE(controladorCriado);
        EXPECT_FALSE(janela.ibdQuelvar.connected()) << "the file was not even opened";
        EXPECT_EQ(estadoDe(janela), kHabilitados);
        // No copy and no marker beside the file.
        EXPECT_EQ(QDir(arquivo.pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DESTINO.FB")});
    }
    EXPECT_EQ(TFPrincipal::textoNenhumGrupo(), QStringLiteral("Marque ao menos um grupo de tabelas para converter."));
}

TEST_F(MainWindow, AbrirStartsInTheProgramFolderAndOpensTheChosenFile)
{
    ArquivoDestino arquivo(QStringLiteral("destino.fb"));
    abre(arquivo.caminho);
    EXPECT_TRUE(mensagens.list.empty());
    // The field is still empty, so the first dialog starts in the program's folder.
    EXPECT_EQ(pastasPedidas, QStringList{QCoreApplication::applicationDirPath()});
    EXPECT_EQ(janela.edtCaminhoBDDestino->text(), arquivo.caminho);
    EXPECT_EQ(janela.ibdQuelvar.databaseName(), arquivo.caminho);
    // Looked at and let go: the idle window holds no attachment.
    EXPECT_FALSE(janela.ibdQuelvar.connected());
    EXPECT_FALSE(janela.ibtTransacaoQuelvar.active());

    // The next "Abrir" starts where the chosen file lies, then where the newer one does.
    ArquivoDestino outro(QStringLiteral("outro.fb"));
    abre(outro.caminho);
    abre(arquivo.caminho);
    // Each later dialog starts in the folder of the path already in the field. The second Abrir
    // starts in arquivo's folder; the third, choosing arquivo again, starts in outro's.
    EXPECT_EQ(pastasPedidas, (QStringList{QCoreApplication::applicationDirPath(),
                                          QDir(arquivo.pasta()).absolutePath(),
                                          QDir(outro.pasta()).absolutePath()}));
    EXPECT_EQ(janela.edtCaminhoBDDestino->text(), arquivo.caminho);
}

TEST(WindowOpenFolder, ProgramFolderFirstThenTheChosenFilesFolderWhileItExists)
{
    ArquivoDestino arquivo;
    const QString programa = QCoreApplication::applicationDirPath();
    const QString sumida = arquivo.pasta() + QStringLiteral("/sumiu/DESTINO.FB");
    const struct {
        QString campo;
        QString pasta;
    } casos[] = {
        {QString(), programa},
        {arquivo.caminho, QDir(arquivo.pasta()).absolutePath()},
        {sumida, programa},  // the folder was removed since: back to the program's
    };
    // pastaInicialAbrir works from the field's text. Empty gives the program's folder; an existing
    // file gives its folder, made absolute; a path whose folder is gone falls back to the
    // program's folder.
    for (const auto& c : casos)
        EXPECT_EQ(TFPrincipal::pastaInicialAbrir(c.campo), c.pasta) << qPrintable(c.campo);
}

TEST_F(MainWindow, AbrirCancelledKeepsTheOldPathAndTheTargetClosed)
{
    ArquivoDestino arquivo;
    abre(arquivo.caminho);
    // The empty answer is a cancelled dialog. The field keeps its path, no message comes up, and
    // this second dialog still started in the first file's folder.
    abre(QString());
    EXPECT_EQ(pastasPedidas, (QStringList{QCoreApplication::applicationDirPath(),
                                          QDir(arquivo.pasta()).absolutePath()}));
    EXPECT_EQ(janela.edtCaminhoBDDestino->text(), arquivo.caminho);
    EXPECT_FALSE(janela.ibdQuelvar.connected());
    EXPECT_FALSE(janela.ibtTransacaoQuelvar.active());
    EXPECT_TRUE(mensagens.list.empty());
}

// Every target the engine or the net refuses, at "Abrir" and again at "Converter": the side,
// what is wrong in plain words, what to do, and the engine's own text after them; the path
// stays in the field and nothing holds the file.
TEST_F(MainWindow, EveryRefusedTargetNamesTheSideTheReasonAndWhatToDo)
{
    ArquivoDestino bom;
    const QString pasta = bom.pasta();
    // grava creates or truncates caminho and writes the bytes into it.
    const auto grava = [](const QString& caminho, const QByteArray& bytes) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QFile modelo(bom.caminho);
    ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
    const QByteArray inteiro = modelo.readAll();
    modelo.close();
    // outro lives at the test's scope, so a held file stays held through both the Abrir and the
    // Converter attempt of its case. reset() at the end of the case frees it.
    std::unique_ptr<OutroProgramaComOArquivo> outro;
    struct Caso {
        const char* situacao;
        QString caminho;
        std::function<void(const QString&)> prepara;
        QString frase;    // what is wrong, after "Banco de destino: "
        QString conselho; // what to do, on a line of its own
        QString motor;    // a piece of the engine's own text, when it speaks
    };
    // Each case prepares its file only when its turn comes. The held file is attached just before
    // its own attempts, and the cut copy keeps the template's first half plus 100 bytes.
    const Caso casos[] = {
        {"missing", pasta + QStringLiteral("/NAOEXISTE.FB"), [](const QString&) {},
         QStringLiteral("o arquivo não existe."), QStringLiteral("Confira o caminho"), QStringLiteral("I/O error")},
        {"empty", pasta + QStringLiteral("/VAZIO.FB"), [&](const QString& c) { grava(c, QByteArray()); },
         QStringLiteral("está vazio (0 bytes): não é um banco de dados."), QStringLiteral("Escolha o arquivo .FB certo"),
         QString()},
        {"cut short", pasta + QStringLiteral("/CORTADO.FB"),
         [&](const QString& c) { grava(c, inteiro.left(inteiro.size() / 2 + 100)); },
         QStringLiteral("está truncado ou danificado"), QStringLiteral("Escolha o arquivo .FB certo"), QString()},
        {"no database", pasta + QStringLiteral("/TEXTO.FB"), [&](const QString& c) { grava(c, QByteArray(8192, 'x')); },
         QStringLiteral("não é um banco de dados"), QStringLiteral("Escolha o arquivo .FB certo"), QString()},
        {"read-only", pasta + QStringLiteral("/SOLEITURA.FB"),
         [&](const QString& c) {
             grava(c, inteiro);
             QFile::setPermissions(c, QFile::ReadOwner | QFile::ReadGroup);
         },
         QStringLiteral("não há permissão para gravar no arquivo."), QStringLiteral("permissão de gravação"),
         QStringLiteral("read-write")},
        {"held by another process", pasta + QStringLiteral("/OCUPADO.FB"),
         [&](const QString& c) {
             grava(c, inteiro);
             outro = std::make_unique<OutroProgramaComOArquivo>(c);
             ASSERT_TRUE(outro->segura);
         },
         QStringLiteral("o arquivo está em uso por outro programa."), QStringLiteral("Feche o programa"),
         QStringLiteral("Database already opened")},
    };
    int controladores = 0;
    janela.criaControlador = [&] {
        ++controladores;
        return std::make_unique<TClassesConversaoController>();
    };
    // One ticked group gets Converter past the group check, so it reaches the file.
    janela.chkCLientes->setChecked(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.situacao);
        c.prepara(c.caminho);
        // Abrir first puts the refused path in the field, and Converter then tries the same path
        // from the field. Abrir must report an error box and Converter a warning.
        for (const bool converter : {false, true}) {
            SCOPED_TRACE(converter ? "Converter" : "Abrir");
            mensagens.list.clear();
            if (converter)
                janela.btnConverter->click();
            else
                abre(c.caminho);
            ASSERT_EQ(mensagens.list.size(), 1u);
            EXPECT_EQ(mensagens.list[0].kind, converter ? QStringLiteral("warning") : QStringLiteral("error"));
            const QString& t = mensagens.list[0].text;
            EXPECT_TRUE(t.startsWith(QStringLiteral("Banco de destino: "))) << t.toStdString();
            // The position must be greater than 0: the sentence is found and something comes
            // before it, namely the "Banco de destino: " prefix checked above.
            const qsizetype frase = t.indexOf(c.frase);
            EXPECT_GT(frase, 0) << t.toStdString();
            // The advice is searched for after the first carriage return, on a line after the
            // sentence's.
            EXPECT_GT(t.section(QChar(13), 1).indexOf(c.conselho), -1) << "what to do: " << t.toStdString();
            // Where the case names a piece of the engine's text, that text must come after the
            // sentence.
            if (!c.motor.isEmpty()) {
                EXPECT_GT(t.indexOf(c.motor), frase) << "the engine's text after the sentence: " << t.toStdString();
            }
            EXPECT_EQ(janela.edtCaminhoBDDestino->text(), c.caminho);
            EXPECT_FALSE(janela.ibdQuelvar.connected());
            EXPECT_EQ(estadoDe(janela), kHabilitados);
        }
        outro.reset();
    }
    // No case may start a run, not even from Converter.
    EXPECT_EQ(controladores, 0) << "no run was started";
}

// The engine opens a local file exclusively: the window lets go of it whenever it is idle, so
// the store's own system (here Firebird's isql, another process) can use it meanwhile.
TEST_F(MainWindow, AnIdleWindowLeavesTheFileToOtherPrograms)
{
    ArquivoDestino arquivo;
    // A read by isql before the window ever touches the file shows that isql itself works. The
    // second call runs only when the first failed, to print its output.
    ASSERT_TRUE(leEmOutroProcesso(arquivo.caminho).leu) << leEmOutroProcesso(arquivo.caminho).saida.toStdString();
    abre(arquivo.caminho);
    ASSERT_TRUE(mensagens.list.empty());
    LeituraExterna depoisDeAbrir = leEmOutroProcesso(arquivo.caminho);
    EXPECT_TRUE(depoisDeAbrir.leu) << "after Abrir: " << depoisDeAbrir.saida.toStdString();

    // A run holds it while it works, and lets go after, whether it committed or failed.
    bool seguradoDurante = false;
    bool falha = false;
    // Each group walks two rows. Every row records whether the file is in use while the run works,
    // and in the failing pass row 2 throws.
    usaPreenchedores(2, [&](const QString&, int linha) {
        seguradoDurante = CopiaDestino::emUso(arquivo.caminho);
        if (falha && linha == 2)
            throw AppError(QStringLiteral("registro inválido"));
    });
    janela.chkCLientes->setChecked(true);
    // The committed pass runs first, then the failing one. Both must end with the window detached
    // and the file readable by isql.
    for (const bool f : {false, true}) {
        SCOPED_TRACE(f ? "failed run" : "committed run");
        falha = f;
        mensagens.list.clear();
        janela.btnConverter->click();
        ASSERT_EQ(mensagens.list.size(), 1u);
        EXPECT_EQ(mensagens.list[0].kind, f ? QStringLiteral("error") : QStringLiteral("information"));
        EXPECT_TRUE(seguradoDurante);
        EXPECT_FALSE(janela.ibdQuelvar.connected());
        const LeituraExterna depois = leEmOutroProcesso(arquivo.caminho);
        EXPECT_TRUE(depois.leu) << depois.saida.toStdString();
    }

    // And a file another program holds is refused with that reason, then taken once it is free.
    {
        // outro holds the file only within this block. Its destructor ends isql before the next
        // Abrir, which must then succeed with no message.
        OutroProgramaComOArquivo outro(arquivo.caminho);
        ASSERT_TRUE(outro.segura);
        mensagens.list.clear();
        abre(arquivo.caminho);
        ASSERT_EQ(mensagens.list.size(), 1u);
        EXPECT_TRUE(mensagens.list[0].text.contains(QStringLiteral("em uso por outro programa")));
    }
    mensagens.list.clear();
    abre(arquivo.caminho);
    EXPECT_TRUE(mensagens.list.empty());
}

TEST_F(MainWindow, RunCommitsAndReportsSuccessWithTheControlsOffMeanwhile)
{
    ArquivoDestino arquivo;
    abre(arquivo.caminho);
    janela.chkFornecedores->setChecked(true);
    // One row per group, with no callback.
    usaPreenchedores(1, {});
    // Each of the four controls switched off, then on, in the order of the form.
    struct Registro : QObject {
        QStringList trocas;
        // Records each EnabledChange as the object's name followed by + or −. Returning false lets
        // the event go on to the widget.
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::EnabledChange)
                trocas.append(o->objectName() +
                              (static_cast<QWidget*>(o)->isEnabled() ? QStringLiteral("+") : QStringLiteral("-")));
            return false;
        }
    } registro;
    // Only these four are watched, so the expected list is the four switched off in the form's
    // order, then the same four switched on.
    for (QWidget* w : {static_cast<QWidget*>(janela.btnAbrir), static_cast<QWidget*>(janela.btnConverter),
                       static_cast<QWidget*>(janela.btnSair), static_cast<QWidget*>(janela.gbxTabelasConverter)})
        w->installEventFilter(&registro);

    // Two rounds after a single Abrir: the second shows that a finished run leaves the window
    // ready for another.
    for (int rodada = 1; rodada <= 2; ++rodada) {
        SCOPED_TRACE(rodada);
        mensagens.list.clear();
        mensagens.estados.clear();
        registro.trocas.clear();
        janela.btnConverter->click();
        ASSERT_EQ(mensagens.list.size(), 1u);
        EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("information"));
        EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso);
        EXPECT_TRUE(depoisDaPrimeira(mensagens.list[0].text).startsWith(kCopia)) << mensagens.list[0].text.toStdString();
        // The success box came up while all four controls were still off, so the message is shown
        // before the controls come back.
        EXPECT_EQ(mensagens.estados[0], kDesabilitados);
        EXPECT_EQ(registro.trocas,
                  QStringList({"btnAbrir-", "btnConverter-", "btnSair-", "gbxTabelasConverter-",
                               "btnAbrir+", "btnConverter+", "btnSair+", "gbxTabelasConverter+"}));
        EXPECT_EQ(estadoDe(janela), kHabilitados);
        EXPECT_FALSE(janela.emConversao());
        EXPECT_EQ(janela.edtCaminhoBDDestino->text(), arquivo.caminho);
        EXPECT_FALSE(janela.ibdQuelvar.connected()) << "let go after the run";
        EXPECT_FALSE(janela.ibtTransacaoQuelvar.active()) << "committed";
        // The gauge is back at 0 after the run.
        EXPECT_EQ(janela.Barra->position(), 0);
    }
}

TEST_F(MainWindow, RunCallsTheTickedGroupsInTheirOrderWhileTheWindowStaysShutAgainstClosing)
{
    ArquivoDestino arquivo;
    janela.show();
    // eventos serves the rows' event passes. It is taken back right after the click, while it
    // still exists.
    QtEventPump eventos;
    Platform::setEvents(&eventos);
    abre(arquivo.caminho);
    // Produtos is ticked before Clientes, yet the run must still call CLIENTES first, then
    // PRODUTOS.
    janela.chkProdutos->setChecked(true);
    janela.chkCLientes->setChecked(true);

    std::vector<Estado> estados;
    QStringList rotulos;
    QStringList etapas;
    int fechamentosRecusados = 0;
    // Three rows per group. At row 2 of each group the callback tries to close the window, and a
    // refused close (close() false, window still visible) is counted: one per group, two in all.
    usaPreenchedores(3, [&](const QString&, int linha) {
        estados.push_back(estadoDe(janela));
        rotulos.append(janela.lblInfo->text());
        if (!etapas.contains(janela.lblEtapa->text()))
            etapas.append(janela.lblEtapa->text());
        if (linha == 2 && !janela.close() && janela.isVisible())
            ++fechamentosRecusados;
    });
    janela.btnConverter->click();
    Platform::setEvents(nullptr);

    EXPECT_EQ(gruposChamados, QStringList({"CLIENTES", "PRODUTOS"}));
    // The six labels are what the filler set for each row before that row's callback ran.
    EXPECT_EQ(rotulos, QStringList({"Convertendo Clientes - Registro 1 de 3",
                                    "Convertendo Clientes - Registro 2 de 3",
                                    "Convertendo Clientes - Registro 3 de 3",
                                    "Convertendo Produtos - Registro 1 de 3",
                                    "Convertendo Produtos - Registro 2 de 3",
                                    "Convertendo Produtos - Registro 3 de 3"}));
    EXPECT_EQ(estados, std::vector<Estado>(6, kDesabilitados));
    // The gauge starts over with each group; the line under it tells where the whole run is.
    EXPECT_EQ(etapas, QStringList({"Grupo 1 de 2: Clientes", "Grupo 2 de 2: Produtos"}));
    // The stage line is empty once the run is over.
    EXPECT_TRUE(janela.lblEtapa->text().isEmpty());
    EXPECT_EQ(fechamentosRecusados, 2);
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso);
    EXPECT_EQ(estadoDe(janela), kHabilitados);
    EXPECT_TRUE(janela.chkCLientes->isChecked());
    EXPECT_TRUE(janela.chkProdutos->isChecked());
    EXPECT_FALSE(janela.chkFornecedores->isChecked());
    EXPECT_TRUE(janela.lblInfo->text().isEmpty());
    EXPECT_EQ(janela.Barra->position(), 0);
    // With the run over, close() succeeds again.
    EXPECT_TRUE(janela.close()) << "closing works again once the run is over";
}

TEST_F(MainWindow, FailedRunKeepsTheLabelOnTheFailedRowAndEnablesTheControls)
{
    ArquivoDestino arquivo;
    abre(arquivo.caminho);
    janela.chkClassificacaoFiscal->setChecked(true);
    bool falha = true;
    // falha is captured by reference, so the second run can succeed with the same controller
    // factory.
    usaPreenchedores(20, [&falha](const QString&, int linha) {
        if (falha && linha == 7)
            throw AppError(QStringLiteral("registro inválido"));
    });
    janela.btnConverter->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("error"));
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kFalha + QStringLiteral("registro inválido"));
    EXPECT_TRUE(depoisDaPrimeira(mensagens.list[0].text).startsWith(kRestaurado)) << mensagens.list[0].text.toStdString();
    // The label stays on row 7, the last text the filler set before it threw.
    EXPECT_EQ(janela.lblInfo->text(), QStringLiteral("Convertendo Classificacao Fiscal - Registro 7 de 20"));
    EXPECT_GE(janela.lblInfo->width(),
              janela.lblInfo->fontMetrics().horizontalAdvance(janela.lblInfo->text()))
        << "the label grows with its text";
    // The throw skips the filler's own reset, which leaves the gauge at 6 of 20, since it steps
    // after each row's callback. The window must then bring the gauge to maximum 0 and 0%.
    EXPECT_EQ(janela.Barra->maximum(), 0);
    EXPECT_EQ(janela.Barra->textoPercentual(), QStringLiteral("0%"));
    EXPECT_EQ(estadoDe(janela), kHabilitados);
    EXPECT_FALSE(janela.ibtTransacaoQuelvar.active());

    // A new run needs no new "Abrir".
    falha = false;
    mensagens.list.clear();
    janela.btnConverter->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso);
}

TEST_F(MainWindow, AnErrorEscapingTheRunIsShownAfterTheControlsAreBack)
{
    ArquivoDestino arquivo;
    abre(arquivo.caminho);
    janela.chkCLientes->setChecked(true);
    // The factory throws before any run exists. Unlike the success box, which comes up while the
    // controls are off, this message must come up only after all four are enabled again.
    janela.criaControlador = []() -> std::unique_ptr<TClassesConversaoController> {
        throw AppError(QStringLiteral("sem controlador"));
    };
    janela.btnConverter->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("error"));
    EXPECT_EQ(mensagens.list[0].text, QStringLiteral("sem controlador"));
    EXPECT_EQ(mensagens.estados[0], kHabilitados);
    EXPECT_FALSE(janela.emConversao());
}

TEST(WindowExit, SairAndTheCloseBoxLeaveTheFileAsItWas)
{
    // One recorder serves both cases, and it must stay empty to the end.
    RecordingMessages mensagens;
    struct Caso {
        const char* como;
        std::function<void(TFPrincipal&)> sai;
    } casos[] = {
        {"Sair", [](TFPrincipal& j) { j.btnSair->click(); }},
        {"close box", [](TFPrincipal& j) { j.close(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        // Each case gets a fresh file and a fresh window.
        ArquivoDestino arquivo;
        QByteArray bytes;
        {
            TFPrincipal janela;
            janela.escolheArquivo = [&](QWidget*, const QString&) { return arquivo.caminho; };
            janela.show();
            janela.btnAbrir->click();
            // The attachment of "Abrir" moved counters in the header; from here on nothing may.
            QFile aberto(arquivo.caminho);
            ASSERT_TRUE(aberto.open(QIODevice::ReadOnly));
            // The bytes are read after Abrir. Comparing them once the window is destroyed shows
            // that leaving, either way, wrote nothing to the file.
            bytes = aberto.readAll();
            c.sai(janela);
            EXPECT_FALSE(janela.isVisible());
            EXPECT_FALSE(janela.ibdQuelvar.connected());
        }
        QFile depois(arquivo.caminho);
        ASSERT_TRUE(depois.open(QIODevice::ReadOnly));
        EXPECT_TRUE(depois.readAll() == bytes) << "an idle window keeps no transaction that could write";
        EXPECT_TRUE(mensagens.list.empty());
    }
}

TEST(WindowFileDialog, ListsFbFilesOfAnyCaseFromTheGivenFolder)
{
    ArquivoDestino arquivo;
    std::unique_ptr<QFileDialog> d = TFPrincipal::criaDialogoAbrir(nullptr, arquivo.pasta());
    EXPECT_EQ(d->directory().absolutePath(), QDir(arquivo.pasta()).absolutePath());
    // The name filter is *.FB without QDir::CaseSensitive among the filter flags, so names ending
    // in lower-case .fb are listed too.
    EXPECT_EQ(d->nameFilters(), QStringList{QStringLiteral("*.FB")});
    EXPECT_FALSE(d->filter() & QDir::CaseSensitive);
    EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
    // The dialog is Qt's own rather than the system's, so its widgets exist as children that can
    // be found and pictured.
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
}

TEST(WindowTheme, AppliesTheThemeOrWarnsAndKeepsTheDefaultLook)
{
    RecordingMessages mensagens;
    ASSERT_TRUE(qApp->styleSheet().isEmpty());
    // For a path that doesn't exist, aplicaTema returns false, shows one warning and leaves the
    // style sheet empty.
    EXPECT_FALSE(aplicaTema(*qApp, QStringLiteral(":/tema/NaoExiste.qss")));
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("warning"));
    EXPECT_TRUE(mensagens.list[0].text.startsWith(
        QStringLiteral("Não foi possível aplicar o tema visual \"Turquoise Gray\"")));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    mensagens.list.clear();
    // With the default path, the theme applies without any message.
    EXPECT_TRUE(aplicaTema(*qApp));
    EXPECT_TRUE(mensagens.list.empty());
    {
        // The sheet reaches our own widgets and leaves the header's colours alone.
        TFPrincipal janela;
        janela.show();
        QCoreApplication::processEvents();
        // The theme's bar colour reaches the gauge's property, while Label2 keeps its maroon, the
        // header stays white and the window font stays at 11 pixels.
        EXPECT_EQ(janela.Barra->property("corBarra").value<QColor>(), QColor(0x2f, 0xa3, 0x9b));
        EXPECT_EQ(janela.Label2->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        const QImage img = janela.grab().toImage();
        EXPECT_EQ(img.pixelColor(300, 5), QColor(Qt::white));
        EXPECT_EQ(janela.font().pixelSize(), 11);
    }
    qApp->setStyleSheet(QString());
}

TEST(WindowMessages, CarriageReturnBreaksTheLine)
{
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("a") + QChar(13) + QStringLiteral("b"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("sem quebra <b>"), QStringLiteral("sem quebra <b>")},
    };
    // A lone carriage return and a CR LF pair each become one \n. Text without either, <b>
    // included, passes unchanged.
    for (const auto& [entrada, exibido] : casos)
        EXPECT_EQ(TMensagensQt::textoExibido(entrada), exibido);
}

namespace {
// Empties CLIENTE and commits, as a real filler's first step does, then fails on its first row.
class PreenchedorQueApagaEFalha : public Preenchedor {
public:
    // Empties CLIENTE through the database's default transaction, then sends COMMIT as SQL, so the
    // delete is committed before the throw. After that, no rollback can bring the rows back; only
    // a restore of the file can.
    void preenche(SourceConnection&, TargetDatabase& d, Gauge&, ProgressLabel& rotulo) override
    {
        TargetQuery q(d, *d.defaultTransaction());
        q.setSql(QStringLiteral("DELETE FROM CLIENTE"));
        q.execSql();
        q.setSql(QStringLiteral("COMMIT"));
        q.execSql();
        // The label is set before the throw, so the window can be checked for keeping it.
        rotulo.setText(QStringLiteral("Convertendo Clientes - Registro 1 de 1"));
        throw AppError(QStringLiteral("registro inválido"));
    }
};

// Inserts one customer through a connection of its own, then commits and disconnects, so the row
// is in the file and nothing holds it. CODCLIENTE is always '00000001', and nome goes into the SQL
// text as given.
void insereCliente(const QString& arquivo, const QString& nome)
{
    TargetDatabase db;
    db.setDatabaseName(arquivo);
    db.connect();
    TargetTransaction tr(&db);
    tr.start();
    {
        TargetQuery q(db, tr);
        q.setSql(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE, NOME) VALUES ('00000001', '%1')").arg(nome));
        q.execSql();
    }
    tr.commit();
    db.disconnect();
}
}  // namespace

TEST_F(MainWindow, AFailedRunPutsTheTargetBackAndSaysSoAfterTheRunsOwnText)
{
    ArquivoDestino arquivo;
    insereCliente(arquivo.caminho, QStringLiteral("ANTERIOR"));
    abre(arquivo.caminho);
    janela.chkCLientes->setChecked(true);
    janela.criaControlador = [] {
        return std::make_unique<TClassesConversaoController>(
            [](const QString&) { return std::make_unique<PreenchedorQueApagaEFalha>(); });
    };
    janela.btnConverter->click();

    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("error"));
    // The first line is kFalha followed by the thrown error's text.
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kFalha + QStringLiteral("registro inválido"));
    const QString resto = depoisDaPrimeira(mensagens.list[0].text);
    EXPECT_TRUE(resto.startsWith(kRestaurado)) << resto.toStdString();
    // The row's label stays where the filler left it. Reading CLIENTE through a fresh connection
    // finds the committed delete undone, so the file was put back from its copy.
    EXPECT_EQ(janela.lblInfo->text(), QStringLiteral("Convertendo Clientes - Registro 1 de 1"));
    // The emptied table holds its row again, and the window has let go of the file.
    EXPECT_EQ(arquivo.valor(QStringLiteral("SELECT LIST(TRIM(NOME)) AS N FROM CLIENTE")), QStringLiteral("ANTERIOR"));
    EXPECT_FALSE(janela.ibdQuelvar.connected());
    // The same box carries the run's account, from the net, down to its last lines.
    const QString& detalhes = mensagens.list[0].details;
    EXPECT_TRUE(detalhes.contains(QStringLiteral("FALHOU no registro 1"))) << detalhes.toStdString();
    EXPECT_TRUE(detalhes.contains(QStringLiteral("destino restaurado: sim"))) << detalhes.toStdString();
    EXPECT_TRUE(detalhes.endsWith(QStringLiteral("cópias antigas removidas: nenhuma"))) << detalhes.toStdString();
    // The details kept by the window are the same as those the box showed.
    EXPECT_EQ(janela.detalhesUltimaExecucao(), detalhes);
    // No marker is left beside the file after a run that ended, even one that failed.
    EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoMarca(arquivo.caminho)));
    // The copy's path is the text after "está em " with its last character dropped. For "… está em
    // /x/DESTINO.FB.copia-N." that gives "/x/DESTINO.FB.copia-N", which must exist.
    const QString copia = resto.section(QStringLiteral("está em "), 1).chopped(1);
    EXPECT_TRUE(QFile::exists(copia)) << copia.toStdString();
    EXPECT_EQ(estadoDe(janela), kHabilitados);
}

// A marker left by a run that never ended: "Abrir" asks, and only a yes restores.
TEST_F(MainWindow, OpeningAFileWhoseRunDidNotEndAsksBeforeRestoringIt)
{
    // Yes first, then no, each on a file of its own.
    for (const bool sim : {true, false}) {
        SCOPED_TRACE(sim ? "yes" : "no");
        ArquivoDestino arquivo;
        insereCliente(arquivo.caminho, QStringLiteral("ANTES"));
        const QString copia = copias_de_teste::copia(arquivo.caminho);
        copias_de_teste::marcaDeExecucaoMorta(arquivo.caminho, copia);
        // What a killed run left: the table emptied.
        {
            // The delete goes through the test's own connection and is committed and closed before
            // Abrir.
            TargetDatabase db;
            db.setDatabaseName(arquivo.caminho);
            db.connect();
            TargetTransaction tr(&db);
            tr.start();
            TargetQuery q(db, tr);
            q.setSql(QStringLiteral("DELETE FROM CLIENTE"));
            q.execSql();
            q.close();
            tr.commit();
            db.disconnect();
        }
        mensagens.list.clear();
        mensagens.perguntas.clear();
        // resposta is the answer to the one question Abrir must ask.
        mensagens.resposta = sim;
        abre(arquivo.caminho);

        ASSERT_EQ(mensagens.perguntas.size(), 1);
        EXPECT_TRUE(mensagens.perguntas[0].contains(QStringLiteral("foi interrompida"))) << mensagens.perguntas[0].toStdString();
        EXPECT_TRUE(mensagens.perguntas[0].contains(copia)) << mensagens.perguntas[0].toStdString();
        EXPECT_FALSE(janela.ibdQuelvar.connected());
        // With yes, the file holds ANTES again. With no, the emptied table stays empty, and valor
        // must read that as an empty string.
        EXPECT_EQ(arquivo.valor(QStringLiteral("SELECT LIST(TRIM(NOME)) AS N FROM CLIENTE")),
                  sim ? QStringLiteral("ANTES") : QString());
        // Either answer removes the marker.
        EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoMarca(arquivo.caminho)));
        EXPECT_TRUE(QFile::exists(copia)) << "the copy is kept either way";
    }
}

// SIGINT or SIGTERM to the window's process during a run: the run stops at the next row, the
// target is put back, the message says the run was interrupted, and then the window closes.
TEST_F(MainWindow, ASignalDuringARunStopsItRestoresTheTargetAndClosesTheWindow)
{
    ArquivoDestino arquivo;
    insereCliente(arquivo.caminho, QStringLiteral("ANTERIOR"));
    janela.show();
    abre(arquivo.caminho);
    janela.chkCLientes->setChecked(true);
    QStringList rotulos;
    janela.criaControlador = [&] {
        return std::make_unique<TClassesConversaoController>([&](const QString&) {
            // The prefix is the whole label text up to the row number.
            return std::make_unique<PreenchedorDeTeste>(QStringLiteral("Convertendo Clientes - Registro "), 5,
                                                        [&](int linha) {
                                                            rotulos.append(janela.lblInfo->text());
                                                            if (linha == 2) {
                                                                // At row 2 the callback deletes every customer
                                                                // through the window's own attachment and
                                                                // transaction and commits, so only a restore can
                                                                // bring ANTERIOR back. It then asks Interrupcao for
                                                                // SIGTERM.
                                                                TargetQuery q(janela.ibdQuelvar, janela.ibtTransacaoQuelvar);
                                                                q.setSql(QStringLiteral("DELETE FROM CLIENTE"));
                                                                q.execSql();
                                                                q.setSql(QStringLiteral("COMMIT"));
                                                                q.execSql();
                                                                Interrupcao::pede(SIGTERM);
                                                            }
                                                        });
        });
    };
    janela.btnConverter->click();

    // Only rows 1 and 2 reached the callback, so the stop took effect in row 3 before its callback
    // ran.
    EXPECT_EQ(rotulos.size(), 2) << "the run went on past the signal";
    ASSERT_EQ(mensagens.list.size(), 1u);
    // A stop reads as a stop, not as an error.
    EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("warning"));
    // A stop is reported as a warning, not as an error, and its first line is the interruption
    // sentence.
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), QStringLiteral("Conversão interrompida pelo usuário."));
    EXPECT_TRUE(mensagens.list[0].details.contains(QStringLiteral("destino restaurado: sim")));
    // Two rows were written; the stop came before the third, and is no failure of it.
    EXPECT_TRUE(mensagens.list[0].details.contains(QStringLiteral("interrompido no registro 3"))) << mensagens.list[0].details.toStdString();
    EXPECT_FALSE(mensagens.list[0].details.contains(QStringLiteral("FALHOU")));
    EXPECT_TRUE(depoisDaPrimeira(mensagens.list[0].text).startsWith(kRestaurado)) << mensagens.list[0].text.toStdString();
    // No stop request is left pending once the run has ended.
    EXPECT_FALSE(Interrupcao::pedida());
    // The window must close in a later pass of the events, after the box, not during the click.
    QCoreApplication::processEvents();
    EXPECT_FALSE(janela.isVisible()) << "the window closes once the run is undone";
    EXPECT_EQ(arquivo.valor(QStringLiteral("SELECT LIST(TRIM(NOME)) AS N FROM CLIENTE")), QStringLiteral("ANTERIOR"));
}

// The closing box's details, opened with its button: a short account shows whole, a long one
// grows the box up to half the screen and scrolls the rest; no line is out of reach.
TEST(WindowMessages, TheDetailsShowEveryLine)
{
    // Twelve and twenty lines must show without scrolling; four hundred must scroll.
    for (const int linhas : {12, 20, 400}) {
        SCOPED_TRACE(linhas);
        QStringList t;
        for (int i = 1; i <= linhas; ++i)
            t.append(QStringLiteral("linha %1 do resumo").arg(i));
        std::unique_ptr<QMessageBox> caixa =
            TMensagensQt::criaCaixaComDetalhes(QMessageBox::Information, QStringLiteral("Conversão concluída com sucesso!"),
                                               t.join(QLatin1Char('\n')));
        caixa->show();
        QCoreApplication::processEvents();
        // The ActionRole button is the details toggle, and clicking it must show the QTextEdit.
        QAbstractButton* mostrar = nullptr;
        for (QAbstractButton* b : caixa->buttons())
            if (caixa->buttonRole(b) == QMessageBox::ActionRole)
                mostrar = b;
        ASSERT_NE(mostrar, nullptr);
        mostrar->click();
        QCoreApplication::processEvents();
        auto* texto = caixa->findChild<QTextEdit*>();
        ASSERT_NE(texto, nullptr);
        ASSERT_TRUE(texto->isVisible());
        EXPECT_EQ(texto->toPlainText(), t.join(QLatin1Char('\n')));
        QScrollBar* barra = texto->verticalScrollBar();
        if (linhas <= 20) {
            EXPECT_EQ(barra->maximum(), 0) << "every line in view without scrolling";
        } else {
            EXPECT_GT(barra->maximum(), 0);
            EXPECT_NE(texto->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            // The long text is scrolled to its bottom before the last line is checked.
            barra->setValue(barra->maximum());
            QCoreApplication::processEvents();
        }
        // The last line lies inside the visible part.
        QTextCursor fim(texto->document());
        fim.movePosition(QTextCursor::End);
        // In the viewport's coordinates, the end of the text must lie between 0 and the viewport's
        // height.
        EXPECT_GE(texto->cursorRect(fim).top(), 0);
        EXPECT_LE(texto->cursorRect(fim).bottom(), texto->viewport()->height());
        caixa->close();
    }
}

// A .FB named on the command line (the desktop's "open with") is opened as "Abrir" opens it;
// the target and the ticked groups of the last use come back at the next start.
TEST(WindowStart, TheCommandLinesFileOpensAsWithAbrirAndTheLastChoicesComeBack)
{
    RecordingMessages mensagens;
    ArquivoDestino arquivo;
    {
        TFPrincipal janela;
        // The first argument is the program's name, and "--qualquer" must not cause a message. The
        // .FB path is opened as Abrir opens it and then let go.
        janela.iniciaCom({QStringLiteral("FarmaciaOstrevo"), QStringLiteral("--qualquer"), arquivo.caminho});
        EXPECT_TRUE(mensagens.list.empty());
        EXPECT_EQ(janela.edtCaminhoBDDestino->text(), arquivo.caminho);
        EXPECT_EQ(janela.ibdQuelvar.databaseName(), arquivo.caminho);
        EXPECT_FALSE(janela.ibdQuelvar.connected()) << "looked at and let go";
        janela.chkProdutos->setChecked(true);
        janela.chkGruposProdutos->setChecked(true);
        // The path and the two ticked groups are stored for the next start.
        janela.lembraEscolhas();
    }
    {
        TFPrincipal janela;
        // With no file argument, the stored path and groups come back, and still nothing is
        // attached.
        janela.iniciaCom({QStringLiteral("FarmaciaOstrevo")});
        EXPECT_EQ(janela.edtCaminhoBDDestino->text(), arquivo.caminho);
        EXPECT_TRUE(janela.chkProdutos->isChecked());
        EXPECT_TRUE(janela.chkGruposProdutos->isChecked());
        EXPECT_FALSE(janela.chkCLientes->isChecked());
        EXPECT_FALSE(janela.ibdQuelvar.connected());
        // Nothing of the source's password among what is remembered.
        QFile guardadas(QSettings(QStringLiteral("Ostrevo"), QStringLiteral("FarmaciaOstrevo")).fileName());
        // The stored settings file is read as bytes in lower case, and must not contain "senha"
        // anywhere.
        ASSERT_TRUE(guardadas.open(QIODevice::ReadOnly));
        EXPECT_FALSE(guardadas.readAll().toLower().contains("senha"));
    }
    {
        // A file that is no longer there: the reason, the path shown as given.
        const QString sumiu = arquivo.pasta() + QStringLiteral("/SUMIU.FB");
        TFPrincipal janela;
        // A missing path on the command line gets the same error as Abrir, and stays in the field
        // as given.
        janela.iniciaCom({QStringLiteral("FarmaciaOstrevo"), sumiu});
        ASSERT_EQ(mensagens.list.size(), 1u);
        EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("error"));
        EXPECT_TRUE(mensagens.list[0].text.startsWith(QStringLiteral("Banco de destino: o arquivo não existe.")));
        EXPECT_EQ(janela.edtCaminhoBDDestino->text(), sumiu);
    }
    // The stored settings are removed, so the next run of the tests starts with nothing
    // remembered.
    QFile::remove(QSettings(QStringLiteral("Ostrevo"), QStringLiteral("FarmaciaOstrevo")).fileName());
}

// During "Verificar" the trial's walk reads as a check, and the check's own steps pass as they are.
TEST(WindowCheck, TheTrialsLabelSaysVerificandoNotConvertendo)
{
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("Convertendo Clientes - Registro 3 de 5"), QStringLiteral("Verificando Clientes - Registro 3 de 5")},
        {QStringLiteral("Convertendo Grupos de produtos - Registro 1 de 2"),
         QStringLiteral("Verificando Grupos de produtos - Registro 1 de 2")},
        {QStringLiteral("Verificando a origem..."), QStringLiteral("Verificando a origem...")},
        {QString(), QString()},
    };
    // Only a leading "Convertendo" becomes "Verificando". Labels that already say Verificando, and
    // empty text, pass unchanged.
    for (const auto& [dado, mostrado] : casos)
        EXPECT_EQ(TFPrincipal::rotuloDaVerificacao(dado), mostrado) << dado.toStdString();
}

// Before every run the window says what it will do and waits: the file, the groups, each table
// it will empty with the rows it holds now, and where the copy goes. Until the answer the file
// is not held (another program reads it), no copy or marker exists and nothing is written;
// "Cancelar" leaves everything as it was, "Converter" runs.
TEST_F(MainWindow, ConverterAsksFirstAndNothingIsTouchedUntilTheAnswer)
{
    ArquivoDestino arquivo(QStringLiteral("QUELVAR.FB"));
    insereCliente(arquivo.caminho, QStringLiteral("ANTERIOR"));
    abre(arquivo.caminho);
    janela.chkProdutos->setChecked(true);
    janela.chkCLientes->setChecked(true);
    usaPreenchedores(1, {});
    // Cancelar comes first; the same untouched file then goes through a real run.
    for (const bool converte : {false, true}) {
        SCOPED_TRACE(converte ? "Converter" : "Cancelar");
        mensagens.list.clear();
        gruposChamados.clear();
        // presa starts true and the other flags false, so if the question never came up, every
        // check on them fails.
        struct {
            QString arquivo, grupos, copia, clientes;
            QStringList linhas, sobras;
            bool presa = true, lidaPorOutro = false, habilitada = false;
        } visto;
        janela.confirmaConversao = [&](TDialogoConfirmacao& d) {
            visto.arquivo = d.lblArquivo->text();
            visto.grupos = d.lblGrupos->text();
            visto.copia = d.lblCopia->text();
            for (int i = 0; i < d.tblTabelas->rowCount(); ++i)
                visto.linhas.append(QStringList({d.tblTabelas->item(i, 0)->text(), d.tblTabelas->item(i, 1)->text(),
                                                 d.tblTabelas->item(i, 2)->text()})
                                        .join(QLatin1Char('|')));
            visto.presa = janela.ibdQuelvar.connected();
            visto.lidaPorOutro = leEmOutroProcesso(arquivo.caminho).leu;
            // Any file in the folder named after the target with a suffix, a copy such as
            // QUELVAR.FB.copia-… included, counts as left over.
            visto.sobras = QDir(arquivo.pasta()).entryList({QStringLiteral("QUELVAR.FB.*")}, QDir::Files);
            visto.clientes = arquivo.valor(QStringLiteral("SELECT LIST(TRIM(NOME)) AS N FROM CLIENTE"));
            visto.habilitada = janela.btnConverter->isEnabled() && !janela.emConversao();
            return converte ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        janela.btnConverter->click();

        EXPECT_EQ(visto.arquivo, arquivo.caminho);
        EXPECT_EQ(visto.grupos, QStringLiteral("Clientes, Produtos"));
        // One row per table the groups would empty. CLIENTE holds the one customer inserted above;
        // PRODUTO and COMPPROD hold none.
        EXPECT_EQ(visto.linhas, QStringList({"CLIENTE|Clientes|1 linha", "PRODUTO|Produtos|nenhuma linha",
                                             "COMPPROD|Produtos|nenhuma linha"}));
        // The copy is announced as a name pattern with AAAAMMDD-HHMMSS, in the file's folder with
        // links resolved.
        EXPECT_TRUE(visto.copia.contains(QFileInfo(arquivo.caminho).canonicalPath() +
                                         QStringLiteral("/QUELVAR.FB.copia-AAAAMMDD-HHMMSS")))
            << visto.copia.toStdString();
        EXPECT_FALSE(visto.presa) << "counted and let go before the question";
        EXPECT_TRUE(visto.lidaPorOutro);
        EXPECT_TRUE(visto.sobras.isEmpty()) << visto.sobras.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(visto.clientes, QStringLiteral("ANTERIOR"));
        EXPECT_TRUE(visto.habilitada) << "no run has begun while the question waits";
        if (converte) {
            EXPECT_EQ(gruposChamados, QStringList({"CLIENTES", "PRODUTOS"}));
            ASSERT_EQ(mensagens.list.size(), 1u);
            EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso);
        } else {
            EXPECT_TRUE(gruposChamados.isEmpty());
            EXPECT_TRUE(mensagens.list.empty());
            // After Cancelar there is no copy, the customer is still there, the controls are
            // enabled and nothing is attached.
            EXPECT_TRUE(QDir(arquivo.pasta()).entryList({QStringLiteral("QUELVAR.FB.*")}, QDir::Files).isEmpty());
            EXPECT_EQ(arquivo.valor(QStringLiteral("SELECT LIST(TRIM(NOME)) AS N FROM CLIENTE")), QStringLiteral("ANTERIOR"));
            EXPECT_EQ(estadoDe(janela), kHabilitados);
            EXPECT_FALSE(janela.ibdQuelvar.connected());
        }
    }
}

// The question itself, answered by keyboard: the focus is on "Converter", Enter presses it, Esc
// is "Cancelar"; Tab walks both buttons and the table, and leaves the table again.
TEST_F(MainWindow, TheConfirmationAnswersEnterAndEscAndTabReachesItsButtons)
{
    ArquivoDestino arquivo;
    janela.show();
    abre(arquivo.caminho);
    janela.chkGruposProdutos->setChecked(true);
    usaPreenchedores(1, {});
    struct Caso {
        Qt::Key tecla;
        bool converte;
    } casos[] = {{Qt::Key_Escape, false}, {Qt::Key_Return, true}, {Qt::Key_Enter, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecla);
        mensagens.list.clear();
        gruposChamados.clear();
        QStringList tabulacao;
        QString focoInicial;
        janela.confirmaConversao = [&](TDialogoConfirmacao& d) {
            // The single shot is queued before d.exec() and runs once exec's loop is going, with
            // the dialog up. It activates the dialog, records the focus, presses Tab three times,
            // then the case's key.
            QTimer::singleShot(0, &d, [&] {
                QApplication::setActiveWindow(&d);
                QCoreApplication::processEvents();
                // Without a focus, the dialog is rejected so that exec() returns instead of
                // waiting forever.
                if (!QApplication::focusWidget()) {
                    ADD_FAILURE() << "no focus in the confirmation";
                    d.reject();
                    return;
                }
                focoInicial = QApplication::focusWidget()->objectName();
                for (int i = 0; i < 3; ++i) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    tabulacao.append(QApplication::focusWidget()->objectName());
                }
                QTest::keyClick(QApplication::focusWidget(), c.tecla);
            });
            return d.exec();
        };
        janela.btnConverter->click();
        EXPECT_EQ(focoInicial, QStringLiteral("btnConverter"));
        // From btnConverter, Tab goes to btnCancelar, then to the table, then back to
        // btnConverter, so Tab also leaves the table.
        EXPECT_EQ(tabulacao, QStringList({"btnCancelar", "tblTabelas", "btnConverter"}));
        // Esc runs nothing. Return and Enter run the one ticked group and bring up its closing
        // box.
        EXPECT_EQ(gruposChamados.size(), c.converte ? 1 : 0);
        EXPECT_EQ(mensagens.list.size(), c.converte ? 1u : 0u);
    }
}

TEST(WindowConfirmation, RowCountsReadAsWords)
{
    // 0 reads as nenhuma linha and 1 in the singular. Larger counts are plural, with dots grouping
    // the thousands, and −1 marks a table that was not found.
    const std::pair<qint64, const char*> casos[] = {
        {0, "nenhuma linha"}, {1, "1 linha"}, {2, "2 linhas"}, {1234567, "1.234.567 linhas"}, {-1, "? (tabela ausente)"},
    };
    for (const auto& [linhas, texto] : casos)
        EXPECT_EQ(PlanoConversao::textoLinhas(linhas), QString::fromUtf8(texto)) << linhas;
}

// The window system destroys the native window in the middle of a run (another program's
// destroy, not a polite close): the run stops at the next row, the target is put back as a
// "Sim" to the close box's question puts it back, no box comes up over nothing (the closing
// message goes to standard error) and the program's event loop ends. Idle, the program just ends.
TEST_F(MainWindow, AWindowDestroyedByTheWindowSystemStopsTheRunRestoresTheTargetAndEndsTheProgram)
{
    // A pass of the events at every row, so the destroy is noticed at the next one.
    struct CadaLinha : EventPump {
        // One pass of Qt's events at each row.
        void processEvents() override { QCoreApplication::processEvents(); }
    };
    for (const bool emConversao : {true, false}) {
        SCOPED_TRACE(emConversao ? "during a run" : "idle");
        // The real boxes: one that comes up is counted and closed, so the test goes on.
        TMensagensQt reais;
        Platform::setMessages(&reais);
        QStringList caixas;
        QTimer vigia;
        // Every 50 ms, each visible QMessageBox is recorded and closed with done(0), so an
        // unexpected box cannot stall the loop. The list must still end empty.
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* caixa = qobject_cast<QMessageBox*>(w); caixa && caixa->isVisible()) {
                    caixas.append(caixa->text());
                    caixa->done(0);
                }
        });
        vigia.start(50);
        ArquivoDestino arquivo;
        insereCliente(arquivo.caminho, QStringLiteral("ANTERIOR"));
        CadaLinha eventos;
        Platform::setEvents(&eventos);
        TFPrincipal j;
        j.escolheArquivo = [&](QWidget*, const QString&) { return arquivo.caminho; };
        j.confirmaConversao = [](TDialogoConfirmacao&) { return int(QDialog::Accepted); };
        j.show();
        QCoreApplication::processEvents();
        j.btnAbrir->click();
        j.chkCLientes->setChecked(true);
        int linhas = 0;
        j.criaControlador = [&] {
            return std::make_unique<TClassesConversaoController>([&](const QString&) {
                // 200 rows, far more than the run may reach. At row 2 the customers are deleted
                // and committed through the window's attachment, then the native window is
                // destroyed.
                return std::make_unique<PreenchedorDeTeste>(
                    QStringLiteral("Convertendo Clientes - Registro "), 200, [&](int linha) {
                        linhas = linha;
                        if (linha == 2) {
                            TargetQuery q(j.ibdQuelvar, j.ibtTransacaoQuelvar);
                            q.setSql(QStringLiteral("DELETE FROM CLIENTE"));
                            q.execSql();
                            q.setSql(QStringLiteral("COMMIT"));
                            q.execSql();
                            j.windowHandle()->destroy();
                        }
                    });
            });
        };
        // What the program prints on standard error meanwhile.
        QTemporaryFile erros;
        ASSERT_TRUE(erros.open());
        // stderr is flushed before each swap, so earlier output stays on the real stream and the
        // program's own output goes to the file. antes keeps the real descriptor so it can be put
        // back.
        fflush(stderr);
        const int antes = dup(2);
        dup2(erros.handle(), 2);
        bool esgotado = false;
        // The click or the destroy runs from inside QApplication::exec, the program's own loop,
        // which must then end by itself and return 0.
        QTimer::singleShot(0, &j, [&] {
            if (emConversao)
                j.btnConverter->click();
            else
                j.windowHandle()->destroy();
        });
        // If the loop has not ended after 20 seconds, esgotado is set and the loop exits with 1.
        QTimer::singleShot(20000, qApp, [&] {
            esgotado = true;
            QCoreApplication::exit(1);
        });
        const int saida = QApplication::exec();
        fflush(stderr);
        dup2(antes, 2);
        ::close(antes);
        Platform::setEvents(nullptr);
        QFile escrito(erros.fileName());
        ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
        const QString impresso = QString::fromLocal8Bit(escrito.readAll());

        EXPECT_FALSE(esgotado) << "the program stayed without its window";
        EXPECT_EQ(saida, 0);
        if (emConversao) {
            // Row 2 destroys the window; allowing up to row 4 leaves the run a row or two to
            // notice.
            EXPECT_LE(linhas, 4) << "the run went on without its window";
            EXPECT_TRUE(impresso.contains(QStringLiteral("Conversão interrompida"))) << impresso.toStdString();
            EXPECT_TRUE(impresso.contains(kRestaurado)) << impresso.toStdString();
        }
        EXPECT_FALSE(j.emConversao());
        EXPECT_TRUE(caixas.isEmpty()) << "a box came up with no window behind it: "
                                      << caixas.join(QLatin1Char('|')).toStdString();
        // The fixture's recorder becomes Platform's messages again before reais is destroyed at
        // the end of the iteration.
        Platform::setMessages(&mensagens);
        EXPECT_FALSE(j.isVisible());
        EXPECT_FALSE(j.ibdQuelvar.connected());
        EXPECT_FALSE(Interrupcao::pedida());
        // In both cases the customer is back and no marker remains beside the file.
        EXPECT_EQ(arquivo.valor(QStringLiteral("SELECT LIST(TRIM(NOME)) AS N FROM CLIENTE")), QStringLiteral("ANTERIOR"));
        EXPECT_FALSE(QFile::exists(CopiaDestino::caminhoMarca(arquivo.caminho)));
    }
    Interrupcao::limpa();
}

// Every dialog by keyboard alone: every button has its Alt letter, and Tab, from the focus the
// dialog opens with, reaches every button (a table lets Tab leave it) and comes round again.
TEST(WindowKeyboard, TabReachesEveryButtonOfEveryDialogAndEachHasItsLetter)
{
    RecordingMessages mensagens;
    TFPrincipal janela;
    janela.show();
    // The plan is written out by hand, so the confirmation needs no file.
    PlanoConversao plano;
    plano.destino = QStringLiteral("/dados/QUELVAR.FB");
    plano.grupos = QStringList({"Clientes", "Produtos"});
    plano.tabelas = {{"Clientes", "CLIENTE", 3}, {"Produtos", "PRODUTO", 0}, {"Produtos", "COMPPROD", 0}};
    plano.modeloCopia = QStringLiteral("/dados/QUELVAR.FB.copia-AAAAMMDD-HHMMSS");
    std::vector<Achado> achados;
    // Thirty findings make a long table, and only the first has its flag set. The dialog must
    // still fit its screen, as checked at the end.
    for (int i = 1; i <= 30; ++i)
        achados.push_back({i == 1, QStringLiteral("origem"), QStringLiteral("TBCLIENTES"), QStringLiteral("CPF"),
                           QStringLiteral("CPF com dígito verificador errado"), QString::number(i), QStringLiteral("123"),
                           QString(), QString()});
    TDialogoConfirmacao confirmacao(plano, &janela);
    TDialogoOrigem origem(janela.scoBdOrigem.settings(), QString(), &janela);
    TDialogoVerificacao verificacao(achados, &janela);
    std::unique_ptr<QMessageBox> final_ = TMensagensQt::criaCaixaComDetalhes(
        QMessageBox::Information, QStringLiteral("Conversão concluída com sucesso!"), QStringLiteral("resumo"), &janela);
    QWidget* const dialogos[] = {&confirmacao, &origem, &verificacao, final_.get()};
    for (QWidget* d : dialogos) {
        // Failures are traced by the dialog's object name, or by its class name when the object
        // name is empty.
        SCOPED_TRACE(qPrintable(d->objectName().isEmpty() ? d->metaObject()->className() : d->objectName()));
        d->show();
        QApplication::setActiveWindow(d);
        QCoreApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->window(), d) << "the dialog opens with the focus in it";
        QSet<QAbstractButton*> faltam;
        // Every visible button that takes focus by Tab must be reached, and each must carry an &
        // for its Alt letter.
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->focusPolicy() & Qt::TabFocus) {
                faltam.insert(b);
                EXPECT_TRUE(b->text().contains(QLatin1Char('&'))) << b->text().toStdString() << ": no Alt letter";
            }
        EXPECT_FALSE(faltam.isEmpty());
        // At most 40 Tabs. Each press removes the button it reaches, so the loop ends early once
        // every button has been seen.
        for (int i = 0; i < 40 && !faltam.isEmpty(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            faltam.remove(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
        }
        QStringList nomes;
        for (QAbstractButton* b : faltam)
            nomes.append(b->text());
        EXPECT_TRUE(faltam.isEmpty()) << "Tab never reached " << nomes.join(QStringLiteral(", ")).toStdString();
        d->hide();
    }
    // The details' button keeps its letter after it was pressed (the box renames it).
    final_->show();
    // Clicking the details button changes its caption, and the new caption must still carry an &
    // letter.
    for (QAbstractButton* b : final_->buttons())
        if (final_->buttonRole(b) == QMessageBox::ActionRole) {
            b->click();
            EXPECT_TRUE(b->text().contains(QLatin1Char('&'))) << b->text().toStdString();
        }
    // The check's dialog no larger than the screen it opens on.
    const QSize tela = janela.screen()->availableGeometry().size();
    // The check's dialog, with its thirty rows, must be no larger than its screen's free area.
    EXPECT_LE(verificacao.width(), tela.width());
    EXPECT_LE(verificacao.height(), tela.height());
}

// After a run or a dialog, the focus is back on the button that was pressed, not on whatever
// took it while the buttons were off.
TEST_F(MainWindow, TheFocusGoesBackToTheButtonThatWasPressed)
{
    ArquivoDestino arquivo;
    janela.show();
    QApplication::setActiveWindow(&janela);
    QCoreApplication::processEvents();
    resposta = arquivo.caminho;
    janela.btnAbrir->setFocus();
    // Return on the focused btnAbrir opens the file, and the focus must still be on btnAbrir
    // afterwards.
    QTest::keyClick(janela.btnAbrir, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), janela.btnAbrir);
    janela.chkCLientes->setChecked(true);
    usaPreenchedores(3, {});
    janela.btnConverter->setFocus();
    QTest::keyClick(janela.btnConverter, Qt::Key_Return);
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso);
    // After the run and its closing box, the focus must return to btnConverter.
    EXPECT_EQ(QApplication::focusWidget(), janela.btnConverter)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

// A summary with a long line widens the closing box only as far as its screen allows.
TEST(WindowMessages, TheDetailsBoxIsNoWiderThanItsScreen)
{
    // The line is over 400 characters long, wider than the box could be on a common screen, so the
    // box must stop growing at the screen's width.
    const QString linha = QStringLiteral("PRODUTOS  TBESTOQUE  ") + QString(400, QLatin1Char('x'));
    std::unique_ptr<QMessageBox> caixa = TMensagensQt::criaCaixaComDetalhes(
        QMessageBox::Information, QStringLiteral("Conversão concluída com sucesso!"), linha);
    caixa->show();
    QCoreApplication::processEvents();
    EXPECT_LE(caixa->frameGeometry().width(), caixa->screen()->availableGeometry().width());
    caixa->close();
}
