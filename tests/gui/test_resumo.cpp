// The run's summary view, opened from the closing box of a run of the window: a row per group
// with its rows and how it ended, the copy and its folder, the text on the clipboard, every
// button by keyboard, and a view that fits a small screen.
#include "AmbienteQt.h"
#include "ApoioJanela.h"
#include "Recorders.h"
#include "app/UClassesConversaoController.h"
#include "app/gui/PlataformaQt.h"
#include "app/gui/TDialogoConfirmacao.h"
#include "app/gui/TDialogoResumo.h"
#include "app/gui/TRotuloProgresso.h"
#include "app/gui/UPrincipal.h"
#include "conversion/ErroNaLinha.h"
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {
const QString kSucesso = QStringLiteral("Conversão concluída com sucesso!");
const QString kFalha = QStringLiteral("Ocorreu um erro durante a conversão! Motivo: ");

// Writes `linhas` rows as a real filler counts them; with `falhaEm`, that row fails with the
// row's CONTROLE, as the walk over the source reports it.
class PreenchedorQueFalhaNaLinha : public Preenchedor {
public:
    PreenchedorQueFalhaNaLinha(int linhas, int falhaEm, QString controle)
        : m_linhas(linhas), m_falhaEm(falhaEm), m_controle(std::move(controle)) {}
    void preenche(SourceConnection&, TargetDatabase&, Gauge& barra, ProgressLabel&) override
    {
        barra.setMaximum(m_linhas);
        for (int i = 1; i <= m_linhas; ++i) {
            if (i == m_falhaEm)
                throw ErroNaLinha(QStringLiteral("CPF inválido no registro de CONTROLE ") + m_controle, m_controle,
                                  {QStringLiteral("TBCLIENTES"), m_controle, QStringLiteral("CPF"), QString()});
            barra.stepBy(1);
        }
    }

private:
    int m_linhas, m_falhaEm;
    QString m_controle;
};

class SummaryView : public ::testing::Test {
protected:
    ArquivoDestino arquivo;
    TFPrincipal janela;
    QStringList enderecos;  // what "Abrir pasta" asked the desktop to open

    void SetUp() override
    {
        janela.escolheArquivo = [this](QWidget*, const QString&) { return arquivo.caminho; };
        janela.confirmaConversao = [](TDialogoConfirmacao&) { return int(QDialog::Accepted); };
        janela.btnAbrir->click();
    }
    // Each group's filler: the customers fail at `falhaEm` (0: never), the others write 3 rows.
    void usaPreenchedores(int falhaEm, const QString& controle)
    {
        janela.criaControlador = [falhaEm, controle] {
            return std::make_unique<TClassesConversaoController>([=](const QString& chave) -> std::unique_ptr<Preenchedor> {
                if (chave == QLatin1String("CLIENTES"))
                    return std::make_unique<PreenchedorQueFalhaNaLinha>(5, falhaEm, controle);
                return std::make_unique<PreenchedorQueFalhaNaLinha>(3, 0, QString());
            });
        };
    }
    std::unique_ptr<TDialogoResumo> vista(QWidget* pai = nullptr)
    {
        auto d = std::make_unique<TDialogoResumo>(janela.resumoUltimaExecucao(), pai);
        d->abreEndereco = [this](const QUrl& u) {
            enderecos.append(u.toLocalFile());
            return true;
        };
        return d;
    }
};

QStringList linha(const QTableWidget& t, int i)
{
    QStringList r;
    for (int c = 0; c < t.columnCount(); ++c)
        r.append(t.item(i, c) ? t.item(i, c)->text() : QString());
    return r;
}
}  // namespace

// The closing box of a committed run keeps its message and offers "Ver resumo…"; pressed, the
// view shows a row per group with what was read back, and the copy, whose folder it opens;
// "Copiar" puts the box's details on the clipboard.
TEST_F(SummaryView, TheClosingBoxOpensTheViewWithEachGroupsRowsStateAndCopy)
{
    TMensagensQt caixas;
    Platform::setMessages(&caixas);
    usaPreenchedores(0, QString());
    janela.chkCLientes->setChecked(true);
    janela.chkProdutos->setChecked(true);
    janela.show();

    QString textoDaCaixa;
    bool temOk = false;
    QTimer responde;
    QObject::connect(&responde, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        responde.stop();
        textoDaCaixa = box->text();
        temOk = box->button(QMessageBox::Ok) != nullptr;
        auto* ver = box->findChild<QPushButton*>(QStringLiteral("btnVerResumo"));
        ASSERT_NE(ver, nullptr);
        EXPECT_EQ(ver->text(), QStringLiteral("Ver &resumo…"));
        ver->click();
    });
    responde.start(10);
    std::vector<QStringList> linhas;
    QString copia, situacaoCopia;
    bool abrirPasta = false;
    janela.mostraResumo = [&](TDialogoResumo& d) {
        d.abreEndereco = [&](const QUrl& u) {
            enderecos.append(u.toLocalFile());
            return true;
        };
        d.show();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
        for (int i = 0; i < d.tblGrupos->rowCount(); ++i)
            linhas.push_back(linha(*d.tblGrupos, i));
        situacaoCopia = d.lblCopia->text();
        copia = d.dados().copia;
        abrirPasta = d.btnAbrirPasta->isEnabled();
        d.btnAbrirPasta->click();
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
        d.btnCopiar->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), janela.detalhesUltimaExecucao());
        // By keyboard: from "Fechar", where the view opens, Tab to "Copiar" and Space.
        QGuiApplication::clipboard()->clear();
        d.btnFechar->setFocus();
        QTest::keyClick(d.btnFechar, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.btnCopiar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), janela.detalhesUltimaExecucao());
    };
    janela.btnConverter->click();
    Platform::setMessages(nullptr);

    EXPECT_EQ(textoDaCaixa.section(QLatin1Char('\n'), 0, 0), kSucesso) << "the message is the box's, as ever";
    EXPECT_TRUE(temOk);
    ASSERT_EQ(linhas.size(), 2u) << "the view was not opened";
    EXPECT_EQ(linhas[0][0], QStringLiteral("Clientes"));
    EXPECT_EQ(linhas[0][1], QStringLiteral("TBCLIENTES"));
    EXPECT_TRUE(linhas[0][3].startsWith(QStringLiteral("CLIENTE "))) << linhas[0][3].toStdString();
    EXPECT_EQ(linhas[0][5], QStringLiteral("concluído"));
    EXPECT_EQ(linhas[1][0], QStringLiteral("Produtos"));
    // One line per target table, each with the rows read back.
    EXPECT_EQ(linhas[1][3].split(QLatin1Char('\n')).size(), 2) << linhas[1][3].toStdString();
    EXPECT_TRUE(linhas[1][3].contains(QStringLiteral("COMPPROD "))) << linhas[1][3].toStdString();
    EXPECT_EQ(linhas[1][5], QStringLiteral("concluído"));
    ASSERT_FALSE(copia.isEmpty());
    EXPECT_TRUE(situacaoCopia.endsWith(copia)) << situacaoCopia.toStdString();
    EXPECT_TRUE(abrirPasta);
    EXPECT_EQ(enderecos, QStringList{QFileInfo(arquivo.caminho).absolutePath()});
    janela.ibdQuelvar.disconnect();
}

// A failed run: the message stays the failure's, and the view names the failed row and its
// CONTROLE; the groups after it did not run; the target was put back.
TEST_F(SummaryView, AFailedRunShowsTheFailedRowWithItsControle)
{
    RecordingMessages mensagens;
    usaPreenchedores(3, QStringLiteral("4711"));
    janela.chkCLientes->setChecked(true);
    janela.chkProdutos->setChecked(true);
    janela.btnConverter->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("error"));
    EXPECT_EQ(mensagens.list[0].text.section(QChar(13), 0, 0),
              kFalha + QStringLiteral("CPF inválido no registro de CONTROLE 4711"));

    std::unique_ptr<TDialogoResumo> d = vista();
    d->show();
    ASSERT_EQ(d->tblGrupos->rowCount(), 2);
    EXPECT_EQ(linha(*d->tblGrupos, 0)[5], QStringLiteral("FALHOU no registro 3 (CONTROLE 4711)"));
    EXPECT_TRUE(d->tblGrupos->item(0, 5)->font().bold());
    EXPECT_EQ(d->tblGrupos->currentRow(), 0) << "the failed group is the row to read first";
    EXPECT_EQ(linha(*d->tblGrupos, 1)[5], QStringLiteral("não executado"));
    EXPECT_TRUE(d->lblTempo->text().startsWith(ResumoConversao::textoRestaurado())) << d->lblTempo->text().toStdString();
    EXPECT_TRUE(d->lblReferencias->text().contains(QStringLiteral("referências criadas nesta execução: cidades 0")));
    EXPECT_EQ(d->dados().texto, mensagens.list[0].details);
    janela.ibdQuelvar.disconnect();
}

// How a group ended, for each way it can end.
TEST(SummaryViewState, EachWayAGroupEndsReadsInWords)
{
    struct Caso {
        bool executado, falhou, interrompido;
        qint64 convertidas;
        const char* chave;
        const char* esperado;
    } casos[] = {
        {false, false, false, -1, "", "não executado"},
        {true, false, false, -1, "", "concluído"},
        {true, true, false, 16521, "16522", "FALHOU no registro 16522 (CONTROLE 16522)"},
        {true, true, false, 0, "", "FALHOU no registro 1"},
        {true, true, true, 2, "", "interrompido no registro 3"},
    };
    for (const Caso& c : casos) {
        ResumoConversao::Grupo g;
        g.executado = c.executado;
        g.falhou = c.falhou;
        g.interrompido = c.interrompido;
        g.linhasConvertidas = c.convertidas;
        g.chaveFalha = QLatin1String(c.chave);
        EXPECT_EQ(TDialogoResumo::situacao(g), QString::fromUtf8(c.esperado));
    }
}

namespace {
// A summary of all five groups with long names and paths: the widest the view gets.
TDialogoResumo::Dados resumoCheio()
{
    TDialogoResumo::Dados dados;
    const char* chaves[] = {"CLIENTES", "FORNECEDORES", "GRUPOSPRODUTOS", "CLASSIFICACAOFISCAL", "PRODUTOS"};
    for (const char* chave : chaves) {
        ResumoConversao::Grupo g;
        g.chave = QLatin1String(chave);
        g.tabelaOrigem = QStringLiteral("TB") + g.chave;
        g.linhasOrigem = 123456;
        g.linhasDestino = {{QStringLiteral("PRODUTO"), 123456}, {QStringLiteral("COMPPROD"), 123456}};
        g.executado = true;
        g.segundos = 12.5;
        dados.resumo.grupos().push_back(g);
    }
    dados.resumo.grupos()[4].falhou = true;
    dados.resumo.grupos()[4].linhasConvertidas = 16521;
    dados.resumo.grupos()[4].chaveFalha = QStringLiteral("16522");
    dados.copia = QStringLiteral("/home/farmacia/bancos de dados/loja central/QUELVAR.FB.copia-20261213-101010");
    dados.restaurado = true;
    dados.segundos = 321.5;
    dados.texto = QStringLiteral("resumo");
    return dados;
}
}  // namespace

// Every button by keyboard: each has its Alt letter, the table its label's, and Tab from the
// focus the view opens with reaches every button and the table (Tab leaves the table). Esc
// closes it. The closing box's "Ver resumo…" is in its Tab chain too.
TEST(SummaryViewKeyboard, TabReachesEveryButtonAndTheTable)
{
    TDialogoResumo d(resumoCheio());
    d.show();
    QApplication::setActiveWindow(&d);
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), d.btnFechar) << "Enter closes it";
    EXPECT_EQ(d.lblGrupos->buddy(), d.tblGrupos);
    EXPECT_TRUE(d.lblGrupos->text().contains(QLatin1Char('&')));
    EXPECT_FALSE(d.tblGrupos->tabKeyNavigation());
    QSet<QWidget*> faltam{d.tblGrupos};
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->focusPolicy() & Qt::TabFocus) {
            faltam.insert(b);
            EXPECT_TRUE(b->text().contains(QLatin1Char('&'))) << b->text().toStdString() << ": no Alt letter";
        }
    EXPECT_EQ(faltam.size(), 4);
    for (int i = 0; i < 20 && !faltam.isEmpty(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        faltam.remove(QApplication::focusWidget());
    }
    EXPECT_TRUE(faltam.isEmpty()) << faltam.size() << " not reached by Tab";
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());

    std::unique_ptr<QMessageBox> caixa =
        TMensagensQt::criaCaixaComDetalhes(QMessageBox::Information, kSucesso, QStringLiteral("resumo"));
    QAbstractButton* ver = TMensagensQt::acrescentaResumo(*caixa);
    caixa->show();
    QApplication::setActiveWindow(caixa.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(caixa->defaultButton(), caixa->button(QMessageBox::Ok)) << "Enter still answers OK";
    bool chegou = false;
    for (int i = 0; i < 10 && !chegou; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        chegou = QApplication::focusWidget() == ver;
    }
    EXPECT_TRUE(chegou);
    caixa->close();
}

// The view of the widest summary fits the screen it opens on, however small: it asks no more
// than a 1024 × 600 screen at scale 2 leaves (512 × 300, less a frame), opens within the
// screen, and its cells wrap rather than widen it. Run also at QT_SCALE_FACTOR=2 on a
// 1024 × 600 screen (ctest's gui_resumo_escala2).
TEST(SummaryViewScreen, FitsTheScreenAndWrapsItsText)
{
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(512, 300)) << "not the small screen";
    TDialogoResumo d(resumoCheio());
    const QSize minimo = d.minimumSizeHint();
    EXPECT_LE(minimo.width(), 512 - 16) << minimo.width();
    EXPECT_LE(minimo.height(), 300 - 40) << minimo.height();
    d.show();
    QCoreApplication::processEvents();
    const QSize espaco = espacoNaTela(&d);
    EXPECT_LE(d.width(), espaco.width());
    EXPECT_LE(d.height(), espaco.height());
    EXPECT_TRUE(d.screen()->availableGeometry().contains(d.geometry()));
    EXPECT_TRUE(d.isSizeGripEnabled()) << "resizable";
    EXPECT_TRUE(d.tblGrupos->wordWrap());
    EXPECT_TRUE(d.lblCopia->wordWrap());
    // Narrowed, the long path wraps over more lines instead of being cut.
    d.resize(d.minimumSizeHint());
    QCoreApplication::processEvents();
    EXPECT_GE(d.lblCopia->height(), 2 * d.lblCopia->fontMetrics().lineSpacing());
    EXPECT_LE(d.lblCopia->geometry().right(), d.width());
    EXPECT_LE(d.btnFechar->geometry().bottom(), d.height());
    // However few rows the table shows, the failed group's is among them.
    const QRect linhaFalha = d.tblGrupos->visualItemRect(d.tblGrupos->item(4, 0));
    EXPECT_GT(linhaFalha.bottom(), 0) << linhaFalha.y();
    EXPECT_LT(linhaFalha.top(), d.tblGrupos->viewport()->height()) << linhaFalha.y();
}
