#include "app/gui/UPrincipal.h"
#include "app/salvaguarda/ConversaoProtegida.h"
#include "app/salvaguarda/PendenciaDestino.h"
#include "app/ListaParametros.h"
#include "app/ResumoConversao.h"
#include "app/UClassesConversaoController.h"
#include "app/batch/VerificacaoPrevia.h"
#include "app/gui/PlataformaQt.h"
#include "app/gui/TDialogoOrigem.h"
#include "app/gui/TDialogoVerificacao.h"
#include "app/gui/TBarraProgresso.h"
#include "app/gui/TFigura.h"
#include "app/gui/TRotuloProgresso.h"
#include "common/AppError.h"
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
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <vector>

namespace {
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& icone,
                   const QRect& r)
{
    auto* b = new QPushButton(QIcon(icone), texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setIconSize(QSize(16, 16));
    b->setGeometry(r);
    return b;
}

QCheckBox* caixa(QWidget* pai, const char* nome, const QString& texto, const QRect& r)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    c->setFont(fontePadrao());  // the group box's caption is bold, its boxes are not
    c->setGeometry(r);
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

// Holds back a run's closing box (its success or failure) so that it can carry the run's
// summary as its details; warnings and questions pass at once.
class MensagensDaExecucao : public MessageBoxes {
public:
    MensagensDaExecucao() : m_real(Platform::messages()) { Platform::setMessages(this); }
    ~MensagensDaExecucao() override { devolve(); }
    void warning(const QString& t) override { m_real.warning(t); }
    void information(const QString& t) override { m_retidas.push_back({QMessageBox::Information, t}); }
    void error(const QString& t) override { m_retidas.push_back({QMessageBox::Critical, t}); }
    bool question(const QString& t) override { return m_real.question(t); }
    // Shows what was held back; the last box carries the details.
    void libera(const QString& detalhes)
    {
        devolve();
        const auto retidas = std::move(m_retidas);
        m_retidas.clear();
        for (size_t i = 0; i < retidas.size(); ++i) {
            const auto& [tipo, texto] = retidas[i];
            auto* qt = dynamic_cast<TMensagensQt*>(&m_real);
            if (qt && i + 1 == retidas.size())
                qt->mostraComDetalhes(tipo, texto, detalhes);
            else if (tipo == QMessageBox::Critical)
                m_real.error(texto);
            else
                m_real.information(texto);
        }
    }

private:
    void devolve()
    {
        if (&Platform::messages() == this)
            Platform::setMessages(&m_real);
    }
    MessageBoxes& m_real;
    std::vector<std::pair<QMessageBox::Icon, QString>> m_retidas;
};
}  // namespace

TFPrincipal::TFPrincipal(QWidget* parent) : QWidget(parent)
{
    inicializaRecursos();
    setObjectName(QStringLiteral("FPrincipal"));
    setWindowTitle(QStringLiteral("Conversor Farmácia Ostrevo"));
    // Fixed size: system menu and minimize box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(628, 334);
    move(342, 110);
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
    defineOrdemFoco();

    m_destruicaoNativa = std::make_unique<DestruicaoNativa>([this](quintptr janela) {
        if (testAttribute(Qt::WA_WState_Created) && janela == internalWinId())
            janelaDestruida();
    });
    QCoreApplication::instance()->installNativeEventFilter(m_destruicaoNativa.get());
}

TFPrincipal::~TFPrincipal()
{
    QCoreApplication::instance()->removeNativeEventFilter(m_destruicaoNativa.get());
    encerraTransacao();
}

void TFPrincipal::janelaDestruida()
{
    m_janelaDestruida = true;
    // A run or a check goes on to its end (nothing is interrupted without the operator's
    // yes); then the program ends, as it does at once when idle.
    m_fechaAoTerminar = true;
    if (!m_emConversao && !m_emVerificacao)
        fechaSePedido();
}

void TFPrincipal::criaControles()
{
    pnlCabecalho = new QFrame(this);
    pnlCabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    pnlCabecalho->setGeometry(0, 0, 633, 73);
    pnlCabecalho->setAutoFillBackground(true);
    QPalette branco = pnlCabecalho->palette();
    branco.setColor(QPalette::Window, Qt::white);
    pnlCabecalho->setPalette(branco);

    imgLogo = new TFigura(QStringLiteral(":/imagens/logo.png"), pnlCabecalho);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(1, 10, 137, 64);
    imgComp = new TFigura(QStringLiteral(":/imagens/conversao.png"), pnlCabecalho);
    imgComp->setObjectName(QStringLiteral("imgComp"));
    imgComp->setGeometry(503, 1, 132, 71);

    Label2 = new QLabel(QStringLiteral("Ferramenta de Conversão de Dados - Farmácia Ostrevo"),
                        pnlCabecalho);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(150, 25, 422, 18);
    Label2->setFont(fontePadrao(15, true));
    QPalette marrom = Label2->palette();
    marrom.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label2->setPalette(marrom);

    edtCaminhoBDOrigem = new QLineEdit(QStringLiteral("pelbrix"), this);
    edtCaminhoBDOrigem->setObjectName(QStringLiteral("edtCaminhoBDOrigem"));
    edtCaminhoBDOrigem->setGeometry(5, 105, 164, 21);
    edtCaminhoBDOrigem->setFont(fontePadrao(11, true));
    edtCaminhoBDOrigem->setReadOnly(true);
    edtCaminhoBDOrigem->setEnabled(false);
    edtCaminhoBDOrigem->setText(scoBdOrigem.settings().database);

    Label1 = new QLabel(QStringLiteral("Caminho do Banco de Dados Quelvar: "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(6, 130, 210, 13);
    Label1->setFont(fontePadrao(11, true));

    edtCaminhoBDDestino = new QLineEdit(this);
    edtCaminhoBDDestino->setObjectName(QStringLiteral("edtCaminhoBDDestino"));
    edtCaminhoBDDestino->setGeometry(5, 148, 516, 21);
    edtCaminhoBDDestino->setEnabled(false);  // filled by "Abrir" only

    btnAbrir = botao(this, "btnAbrir", QStringLiteral("Abrir"),
                     QStringLiteral(":/imagens/abrir.png"), QRect(533, 145, 83, 25));

    gbxTabelasConverter = new QGroupBox(QStringLiteral("Tabelas à converter"), this);
    gbxTabelasConverter->setObjectName(QStringLiteral("gbxTabelasConverter"));
    gbxTabelasConverter->setGeometry(5, 176, 612, 86);
    gbxTabelasConverter->setFont(fontePadrao(11, true));
    chkCLientes = caixa(gbxTabelasConverter, "chkCLientes", QStringLiteral("Clientes"),
                        QRect(10, 21, 97, 17));
    chkFornecedores = caixa(gbxTabelasConverter, "chkFornecedores",
                            QStringLiteral("Fornecedores"), QRect(155, 21, 97, 17));
    chkProdutos = caixa(gbxTabelasConverter, "chkProdutos", QStringLiteral("Produtos"),
                        QRect(320, 21, 97, 17));
    chkGruposProdutos = caixa(gbxTabelasConverter, "chkGruposProdutos",
                              QStringLiteral("Grupos de Produtos"), QRect(10, 52, 147, 17));
    chkClassificacaoFiscal = caixa(gbxTabelasConverter, "chkClassificacaoFiscal",
                                   QStringLiteral("Classificação Fiscal"), QRect(155, 52, 147, 17));

    lblInfo = new TRotuloProgresso(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFont(fontePadrao(11, true));
    lblInfo->move(8, 267);
    lblInfo->setText(QString());

    Barra = new TBarraProgresso(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setGeometry(6, 283, 611, 15);

    btnConverter = botao(this, "btnConverter", QStringLiteral("Converter"),
                         QStringLiteral(":/imagens/converter.png"), QRect(445, 305, 83, 25));
    btnSair = botao(this, "btnSair", QStringLiteral("Sair"), QStringLiteral(":/imagens/sair.png"),
                    QRect(533, 306, 83, 25));
    // Left of "Converter", of the same size and look; neither takes the Tab key, which keeps
    // the form's own order.
    btnVerificar = botao(this, "btnVerificar", QStringLiteral("Verificar"),
                         QStringLiteral(":/imagens/verificar.png"), QRect(357, 305, 83, 25));
    btnVerificar->setFocusPolicy(Qt::ClickFocus);
    btnVerificar->setToolTip(QStringLiteral("Verifica, sem gravar nada, o que impediria a conversão"));
    btnOrigem = new QPushButton(QStringLiteral("…"), this);
    btnOrigem->setObjectName(QStringLiteral("btnOrigem"));
    btnOrigem->setGeometry(172, 105, 24, 21);
    btnOrigem->setFocusPolicy(Qt::ClickFocus);
    btnOrigem->setToolTip(QStringLiteral("Conexão com o banco de origem"));

    connect(btnAbrir, &QPushButton::clicked, this, [this] { executaProtegido([this] { btnAbrirClick(); }); });
    connect(btnConverter, &QPushButton::clicked, this,
            [this] { executaProtegido([this] { btnConverterClick(); }); });
    connect(btnSair, &QPushButton::clicked, this, [this] { executaProtegido([this] { btnSairClick(); }); });
    connect(btnOrigem, &QPushButton::clicked, this, [this] { executaProtegido([this] { btnOrigemClick(); }); });
    connect(btnVerificar, &QPushButton::clicked, this,
            [this] { executaProtegido([this] { btnVerificarClick(); }); });
}

void TFPrincipal::defineOrdemFoco()
{
    // The group box itself takes no focus; its boxes stand in its place in the order.
    const QList<QWidget*> ordem = {chkCLientes,  chkFornecedores, chkProdutos,
                                   chkGruposProdutos, chkClassificacaoFiscal, edtCaminhoBDDestino,
                                   pnlCabecalho, btnAbrir,        btnConverter,
                                   btnSair,      edtCaminhoBDOrigem};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    chkCLientes->setFocus();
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
    dialogo->setDirectory(pasta);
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

void TFPrincipal::btnAbrirClick()
{
    // Always closed first: a cancelled dialog leaves no target open.
    if (ibtTransacaoQuelvar.active())
        ibtTransacaoQuelvar.forceRollback();
    ibdQuelvar.disconnect();

    const QString pasta = pastaInicialAbrir(edtCaminhoBDDestino->text());
    const QString caminho =
        escolheArquivo ? escolheArquivo(this, pasta) : escolheArquivoPorDialogo(this, pasta);
    if (caminho.isEmpty())
        return;
    edtCaminhoBDDestino->setText(caminho);
    verificaConversaoInterrompida(caminho);
    ibdQuelvar.setDatabaseName(caminho);
    ibdQuelvar.connect();
    if (ibdQuelvar.testConnected())
        ibtTransacaoQuelvar.start();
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
    if (ibdQuelvar.testConnected())
        return false;
    Platform::messages().warning(QStringLiteral(
        "Não foi possível se conectar ao Banco de Dados! Verifique sua conexão ou se o arquivo "
        "selecionado é válido! "));
    return true;
}

void TFPrincipal::DesabilitaBotoes()
{
    btnAbrir->setEnabled(false);
    btnConverter->setEnabled(false);
    btnSair->setEnabled(false);
    gbxTabelasConverter->setEnabled(false);
    btnVerificar->setEnabled(false);
    btnOrigem->setEnabled(false);
}

void TFPrincipal::HabilitaBotoes()
{
    btnAbrir->setEnabled(true);
    btnConverter->setEnabled(true);
    btnSair->setEnabled(true);
    gbxTabelasConverter->setEnabled(true);
    btnVerificar->setEnabled(true);
    btnOrigem->setEnabled(true);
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
    if (VerificaConexaoBD())
        return;

    std::unique_ptr<TClassesConversaoController> controlador =
        criaControlador ? criaControlador() : std::make_unique<TClassesConversaoController>();
    ListaParametros MParams;
    pIniciaListaParametros(MParams);
    pCarregaParametros(MParams);
    ResumoConversao resumo;
    resumo.inicia(MParams);
    // A source that refuses the login is asked about now, before anything is copied or written.
    if (controlador->usaPreenchedoresReais() && !resumo.grupos().empty() && !origemAcessivel())
        return;

    // Declared first so that it runs last: the list and the controller are gone by then.
    struct Reabilita {
        TFPrincipal* janela;
        ~Reabilita()
        {
            janela->m_emConversao = false;
            janela->HabilitaBotoes();
        }
    } reabilita{this};
    m_emConversao = true;
    m_fechaAoTerminar = false;
    m_interrompidaPelaTecla = false;
    DesabilitaBotoes();

    resumo.acompanha(*controlador);
    ibdQuelvar.zeraInsercoes();
    MensagensDaExecucao mensagens;
    QElapsedTimer relogio;
    relogio.start();
    // The controller's run inside the safety net: a failed or interrupted run puts the file
    // back as it was before the run.
    TConversaoProtegida protegida(*controlador);
    protegida.FEfetuaConversao(MParams, scoBdOrigem, ibdQuelvar, ibtTransacaoQuelvar, *Barra, *lblInfo);
    const double segundos = relogio.elapsed() / 1000.0;
    if (protegida.desfecho() != TConversaoProtegida::Desfecho::FalhouAntes)
        resumo.leDeVolta(ibdQuelvar, scoBdOrigem, protegida.desfecho() == TConversaoProtegida::Desfecho::Confirmada);
    m_detalhes = detalhesDaExecucao(resumo, protegida, segundos, protegida.copiasRemovidas());
    mensagens.libera(m_detalhes);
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
    return t.join(QLatin1Char('\n'));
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
    OpcoesLote opcoes;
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
            janela->m_emVerificacao = false;
            janela->lblInfo->setText(QString());
            janela->Barra->setPosition(0);
            janela->HabilitaBotoes();
        }
    } reabilita{this};
    m_emVerificacao = true;
    m_fechaAoTerminar = false;
    DesabilitaBotoes();

    // The check copies the file, which no attachment may hold meanwhile; the window's own
    // transaction holds no work.
    const bool conectado = ibdQuelvar.connected();
    if (ibtTransacaoQuelvar.active())
        ibtTransacaoQuelvar.rollback();
    ibdQuelvar.disconnect();
    struct Reconecta {
        TFPrincipal* janela;
        bool conectado;
        ~Reconecta()
        {
            if (!conectado)
                return;
            try {
                janela->ibdQuelvar.connect();
                if (janela->ibdQuelvar.testConnected())
                    janela->ibtTransacaoQuelvar.start();
            } catch (const std::exception& e) {
                Platform::messages().error(mensagemDe(e));
            }
        }
    } reconecta{this, conectado};

    VerificacaoPrevia verificacao(opcoes);
    QtEventPump eventos;
    verificacao.aoProgredir([this, &eventos](const QString& texto, int posicao, int maximo) {
        lblInfo->setText(texto);
        Barra->setMaximum(maximo);
        Barra->setPosition(posicao);
        eventos.processEvents();
    });
    const int saida = verificacao.executar(nullptr);

    // A signal to end the program came during the check: what it found so far is no verdict,
    // and the window closes as soon as the signal's notice is read.
    if (saida == VerificacaoPrevia::kInterrompida)
        return;
    if (!m_fechaAoTerminar) {
        TDialogoVerificacao dialogo(verificacao.achados(), this);
        dialogo.destino = opcoes.destino;
        if (mostraVerificacao)
            mostraVerificacao(dialogo);
        else
            dialogo.exec();
    }
    // A close asked for while the check or its table kept the window busy (also a window
    // destroyed from outside) is served now.
    fechaSePedido();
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

bool TFPrincipal::perguntaInterromper()
{
    // Asked once at a time; the run waits on the question, between two rows.
    if (m_perguntando || Interrupcao::pedida())
        return false;
    m_perguntando = true;
    const bool sim = Platform::messages().question(textoPerguntaInterromper());
    m_perguntando = false;
    if (sim && m_emConversao)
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
    if (event->key() == Qt::Key_Escape && m_emConversao) {
        // Esc stops the run only: the window stays for another one.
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
    if (m_emConversao) {
        event->ignore();
        if (m_perguntando || Interrupcao::pedida())
            m_fechaAoTerminar = true;
        else if (perguntaInterromper())
            m_fechaAoTerminar = true;
        return;
    }
    // The check cannot stop halfway; the window closes when it ends.
    if (m_emVerificacao) {
        event->ignore();
        m_fechaAoTerminar = true;
        return;
    }
    encerraTransacao();
    event->accept();
}
