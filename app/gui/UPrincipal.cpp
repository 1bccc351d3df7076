#include "app/gui/UPrincipal.h"
#include "app/salvaguarda/ConversaoProtegida.h"
#include "app/salvaguarda/PendenciaDestino.h"
#include "app/salvaguarda/PlanoConversao.h"
#include "app/salvaguarda/PosseDestino.h"
#include "app/ListaParametros.h"
#include "app/ResumoConversao.h"
#include "app/UClassesConversaoController.h"
#include "app/verificacao/MapaReferencias.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "db/ReferenceMap.h"
#include "app/gui/PlataformaQt.h"
#include "app/gui/TDialogoConfirmacao.h"
#include "app/gui/TDialogoOrigem.h"
#include "app/gui/TDialogoVerificacao.h"
#include "app/gui/TBarraProgresso.h"
#include "app/gui/TFigura.h"
#include "app/gui/TRotuloProgresso.h"
#include "common/AppError.h"
#include "entities/GruposConversao.h"
#include "platform/Interrupcao.h"
#include "platform/Platform.h"
#include "platform/QtEventPump.h"
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <QPlatformSurfaceEvent>
#include <QSessionManager>
#include <QDialog>
#include <csignal>
#include <vector>

namespace {
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& icone)
{
    auto* b = new QPushButton(QIcon(icone), texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setIconSize(QSize(16, 16));
    b->setMinimumWidth(83);
    // Enter on the focused button presses it, as Space does.
    b->setAutoDefault(true);
    return b;
}

QCheckBox* caixa(QWidget* pai, const char* nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    c->setFont(fontePadrao());  // the group box's caption is bold, its boxes are not
    return c;
}

// Another program may destroy the window's native window (xdotool windowclose) without any
// close request reaching the window: Qt then keeps the widget as if it were shown. Told of it,
// the window takes it as a close request.
class DestruicaoNativa : public QAbstractNativeEventFilter {
public:
    explicit DestruicaoNativa(std::function<void(quintptr janela)> aviso) : m_aviso(std::move(aviso)) {}
    bool nativeEventFilter(const QByteArray& tipo, void* mensagem, qintptr*) override
    {
        if (tipo != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const DestroyNotify*>(mensagem);
        if ((e->tipo & 0x7f) == kDestroyNotify)
            m_aviso(e->janela);
        return false;
    }

private:
    // The X11 protocol's DestroyNotify event as xcb delivers it (spelt out here, so that the
    // build needs no X headers of its own).
    static constexpr quint8 kDestroyNotify = 17;
    struct DestroyNotify {
        quint8 tipo;
        quint8 pad;
        quint16 sequencia;
        quint32 evento;
        quint32 janela;
    };
    std::function<void(quintptr)> m_aviso;
};

// The file dialog's sizes and dates as a pt-BR workstation writes them ("2,26 MiB",
// "13/12/2026 10:28"), whatever the machine's locale: the model writes them in the system's.
class ColunasEmPortugues : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& indice, int papel) const override
    {
        auto* arquivos = qobject_cast<QFileSystemModel*>(sourceModel());
        if (papel != Qt::DisplayRole || !arquivos || (indice.column() != 1 && indice.column() != 3))
            return QIdentityProxyModel::data(indice, papel);
        static const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
        const QModelIndex origem = mapToSource(indice);
        if (indice.column() == 3)
            return ptBR.toString(arquivos->lastModified(origem), QStringLiteral("dd/MM/yyyy HH:mm"));
        if (arquivos->isDir(origem))
            return QIdentityProxyModel::data(indice, papel);
        return ptBR.formattedDataSize(arquivos->size(origem));
    }
};

// The file dialog's type column in the window's language.
class TiposEmPortugues : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("Pasta");
        const QString sufixo = info.suffix();
        return sufixo.isEmpty() ? QStringLiteral("Arquivo") : QStringLiteral("Arquivo ") + sufixo.toUpper();
    }
};
}  // namespace

TFPrincipal::TFPrincipal(QWidget* parent) : QWidget(parent)
{
    inicializaRecursos();
    setObjectName(QStringLiteral("FPrincipal"));
    setWindowTitle(QStringLiteral("Conversor Farmácia Ostrevo"));
    setFont(fontePadrao());
    setAttribute(Qt::WA_StyledBackground);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    ibdQuelvar.setUserName(QStringLiteral("SYSDBA"));
    ibdQuelvar.setPassword(QStringLiteral("velorquin"));
    ibdQuelvar.setDefaultTransaction(&ibtTransacaoQuelvar);
    scoBdOrigem.settings() = TDialogoOrigem::carrega();

    criaControles();
    montaLayout();
    defineOrdemFoco();
    // The form's size where the screen has room for it, less on a small screen (down to what
    // the layout needs), centred on the screen it opens on; the operator may resize it.
    ajustaATela(this, QSize(628, 334));
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    m_destruicaoNativa = std::make_unique<DestruicaoNativa>([this](quintptr janela) {
        if (testAttribute(Qt::WA_WState_Created) && janela == internalWinId())
            janelaDestruida();
    });
    QCoreApplication::instance()->installNativeEventFilter(m_destruicaoNativa.get());
#ifndef QT_NO_SESSIONMANAGER
    // The desktop session ends (logout, shutdown): a run must not be cut off halfway by it.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) {
                if (m_ocupacao != Ocupacao::Livre)
                    janelaDestruida();
            },
            Qt::DirectConnection);
#endif
}

TFPrincipal::~TFPrincipal()
{
    m_destruindo = true;
    TMensagensQt::semJanela(false);
    QCoreApplication::instance()->removeNativeEventFilter(m_destruicaoNativa.get());
    if (QWindow* nativa = windowHandle())
        nativa->removeEventFilter(this);
    encerraTransacao();
}

void TFPrincipal::showEvent(QShowEvent* event)
{
    // A native window destroyed by anyone but the window itself (QWindow::destroy, a platform
    // that lets go of it) is told here; X11's destroy from another program comes as
    // DestroyNotify above.
    if (QWindow* nativa = windowHandle()) {
        nativa->removeEventFilter(this);
        nativa->installEventFilter(this);
    }
    QWidget::showEvent(event);
}

bool TFPrincipal::eventFilter(QObject* objeto, QEvent* event)
{
    if (!m_destruindo && objeto == windowHandle() && event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        // Served from the event loop: the window system is in the middle of its destroy.
        QMetaObject::invokeMethod(this, [this] { janelaDestruida(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(objeto, event);
}

void TFPrincipal::janelaDestruida()
{
    if (m_janelaDestruida)
        return;
    m_janelaDestruida = true;
    // Before, a run went on to its end with no window (about 45 s later it committed) and its
    // success box came up over nothing. Nobody can answer a question or read a box now: the
    // closing message goes to standard error (a terminal, the session's log), a question
    // answers no.
    TMensagensQt::semJanela(true);
    m_fechaAoTerminar = true;
    if (m_ocupacao != Ocupacao::Livre)
        // As a signal stops it: between two rows, and the target is put back from its copy.
        Interrupcao::pede(SIGTERM);
    fechaDialogos();
    if (m_ocupacao == Ocupacao::Livre)
        fechaSePedido();
}

void TFPrincipal::fechaDialogos()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible())
            continue;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }
}

void TFPrincipal::criaControles()
{
    pnlCabecalho = new QFrame(this);
    pnlCabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    pnlCabecalho->setAutoFillBackground(true);
    QPalette branco = pnlCabecalho->palette();
    branco.setColor(QPalette::Window, Qt::white);
    pnlCabecalho->setPalette(branco);

    imgLogo = new TFigura(QStringLiteral(":/imagens/logo.png"), pnlCabecalho);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgComp = new TFigura(QStringLiteral(":/imagens/conversao.png"), pnlCabecalho);
    imgComp->setObjectName(QStringLiteral("imgComp"));

    Label2 = new QLabel(QStringLiteral("Ferramenta de Conversão de Dados - Farmácia Ostrevo"),
                        pnlCabecalho);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(fontePadrao(15, true));
    QPalette marrom = Label2->palette();
    marrom.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label2->setPalette(marrom);

    edtCaminhoBDOrigem = new QLineEdit(QStringLiteral("pelbrix"), this);
    edtCaminhoBDOrigem->setObjectName(QStringLiteral("edtCaminhoBDOrigem"));
    edtCaminhoBDOrigem->setFont(fontePadrao(11, true));
    edtCaminhoBDOrigem->setReadOnly(true);
    edtCaminhoBDOrigem->setEnabled(false);
    edtCaminhoBDOrigem->setText(scoBdOrigem.settings().database);

    Label1 = new QLabel(QStringLiteral("Caminho do Banco de Dados Quelvar: "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(fontePadrao(11, true));

    edtCaminhoBDDestino = new QLineEdit(this);
    edtCaminhoBDDestino->setObjectName(QStringLiteral("edtCaminhoBDDestino"));
    edtCaminhoBDDestino->setEnabled(false);  // filled by "Abrir" only

    btnAbrir = botao(this, "btnAbrir", QStringLiteral("&Abrir"),
                     QStringLiteral(":/imagens/abrir.png"));

    gbxTabelasConverter = new QGroupBox(QStringLiteral("&Tabelas à converter"), this);
    gbxTabelasConverter->setObjectName(QStringLiteral("gbxTabelasConverter"));
    gbxTabelasConverter->setFont(fontePadrao(11, true));
    chkCLientes = caixa(gbxTabelasConverter, "chkCLientes", QStringLiteral("C&lientes"));
    chkFornecedores = caixa(gbxTabelasConverter, "chkFornecedores",
                            QStringLiteral("&Fornecedores"));
    chkProdutos = caixa(gbxTabelasConverter, "chkProdutos", QStringLiteral("&Produtos"));
    chkGruposProdutos = caixa(gbxTabelasConverter, "chkGruposProdutos",
                              QStringLiteral("&Grupos de Produtos"));
    chkClassificacaoFiscal = caixa(gbxTabelasConverter, "chkClassificacaoFiscal",
                                   QStringLiteral("Classificação F&iscal"));

    lblInfo = new TRotuloProgresso(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFont(fontePadrao(11, true));
    lblInfo->setText(QString());

    Barra = new TBarraProgresso(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    lblEtapa = new QLabel(this);
    lblEtapa->setObjectName(QStringLiteral("lblEtapa"));

    btnConverter = botao(this, "btnConverter", QStringLiteral("&Converter"),
                         QStringLiteral(":/imagens/converter.png"));
    btnSair = botao(this, "btnSair", QStringLiteral("&Sair"), QStringLiteral(":/imagens/sair.png"));
    // Left of "Converter", of the same size and look.
    btnVerificar = botao(this, "btnVerificar", QStringLiteral("&Verificar"),
                         QStringLiteral(":/imagens/verificar.png"));
    btnVerificar->setToolTip(QStringLiteral("Verifica, sem gravar nada, o que impediria a conversão"));
    // Left of "Verificar": the choices of a map the check wrote (here or in the runner).
    btnAbrirMapa = new QPushButton(QStringLiteral("Abrir &mapa…"), this);
    btnAbrirMapa->setObjectName(QStringLiteral("btnAbrirMapa"));
    btnAbrirMapa->setAutoDefault(true);
    btnAbrirMapa->setToolTip(QStringLiteral("Abre um mapa de referências (CSV) cujas escolhas a conversão usará"));
    btnOrigem = new QPushButton(QStringLiteral("…"), this);
    btnOrigem->setObjectName(QStringLiteral("btnOrigem"));
    btnOrigem->setAutoDefault(true);
    // "…" has no letter to underline: Alt+O, as the caption above it says.
    btnOrigem->setShortcut(QKeySequence(QStringLiteral("Alt+O")));
    btnOrigem->setToolTip(QStringLiteral("Conexão com o banco de origem (Alt+O)"));
    btnOrigem->setAccessibleName(QStringLiteral("Conexão com o banco de origem"));
    lblOrigem = new QLabel(QStringLiteral("Banco de Dados de origem (Alt+O): "), this);
    lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
    lblOrigem->setFont(fontePadrao(11, true));

    // After the handler, the focus goes back to the button that was pressed: a run switches
    // the buttons off, and the focus would be left on whatever took it meanwhile.
    const std::pair<QPushButton*, void (TFPrincipal::*)()> botoes[] = {
        {btnAbrir, &TFPrincipal::btnAbrirClick},         {btnConverter, &TFPrincipal::btnConverterClick},
        {btnSair, &TFPrincipal::btnSairClick},           {btnOrigem, &TFPrincipal::btnOrigemClick},
        {btnVerificar, &TFPrincipal::btnVerificarClick}, {btnAbrirMapa, &TFPrincipal::btnAbrirMapaClick},
    };
    // Plain copies, not structured bindings: the sanitizers' compiler cannot capture those.
    for (const auto& par : botoes) {
        QPushButton* const botao = par.first;
        const auto acao = par.second;
        connect(botao, &QPushButton::clicked, this, [this, botao, acao] {
            executaProtegido([this, acao] { (this->*acao)(); });
            if (isVisible() && botao->isEnabled())
                botao->setFocus(Qt::OtherFocusReason);
        });
    }
}

void TFPrincipal::montaLayout()
{
    // The header: the two pictures scale down with it, the title wraps on a narrow window.
    imgLogo->setMinimumSize(68, 30);
    imgLogo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    imgComp->setMinimumSize(66, 34);
    Label2->setWordWrap(true);
    // Two lines at most, whatever the width: room for both is kept, so the window's minimum
    // height holds for a narrow window too.
    QSizePolicy titulo = Label2->sizePolicy();
    titulo.setHeightForWidth(false);
    Label2->setSizePolicy(titulo);
    Label2->setMinimumHeight(2 * Label2->fontMetrics().lineSpacing() + 2);
    Label2->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    Label2->setMinimumWidth(Label2->fontMetrics().horizontalAdvance(QStringLiteral("Ferramenta de Conversão de")) + 4);
    auto* cabecalho = new QHBoxLayout(pnlCabecalho);
    cabecalho->setContentsMargins(1, 1, 1, 1);
    cabecalho->addWidget(imgLogo, 3);
    cabecalho->addSpacing(8);
    cabecalho->addWidget(Label2, 8);
    cabecalho->addWidget(imgComp, 3);
    pnlCabecalho->setMinimumHeight(42);
    pnlCabecalho->setMaximumHeight(73);
    pnlCabecalho->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    edtCaminhoBDOrigem->setMaximumWidth(164);
    edtCaminhoBDOrigem->setMinimumWidth(110);
    btnOrigem->setFixedWidth(24);
    auto* linhaOrigem = new QHBoxLayout;
    linhaOrigem->setSpacing(3);
    linhaOrigem->addWidget(lblOrigem);
    linhaOrigem->addWidget(edtCaminhoBDOrigem, 1);
    linhaOrigem->addWidget(btnOrigem);
    linhaOrigem->addStretch(2);

    auto* linhaDestino = new QHBoxLayout;
    linhaDestino->addWidget(edtCaminhoBDDestino, 1);
    linhaDestino->addWidget(btnAbrir);
    // A long path must not widen the window: the field shows its end.
    edtCaminhoBDDestino->setMinimumWidth(120);

    auto* grade = new QGridLayout(gbxTabelasConverter);
    grade->setContentsMargins(10, 4, 10, 4);
    grade->setVerticalSpacing(6);
    grade->addWidget(chkCLientes, 0, 0);
    grade->addWidget(chkFornecedores, 0, 1);
    grade->addWidget(chkProdutos, 0, 2);
    grade->addWidget(chkGruposProdutos, 1, 0);
    grade->addWidget(chkClassificacaoFiscal, 1, 1);
    grade->setColumnStretch(3, 1);

    // The progress text may be long (a row's key): it never widens the window.
    lblInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Barra->setFixedHeight(15);
    Barra->setMinimumWidth(120);
    lblEtapa->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->setSpacing(5);
    linhaBotoes->addWidget(lblEtapa, 1);
    linhaBotoes->addWidget(btnAbrirMapa);
    linhaBotoes->addWidget(btnVerificar);
    linhaBotoes->addWidget(btnConverter);
    linhaBotoes->addWidget(btnSair);

    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(5, 4, 11, 4);
    corpo->setSpacing(2);
    corpo->addLayout(linhaOrigem);
    corpo->addSpacing(2);
    corpo->addWidget(Label1);
    corpo->addLayout(linhaDestino);
    corpo->addSpacing(3);
    corpo->addWidget(gbxTabelasConverter);
    corpo->addStretch(1);
    corpo->addWidget(lblInfo);
    corpo->addWidget(Barra);
    corpo->addSpacing(3);
    corpo->addLayout(linhaBotoes);

    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(0);
    janela->addWidget(pnlCabecalho, 2);
    janela->addLayout(corpo, 5);
}

void TFPrincipal::defineOrdemFoco()
{
    // Reading order, top to bottom and left to right; the two disabled fields take no focus.
    const QList<QWidget*> ordem = {btnOrigem,       btnAbrir,          chkCLientes,
                                   chkFornecedores, chkProdutos,       chkGruposProdutos,
                                   chkClassificacaoFiscal, btnAbrirMapa, btnVerificar, btnConverter,
                                   btnSair,         edtCaminhoBDOrigem, edtCaminhoBDDestino,
                                   pnlCabecalho};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    // The first step is choosing the file.
    btnAbrir->setFocus();
}

QString TFPrincipal::mensagemDe(const std::exception& e)
{
    if (auto* app = dynamic_cast<const AppError*>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

void TFPrincipal::executaProtegido(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        Platform::messages().error(mensagemDe(e));
    } catch (...) {
        Platform::messages().error(QStringLiteral("Erro desconhecido."));
    }
}

std::unique_ptr<QFileDialog> TFPrincipal::criaDialogoAbrir(QWidget* pai, const QString& pasta)
{
    auto dialogo = std::make_unique<QFileDialog>(pai, QString(), pasta);
    // Qt's own dialog: its name filter follows the model's case sensitivity, which is off here,
    // so "*.FB" also lists "destino.fb".
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    dialogo->setAcceptMode(QFileDialog::AcceptOpen);
    dialogo->setFileMode(QFileDialog::ExistingFile);
    dialogo->setFilter(dialogo->filter() & ~QDir::CaseSensitive);
    dialogo->setNameFilter(QStringLiteral("*.FB"));
    // Qt's catalogue has no words for the type column ("Folder", "unknown"): the program's own.
    static TiposEmPortugues tipos;
    dialogo->setIconProvider(&tipos);
    dialogo->setProxyModel(new ColunasEmPortugues(dialogo.get()));
    dialogo->setDirectory(pasta);
    // The detail view's columns as wide as their headings ("Data de modificação" was cut).
    if (auto* lista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int c = 1; c < lista->header()->count(); ++c)
            lista->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    return dialogo;
}

QString TFPrincipal::escolheArquivoPorDialogo(QWidget* pai, const QString& pasta)
{
    std::unique_ptr<QFileDialog> dialogo = criaDialogoAbrir(pai, pasta);
    if (dialogo->exec() != QDialog::Accepted)
        return QString();
    const QStringList escolhidos = dialogo->selectedFiles();
    return escolhidos.isEmpty() ? QString() : escolhidos.first();
}

QString TFPrincipal::pastaInicialAbrir(const QString& caminhoEscolhido)
{
    // The first choice starts beside the program; later ones where the operator went last,
    // unless that folder has gone meanwhile.
    if (!caminhoEscolhido.isEmpty()) {
        const QDir pasta = QFileInfo(caminhoEscolhido).absoluteDir();
        if (pasta.exists())
            return pasta.absolutePath();
    }
    return QCoreApplication::applicationDirPath();
}

QString TFPrincipal::rotuloDaVerificacao(const QString& texto)
{
    // The trial walks the groups as a run does, but writes nothing the operator keeps.
    static const QString convertendo = QStringLiteral("Convertendo ");
    return texto.startsWith(convertendo) ? QStringLiteral("Verificando ") + texto.mid(convertendo.size()) : texto;
}

const QString& TFPrincipal::textoNenhumGrupo()
{
    static const QString t = QStringLiteral("Marque ao menos um grupo de tabelas para converter.");
    return t;
}

void TFPrincipal::btnAbrirClick()
{
    const QString pasta = pastaInicialAbrir(edtCaminhoBDDestino->text());
    const QString caminho =
        escolheArquivo ? escolheArquivo(this, pasta) : escolheArquivoPorDialogo(this, pasta);
    if (caminho.isEmpty())
        return;
    abreArquivo(caminho);
}

void TFPrincipal::abreArquivo(const QString& caminho)
{
    // Reference choices are codes of the file they were made for: another file starts without them.
    if (caminho != edtCaminhoBDDestino->text())
        mapaReferencias.reset();
    edtCaminhoBDDestino->setText(caminho);
    ibdQuelvar.setDatabaseName(caminho);
    verificaConversaoInterrompida(caminho);
    // Attached only to see that it opens, and let go at once: while the window held it, the
    // engine would keep every other program (the store's own system, isql-fb) out of it.
    // A refusal says why, and the path stays for "Converter" to try again.
    PosseDestino(ibdQuelvar, ibtTransacaoQuelvar, PosseDestino::Durante::Conectado).devolve();
    lembraEscolhas();
}

void TFPrincipal::verificaConversaoInterrompida(const QString& caminho)
{
    // The safety net's rules decide what may be done; the window only asks.
    PendenciaDestino pendencia(caminho);
    using Estado = PendenciaDestino::Estado;
    if (pendencia.estado() == Estado::Nenhuma)
        return;
    if (pendencia.estado() == Estado::EmAndamento) {
        Platform::messages().warning(pendencia.texto());
        return;
    }
    if (pendencia.estado() == Estado::MarcaDanificada) {
        Platform::messages().warning(pendencia.texto() + QChar(13) + pendencia.conselho());
        return;
    }
    if (pendencia.estado() == Estado::CopiaInterrompida) {
        pendencia.esquece();
        Platform::messages().information(pendencia.texto());
        return;
    }
    const bool danificado = pendencia.estado() == Estado::Danificado;
    // Nothing is put back over the file without the operator's yes, asked here.
    const bool restaurar = Platform::messages().question(
        pendencia.texto() + QChar(13) + QChar(13) +
        QStringLiteral("Restaurar o arquivo a partir dessa cópia?") + QChar(13) +
        (danificado ? QStringLiteral("Sim: o arquivo volta a ser como era antes da conversão. Não: nada é alterado, "
                                     "e a pergunta se repete na próxima abertura.")
                    : QStringLiteral("Sim: o arquivo volta a ser como era antes da conversão. Não: o arquivo segue como "
                                     "está e a cópia é mantida.")));
    if (!restaurar) {
        if (!danificado)
            pendencia.esquece();
        return;
    }
    const QString copia = pendencia.restaura();
    if (const QString aLado = pendencia.textoPostoDeLado(); !aLado.isEmpty())
        Platform::messages().warning(aLado);
    Platform::messages().information(
        QStringLiteral("O arquivo foi restaurado a partir de %1 e contém o que continha antes da conversão "
                       "interrompida.").arg(copia));
}

bool TFPrincipal::VerificaCaminhoBDVazio()
{
    if (!edtCaminhoBDDestino->text().isEmpty())
        return false;
    Platform::messages().warning(QStringLiteral("O caminho do banco de dados está vazio!"));
    return true;
}

bool TFPrincipal::VerificaConexaoBD()
{
    // Attached and let go again: the run attaches for itself.
    try {
        PosseDestino(ibdQuelvar, ibtTransacaoQuelvar, PosseDestino::Durante::Conectado).devolve();
        return false;
    } catch (const AppError& e) {
        Platform::messages().warning(e.message());
        return true;
    }
}

void TFPrincipal::DesabilitaBotoes()
{
    btnAbrir->setEnabled(false);
    btnConverter->setEnabled(false);
    btnSair->setEnabled(false);
    gbxTabelasConverter->setEnabled(false);
    btnVerificar->setEnabled(false);
    btnOrigem->setEnabled(false);
    btnAbrirMapa->setEnabled(false);
}

void TFPrincipal::HabilitaBotoes()
{
    btnAbrir->setEnabled(true);
    btnConverter->setEnabled(true);
    btnSair->setEnabled(true);
    gbxTabelasConverter->setEnabled(true);
    btnVerificar->setEnabled(true);
    btnOrigem->setEnabled(true);
    btnAbrirMapa->setEnabled(true);
}

void TFPrincipal::pIniciaListaParametros(ListaParametros& lista)
{
    for (const QString& nome : GruposConversao::linhasParametros())
        lista.add(nome);
}

void TFPrincipal::pCarregaParametros(ListaParametros& lista)
{
    const std::pair<QCheckBox*, const char*> caixas[] = {
        {chkCLientes, "CLIENTES"},
        {chkFornecedores, "FORNECEDORES"},
        {chkGruposProdutos, "GRUPOSPRODUTOS"},
        {chkClassificacaoFiscal, "CLASSIFICACAOFISCAL"},
        {chkProdutos, "PRODUTOS"},
    };
    for (const auto& [caixa, nome] : caixas)
        if (caixa->isChecked())
            lista.setValue(QLatin1String(nome), QStringLiteral("S"));
}

void TFPrincipal::btnConverterClick()
{
    if (VerificaCaminhoBDVazio())
        return;
    ListaParametros MParams;
    pIniciaListaParametros(MParams);
    pCarregaParametros(MParams);
    // Nothing ticked would "succeed" without converting anything.
    if (TClassesConversaoController::escolhidos(MParams).isEmpty()) {
        Platform::messages().warning(textoNenhumGrupo());
        return;
    }
    ibdQuelvar.setDatabaseName(edtCaminhoBDDestino->text());
    if (VerificaConexaoBD())
        return;
    lembraEscolhas();

    std::unique_ptr<TClassesConversaoController> controlador =
        criaControlador ? criaControlador() : std::make_unique<TClassesConversaoController>();
    ResumoConversao resumo;
    resumo.inicia(MParams);
    // A source that refuses the login is asked about now, before anything is copied or written.
    if (controlador->usaPreenchedoresReais() && !resumo.grupos().empty() && !origemAcessivel())
        return;
    // The last word before anything is copied or written: what will be emptied, and the copy.
    if (!confirmaExecucao(TClassesConversaoController::escolhidos(MParams)))
        return;

    // Declared first so that it runs last: the list and the controller are gone by then.
    struct Reabilita {
        TFPrincipal* janela;
        ~Reabilita()
        {
            janela->m_ocupacao = Ocupacao::Livre;
            janela->HabilitaBotoes();
        }
    } reabilita{this};
    m_ocupacao = Ocupacao::Convertendo;
    m_fechaAoTerminar = false;
    m_interrompidaPelaTecla = false;
    DesabilitaBotoes();

    // The file is held for the run and let go when it ends, however it ends.
    PosseDestino posse(ibdQuelvar, ibtTransacaoQuelvar, PosseDestino::Durante::Conectado);
    // The gauge restarts with every group: a second line tells where the run as a whole is.
    const QStringList escolhidos = TClassesConversaoController::escolhidos(MParams);
    int grupoAtual = 0;
    resumo.acompanha(
        *controlador,
        [&](const QString& chave) {
            const GruposConversao::Grupo* g = GruposConversao::busca(chave);
            lblEtapa->setText(QStringLiteral("Grupo %1 de %2: %3")
                                  .arg(++grupoAtual)
                                  .arg(escolhidos.size())
                                  .arg(g ? g->nome : chave));
        },
        {});
    struct LimpaEtapa {
        QLabel* etapa;
        ~LimpaEtapa() { etapa->clear(); }
    } limpaEtapa{lblEtapa};
    // The operator's reference choices: every code they name must be a row of this target
    // before anything is written; the lookups then answer those spellings.
    ReferenceMap consultas;
    struct SoltaMapa {
        TargetDatabase& db;
        ~SoltaMapa() { db.setReferenceMap(nullptr); }
    } soltaMapa{ibdQuelvar};
    if (mapaReferencias) {
        QStringList recusas;
        if (const QString r = mapaReferencias->recusa(); !r.isEmpty())
            recusas.append(r);
        else
            recusas = mapaReferencias->confere(ibdQuelvar);
        if (!recusas.isEmpty()) {
            Platform::messages().error(recusas.join(QChar(13)));
            return;
        }
        consultas = mapaReferencias->paraConsultas();
        ibdQuelvar.setReferenceMap(&consultas);
    }
    ibdQuelvar.zeraInsercoes();
    QElapsedTimer relogio;
    relogio.start();
    // The controller's run inside the safety net: a failed or interrupted run puts the file
    // back as it was before the run. The net shows the one closing box; the window gives it
    // the run's account as its details.
    const TConversaoProtegida* rede = nullptr;
    TConversaoProtegida::Opcoes opcoes;
    opcoes.detalhes = [&]() -> QString {
        const double segundos = relogio.elapsed() / 1000.0;
        using Desfecho = TConversaoProtegida::Desfecho;
        if (rede->desfecho() != Desfecho::FalhouAntes)
            resumo.leDeVolta(ibdQuelvar, scoBdOrigem, rede->desfecho() == Desfecho::Confirmada,
                             rede->desfecho() == Desfecho::Interrompida);
        m_detalhes = detalhesDaExecucao(resumo, *rede, segundos, rede->copiasRemovidas());
        m_resumo = {resumo, rede->copia(), rede->restaurado(), segundos, rede->copiasRemovidas(), m_detalhes};
        // The net is done with the file: let go before the box, which may stay up a long while.
        try {
            posse.devolve();
        } catch (const std::exception&) {
            // Letting go never fails.
        }
        return m_detalhes;
    };
    TConversaoProtegida protegida(*controlador, opcoes);
    rede = &protegida;
    // The closing box offers the summary view of this run, and of no other.
    m_resumo = {};
    TMensagensQt::ofereceResumo([this](QWidget* pai) { abreResumo(pai); });
    struct RetiraResumo {
        ~RetiraResumo() { TMensagensQt::ofereceResumo({}); }
    } retiraResumo;
    protegida.FEfetuaConversao(MParams, scoBdOrigem, ibdQuelvar, ibtTransacaoQuelvar, *Barra, *lblInfo);
    // A signal to stop the program came during the run: the run was undone, now the program
    // ends. So does a close asked for during the run.
    if (protegida.desfecho() == TConversaoProtegida::Desfecho::Interrompida && !m_interrompidaPelaTecla)
        m_fechaAoTerminar = true;
    fechaSePedido();
}

QString TFPrincipal::detalhesDaExecucao(const ResumoConversao& resumo, const TConversaoProtegida& protegida,
                                        double segundos, const QStringList& copiasRemovidas)
{
    QStringList t = resumo.linhas();
    if (protegida.restaurado())
        t.append(ResumoConversao::textoRestaurado());
    t.append(QStringLiteral("tempo da conversão: %1 s").arg(segundos, 0, 'f', 2));
    t.append(QStringLiteral("cópia do destino: ") +
             (protegida.copia().isEmpty() ? QStringLiteral("nenhuma") : protegida.copia()));
    t.append(QStringLiteral("destino restaurado: ") +
             (protegida.restaurado() ? QStringLiteral("sim") : QStringLiteral("não")));
    t.append(QStringLiteral("cópias antigas removidas: ") +
             (copiasRemovidas.isEmpty() ? QStringLiteral("nenhuma") : copiasRemovidas.join(QStringLiteral(", "))));
    if (!protegida.copiasMantidas().isEmpty())
        t.append(QStringLiteral("cópias mantidas: ") + protegida.copiasMantidas().join(QStringLiteral(", ")));
    return t.join(QLatin1Char('\n'));
}

void TFPrincipal::abreResumo(QWidget* pai)
{
    TDialogoResumo dialogo(m_resumo, pai ? pai : this);
    if (mostraResumo)
        mostraResumo(dialogo);
    else
        dialogo.exec();
}

bool TFPrincipal::confirmaExecucao(const QStringList& chaves)
{
    // The groups as their boxes call them.
    const std::pair<QCheckBox*, const char*> caixas[] = {
        {chkCLientes, "CLIENTES"},
        {chkFornecedores, "FORNECEDORES"},
        {chkGruposProdutos, "GRUPOSPRODUTOS"},
        {chkClassificacaoFiscal, "CLASSIFICACAOFISCAL"},
        {chkProdutos, "PRODUTOS"},
    };
    QStringList nomes;
    for (const QString& chave : chaves)
        for (const auto& [caixa, nome] : caixas)
            if (chave == QLatin1String(nome))
                nomes.append(caixa->text().remove(QLatin1Char('&')));
    const PlanoConversao plano = PlanoConversao::le(ibdQuelvar, ibtTransacaoQuelvar, chaves, nomes);
    TDialogoConfirmacao dialogo(plano, this);
    const int resposta = confirmaConversao ? confirmaConversao(dialogo) : dialogo.exec();
    return resposta == QDialog::Accepted;
}

bool TFPrincipal::pedeOrigem(const QString& motivo)
{
    TDialogoOrigem dialogo(scoBdOrigem.settings(), motivo, this);
    const int resposta = executaDialogoOrigem ? executaDialogoOrigem(dialogo) : dialogo.exec();
    if (resposta != QDialog::Accepted)
        return false;
    scoBdOrigem.disconnect();
    scoBdOrigem.settings() = dialogo.configuracao();
    TDialogoOrigem::guarda(scoBdOrigem.settings());
    edtCaminhoBDOrigem->setText(scoBdOrigem.settings().database);
    return true;
}

bool TFPrincipal::origemAcessivel()
{
    for (;;) {
        try {
            scoBdOrigem.connect();
            return true;
        } catch (const AppError& e) {
            if (!pedeOrigem(e.message()))
                return false;
        }
    }
}

void TFPrincipal::btnOrigemClick()
{
    pedeOrigem(QString());
}

void TFPrincipal::btnVerificarClick()
{
    if (VerificaCaminhoBDVazio())
        return;
    if (!origemAcessivel())
        return;
    OpcoesVerificacao opcoes;
    opcoes.destino = edtCaminhoBDDestino->text();
    opcoes.origem = scoBdOrigem.settings();
    opcoes.usuarioDestino = ibdQuelvar.userName();
    ListaParametros MParams;
    pCarregaParametros(MParams);
    opcoes.grupos = TClassesConversaoController::escolhidos(MParams);
    // No group ticked: the check looks at all of them, as the runner's does.
    if (opcoes.grupos.isEmpty())
        for (const auto& g : TClassesConversaoController::grupos())
            opcoes.grupos.append(g.chave);

    struct Reabilita {
        TFPrincipal* janela;
        ~Reabilita()
        {
            janela->m_ocupacao = Ocupacao::Livre;
            janela->lblInfo->setText(QString());
            janela->Barra->setPosition(0);
            janela->HabilitaBotoes();
        }
    } reabilita{this};
    m_ocupacao = Ocupacao::Verificando;
    m_fechaAoTerminar = false;
    m_interrompidaPelaTecla = false;
    DesabilitaBotoes();
    // The check reads a copy of the file: the idle window holds no attachment that could be
    // in the copy's way.

    VerificacaoPrevia verificacao(opcoes);
    QtEventPump eventos;
    verificacao.aoProgredir([this, &eventos](const QString& texto, int posicao, int maximo) {
        lblInfo->setText(rotuloDaVerificacao(texto));
        Barra->setMaximum(maximo);
        Barra->setPosition(posicao);
        eventos.processEvents();
    });
    const int saida = verificacao.executar(nullptr);

    // A signal to end the program came during the check: what it found so far is no verdict,
    // and the window closes as soon as the signal's notice is read.
    if (saida == VerificacaoPrevia::kInterrompida) {
        // Stopped by Esc: the window stays, and the request must not close it afterwards.
        if (m_interrompidaPelaTecla)
            Interrupcao::limpa();
        fechaSePedido();
        return;
    }
    if (!m_fechaAoTerminar) {
        TDialogoVerificacao dialogo(verificacao.achados(), this);
        dialogo.destino = opcoes.destino;
        dialogo.escolheMapa = escolheMapa;
        // The page starts from the choices of a map opened before, and is what "Converter" takes.
        auto mapa = std::make_shared<MapaReferencias>();
        dialogo.mostraReferencias(verificacao.referencias(), mapa, mapaReferencias.get());
        if (mostraVerificacao)
            mostraVerificacao(dialogo);
        else
            dialogo.exec();
        mapaReferencias = mapa->linhas().empty() ? nullptr : mapa;
    }
    // A close asked for while the check or its table kept the window busy (also a window
    // destroyed from outside) is served now.
    fechaSePedido();
}

void TFPrincipal::btnAbrirMapaClick()
{
    const QString arquivo =
        escolheMapa ? escolheMapa(this, false) : TDialogoVerificacao::escolheMapaPorDialogo(this, false);
    if (arquivo.isEmpty())
        return;
    // A file refused whole (its line and reason in the error box) leaves the choices in use.
    auto mapa = std::make_shared<MapaReferencias>(MapaReferencias::le(arquivo));
    mapaReferencias = mapa;
    Platform::messages().information(QStringLiteral("Mapa de referências %1 aberto: %2 grafia(s) enviada(s) a "
                                                    "linhas existentes; \"Converter\" usa estas escolhas.")
                                         .arg(arquivo)
                                         .arg(mapa->quantasUsar()));
}

void TFPrincipal::btnSairClick()
{
    if (ibtTransacaoQuelvar.active())
        ibtTransacaoQuelvar.rollback();
    close();
}

void TFPrincipal::encerraTransacao()
{
    // A transaction still active when the window goes holds no work: its default action, commit.
    if (!ibtTransacaoQuelvar.active())
        return;
    try {
        ibtTransacaoQuelvar.commit();
    } catch (const std::exception& e) {
        Platform::messages().error(mensagemDe(e));
    }
}

const QString& TFPrincipal::textoPerguntaInterromper()
{
    static const QString t = QStringLiteral("Interromper a conversão? O destino será restaurado como estava antes.");
    return t;
}

const QString& TFPrincipal::textoPerguntaInterromperVerificacao()
{
    static const QString t = QStringLiteral("Interromper a verificação? Nada foi gravado no destino.");
    return t;
}

bool TFPrincipal::perguntaInterromper()
{
    // Asked once at a time; the run waits on the question, between two rows.
    if (m_perguntando || Interrupcao::pedida())
        return false;
    m_perguntando = true;
    const bool sim = Platform::messages().question(emVerificacao() ? textoPerguntaInterromperVerificacao()
                                                                   : textoPerguntaInterromper());
    m_perguntando = false;
    if (sim && m_ocupacao != Ocupacao::Livre)
        Interrupcao::pede(SIGINT);
    return sim;
}

void TFPrincipal::fechaSePedido()
{
    // Also a window hidden from outside while it worked: the program ends with its window.
    const bool escondida = m_janelaDestruida || (testAttribute(Qt::WA_WState_ExplicitShowHide) && !isVisible());
    if (!m_fechaAoTerminar && !escondida)
        return;
    m_fechaAoTerminar = false;
    QTimer::singleShot(0, this, [this, escondida] {
        close();
        if (escondida)
            QCoreApplication::quit();
    });
}

void TFPrincipal::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_ocupacao != Ocupacao::Livre) {
        // Esc stops the run or the check only: the window stays for another one.
        if (perguntaInterromper())
            m_interrompidaPelaTecla = true;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFPrincipal::closeEvent(QCloseEvent* event)
{
    // The close box stays live while a run processes its events; closing then would commit a
    // half-converted group and pull the connections from under the run. The operator may stop
    // the run instead: the target is restored and the window closes after the run's message.
    if (emConversao()) {
        event->ignore();
        if (m_perguntando || Interrupcao::pedida())
            m_fechaAoTerminar = true;
        else if (perguntaInterromper())
            m_fechaAoTerminar = true;
        return;
    }
    // The check cannot stop halfway; the window closes when it ends.
    if (emVerificacao()) {
        event->ignore();
        m_fechaAoTerminar = true;
        return;
    }
    encerraTransacao();
    event->accept();
}

namespace {
QSettings escolhasGuardadas()
{
    return QSettings(QStringLiteral("Ostrevo"), QStringLiteral("FarmaciaOstrevo"));
}
const std::pair<QCheckBox* TFPrincipal::*, const char*> kCaixasGuardadas[] = {
    {&TFPrincipal::chkCLientes, "clientes"},
    {&TFPrincipal::chkFornecedores, "fornecedores"},
    {&TFPrincipal::chkProdutos, "produtos"},
    {&TFPrincipal::chkGruposProdutos, "gruposProdutos"},
    {&TFPrincipal::chkClassificacaoFiscal, "classificacaoFiscal"},
};
}  // namespace

void TFPrincipal::lembraEscolhas() const
{
    QSettings q = escolhasGuardadas();
    q.beginGroup(QStringLiteral("janela"));
    q.setValue(QStringLiteral("destino"), edtCaminhoBDDestino->text());
    for (const auto& [caixa, nome] : kCaixasGuardadas)
        q.setValue(QLatin1String(nome), (this->*caixa)->isChecked());
}

void TFPrincipal::recuperaEscolhas()
{
    QSettings q = escolhasGuardadas();
    q.beginGroup(QStringLiteral("janela"));
    for (const auto& [caixa, nome] : kCaixasGuardadas)
        (this->*caixa)->setChecked(q.value(QLatin1String(nome), false).toBool());
    // Only shown: the file is looked at when it is used, and may have gone since.
    const QString destino = q.value(QStringLiteral("destino")).toString();
    if (!destino.isEmpty()) {
        edtCaminhoBDDestino->setText(destino);
        ibdQuelvar.setDatabaseName(destino);
    }
}

void TFPrincipal::iniciaCom(const QStringList& argumentos)
{
    recuperaEscolhas();
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        if (argumentos[i].startsWith(QLatin1Char('-')))
            continue;
        const QString caminho = QFileInfo(argumentos[i]).absoluteFilePath();
        executaProtegido([this, caminho] { abreArquivo(caminho); });
        return;
    }
}
