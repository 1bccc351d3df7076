#pragma once
#include "app/gui/TDialogoResumo.h"
#include "db/SourceConnection.h"
#include "db/TargetDatabase.h"
#include "db/TargetTransaction.h"
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

class QAbstractNativeEventFilter;
class QCheckBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ListaParametros;
class MapaReferencias;
class TBarraProgresso;
class TClassesConversaoController;
class TConversaoProtegida;
class TDialogoConfirmacao;
class TDialogoOrigem;
class TDialogoVerificacao;
class ResumoConversao;
class TFigura;
class TRotuloProgresso;

// The program's only window: choose the target file, tick the groups, run the conversion.
class TFPrincipal : public QWidget {
    Q_OBJECT
public:
    explicit TFPrincipal(QWidget* parent = nullptr);
    ~TFPrincipal() override;

    // The connections and the transaction live as long as the window.
    TargetDatabase ibdQuelvar;
    TargetTransaction ibtTransacaoQuelvar{&ibdQuelvar};
    SourceConnection scoBdOrigem;

    QFrame* pnlCabecalho;
    TFigura* imgLogo;
    TFigura* imgComp;
    QLabel* Label2;
    QLineEdit* edtCaminhoBDOrigem;
    QLabel* Label1;
    QLineEdit* edtCaminhoBDDestino;
    QPushButton* btnAbrir;
    QGroupBox* gbxTabelasConverter;
    QCheckBox* chkCLientes;
    QCheckBox* chkFornecedores;
    QCheckBox* chkProdutos;
    QCheckBox* chkGruposProdutos;
    QCheckBox* chkClassificacaoFiscal;
    TRotuloProgresso* lblInfo;
    TBarraProgresso* Barra;
    QPushButton* btnConverter;
    QPushButton* btnSair;
    // Beyond the form: the source connection's dialog and the check before a run.
    QPushButton* btnOrigem;
    QPushButton* btnVerificar;
    QLabel* lblOrigem;  // names the source field
    QLabel* lblEtapa;   // during a run: which group of how many
    QPushButton* btnAbrirMapa;  // a map of reference choices for "Converter", without a check

    // Handlers of the three buttons; errors they raise reach the operator as error boxes
    // through the buttons' click connections.
    void btnAbrirClick();
    void btnConverterClick();
    void btnSairClick();
    void btnOrigemClick();
    void btnVerificarClick();
    void btnAbrirMapaClick();

    bool VerificaCaminhoBDVazio();  // true: the path is empty (warning shown)
    bool VerificaConexaoBD();       // true: the target connection is not usable (warning shown)
    void DesabilitaBotoes();
    void HabilitaBotoes();
    void pIniciaListaParametros(ListaParametros& lista);
    void pCarregaParametros(ListaParametros& lista);

    // What the window is busy with: one thing at a time.
    enum class Ocupacao { Livre, Convertendo, Verificando };
    Ocupacao ocupacao() const { return m_ocupacao; }
    bool emConversao() const { return m_ocupacao == Ocupacao::Convertendo; }
    bool emVerificacao() const { return m_ocupacao == Ocupacao::Verificando; }

    // The label during "Verificar": the trial's walk reads "Verificando …", not "Convertendo …".
    static QString rotuloDaVerificacao(const QString& texto);
    // The warning of "Converter" with no group ticked.
    static const QString& textoNenhumGrupo();
    // Opens the given file as if it had been chosen with "Abrir" (the command line's file).
    void abreArquivo(const QString& caminho);
    // At start-up: the remembered choices, then the `.FB` named by the program's arguments
    // (the first one that is no option), opened as "Abrir" opens it; its errors are shown.
    void iniciaCom(const QStringList& argumentos);
    // The target path and the ticked groups of the last start (never a password).
    void lembraEscolhas() const;
    void recuperaEscolhas();

    // The source connection's dialog, pre-filled with the settings in use; `motivo` is the
    // server's refusal, if any. True when the operator confirmed it: the settings are then in
    // use and remembered (all but the password).
    bool pedeOrigem(const QString& motivo);
    // The detailed text of the last run's final box: what the run did, group by group.
    const QString& detalhesUltimaExecucao() const { return m_detalhes; }
    // The last run's account as the summary view shows it.
    const TDialogoResumo::Dados& resumoUltimaExecucao() const { return m_resumo; }
    // The summary view of the last run, over the given window ("Ver resumo…" of the closing box).
    void abreResumo(QWidget* pai);
    static QString detalhesDaExecucao(const ResumoConversao& resumo, const TConversaoProtegida& protegida,
                                      double segundos, const QStringList& copiasRemovidas);
    static const QString& textoPerguntaInterromper();
    static const QString& textoPerguntaInterromperVerificacao();

    // Chooses the target file, starting in the given folder; empty when cancelled. The file
    // dialog unless replaced (tests answer without a modal dialog).
    std::function<QString(QWidget* pai, const QString& pasta)> escolheArquivo;
    // Creates the controller of a run; the real one unless replaced.
    std::function<std::unique_ptr<TClassesConversaoController>()> criaControlador;
    // Runs the source connection's dialog (its exec() unless replaced: tests fill its fields).
    std::function<int(TDialogoOrigem&)> executaDialogoOrigem;
    // Shows the check's findings (exec() unless replaced).
    std::function<void(TDialogoVerificacao&)> mostraVerificacao;
    // Asks before every run (its exec() unless replaced: tests answer for the operator).
    std::function<int(TDialogoConfirmacao&)> confirmaConversao;
    // Chooses a map file to read (salvar false) or write; the file dialog unless replaced. The
    // check's dialog takes it too.
    std::function<QString(QWidget* pai, bool salvar)> escolheMapa;
    // The reference choices "Converter" takes: the check's page of them, or a map opened with
    // "Abrir mapa…"; none until then (the run creates every reference it does not find).
    std::shared_ptr<MapaReferencias> mapaReferencias;
    // Shows the run's summary view (exec() unless replaced).
    std::function<void(TDialogoResumo&)> mostraResumo;

    static std::unique_ptr<QFileDialog> criaDialogoAbrir(QWidget* pai, const QString& pasta);
    static QString escolheArquivoPorDialogo(QWidget* pai, const QString& pasta);
    // Where "Abrir" starts, given the path in the field: the program's folder or that path's.
    static QString pastaInicialAbrir(const QString& caminhoEscolhido);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* event) override;

private:
    void criaControles();
    // Rows and columns in the form's reading order: the window grows and shrinks with them.
    void montaLayout();
    void defineOrdemFoco();
    // The program's default error display for what a handler raises.
    void executaProtegido(const std::function<void()>& acao);
    static QString mensagemDe(const std::exception& e);
    void encerraTransacao();
    // A marker beside the chosen file tells that a run of it did not end: asks whether to put
    // the copy back.
    void verificaConversaoInterrompida(const QString& caminho);

    // Connects to the source, asking for its settings while it refuses or cannot be reached;
    // false when the operator gave up.
    bool origemAcessivel();
    // Shows what the run will empty and copy, and asks; true: go on. The file is attached only
    // to count its rows, and let go before the question.
    bool confirmaExecucao(const QStringList& chaves);
    // During a run: asks whether to stop it; yes requests the interruption.
    bool perguntaInterromper();
    // A close that had to wait for the end of a run or a check.
    void fechaSePedido();
    // The window ends without the operator's "Sair": its native window destroyed from outside,
    // or the session ending. A run or a check in progress stops at once, as after a "Sim" to
    // the close box's question (the target is put back); the dialogs up are closed, the
    // closing message goes to standard error, and the program ends.
    void janelaDestruida();
    // Closes the dialogs and boxes up over the window (each as its Esc would).
    void fechaDialogos();

    Ocupacao m_ocupacao = Ocupacao::Livre;
    bool m_perguntando = false;
    bool m_fechaAoTerminar = false;
    bool m_interrompidaPelaTecla = false;
    bool m_janelaDestruida = false;
    bool m_destruindo = false;  // the window's own end: its native window goes with it
    std::unique_ptr<QAbstractNativeEventFilter> m_destruicaoNativa;
    QString m_detalhes;
    TDialogoResumo::Dados m_resumo;
};
