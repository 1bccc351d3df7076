// What the operator can do from the window beyond the form, on real engines: give the source's
// login, stop a run, read its summary, and run the check.
#include "app/salvaguarda/CopiaDestino.h"
#include "CopiasDeTeste.h"
#include "AmbienteQt.h"
#include "ApoioJanela.h"
#include "Recorders.h"
#include "SourceFixture.h"
#include "TargetFixture.h"
#include "app/UClassesConversaoController.h"
#include "app/verificacao/VerificacaoPrevia.h"
#include "app/gui/PlataformaQt.h"
#include "app/gui/TBarraProgresso.h"
#include "app/gui/TDialogoConfirmacao.h"
#include "app/gui/TDialogoOrigem.h"
#include "app/gui/TDialogoVerificacao.h"
#include "app/gui/TRotuloProgresso.h"
#include "app/gui/UPrincipal.h"
#include "platform/Interrupcao.h"
#include "app/verificacao/MapaReferencias.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QDialogButtonBox>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <map>

namespace {
const QString kSucesso = QStringLiteral("Conversão concluída com sucesso!");
// A stop the operator asked for reads as a stop, not as an error.
const QString kInterrompida = QStringLiteral("Conversão interrompida pelo usuário.");
const QStringList kTabelas = {"CLIENTE", "CIDADES", "FORNECE", "GRUPROD", "CLASFISC", "PRODUTO", "COMPPROD", "CADFABR"};

QString primeiraLinha(const QString& t) { return t.section(QChar(13), 0, 0); }

// The recorded boxes, and the operator's answer to every question.
class Mensagens : public RecordingMessages {
public:
    QStringList perguntas;
    bool resposta = false;
    bool question(const QString& t) override
    {
        perguntas.append(t);
        return resposta;
    }
};

// One pass of the window's events per row, as QtEventPump without its pause; at the row whose
// label starts with `quando`, something of the test's own happens first (once).
class EventosDaLinha : public EventPump {
public:
    EventosDaLinha(const TFPrincipal& janela, QString quando, std::function<void()> acao)
        : m_janela(janela), m_quando(std::move(quando)), m_acao(std::move(acao))
    {
        Platform::setEvents(this);
    }
    ~EventosDaLinha() override { Platform::setEvents(nullptr); }
    void processEvents() override
    {
        if (m_acao && m_janela.lblInfo->text().startsWith(m_quando)) {
            const auto acao = std::move(m_acao);
            m_acao = nullptr;
            acao();
        }
        QCoreApplication::processEvents();
    }

private:
    const TFPrincipal& m_janela;
    QString m_quando;
    std::function<void()> m_acao;
};

QByteArray md5(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
}

// Sample rows of every group on the source, and rows of earlier data on the target.
class Operador : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.exec(QStringLiteral("INSERT INTO TBGRUPO (CONTROLE, GRUPO) VALUES (1, 'Genéricos'), (2, 'Perfumaria')"));
        s.exec(QStringLiteral("INSERT INTO TB_CODIGO_NCM (CONTROLE, NCM) VALUES (1, '3004.90.69'), (2, '33049910')"));
        s.exec(QStringLiteral("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA, CIDADE, ESTADO) VALUES "
                              "(1, 'Distribuidora', 'Betim', 'MG')"));
        s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO) VALUES "
                              "('1', 'Ana', 'Juiz de Fora', 'MG'), ('2', 'José', 'juiz de fora', 'mg'), "
                              "('3', 'Inês', 'Betim', 'MG')"));
        s.exec(QStringLiteral("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, GRUPO, FABRICANTE, PRECOVENDA, CODNCM) VALUES "
                              "(1, 'Dipirona', '1', 'EMS', '12,50', '3004.90.69'), "
                              "(2, 'Shampoo', '2', 'Natulab', '8.90', '99999999')"));
        t.exec(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE, NOME) VALUES ('00000099', 'ANTERIOR')"));
        t.exec(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00077', 'ANTIGA', 'SP')"));
        t.exec(QStringLiteral("INSERT INTO GRUPROD (CODGRUPO, DESCRICAO) VALUES ('077', 'ANTIGO')"));
        t.tr.commit();
        t.db.disconnect();  // the window attaches by itself
        janela.scoBdOrigem.settings() = s.settings();
        janela.escolheArquivo = [this](QWidget*, const QString&) { return t.path(); };
        janela.confirmaConversao = [](TDialogoConfirmacao&) { return int(QDialog::Accepted); };
    }
    void TearDown() override
    {
        Interrupcao::processaEventosAoEsperar(false);
        Interrupcao::limpa();
    }
    void marcaTodos()
    {
        for (QCheckBox* c : {janela.chkCLientes, janela.chkFornecedores, janela.chkProdutos, janela.chkGruposProdutos,
                             janela.chkClassificacaoFiscal})
            c->setChecked(true);
    }
    // Every row of the eight tables a run writes, read while the window holds no attachment.
    std::map<QString, std::vector<QStringList>> conteudo()
    {
        const bool conectada = janela.ibdQuelvar.connected();
        if (janela.ibtTransacaoQuelvar.active())
            janela.ibtTransacaoQuelvar.rollback();
        janela.ibdQuelvar.disconnect();
        t.db.connect();
        std::map<QString, std::vector<QStringList>> r;
        for (const QString& tabela : kTabelas)
            r[tabela] = t.rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabela));
        t.db.disconnect();
        if (conectada) {
            janela.ibdQuelvar.connect();
            janela.ibtTransacaoQuelvar.start();
        }
        return r;
    }
    Mensagens mensagens;  // lives longer than the window
    SourceFixture s;
    TargetFixture t;
    TFPrincipal janela;
};
}  // namespace

// A source whose user has a password: the first "Converter" meets the refusal, the dialog asks,
// and the run goes on with what was entered. The settings store keeps all but the password.
TEST_F(Operador, PasswordProtectedSourceIsConvertedAfterTheLoginDialogAndThePasswordIsNeverStored)
{
    const QString usuario = QStringLiteral("op_") + s.database().right(12);
    const QString senha = QStringLiteral("S3nha-secreta!");
    s.exec(QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(usuario, senha));
    s.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'localhost'").arg(s.database(), usuario));
    struct RemoveUsuario {
        SourceFixture& s;
        QString u;
        ~RemoveUsuario() { s.exec(QStringLiteral("DROP USER '%1'@'localhost'").arg(u)); }
    } remove{s, usuario};
    SourceSettings semSenha = s.settings();
    semSenha.user = usuario;
    janela.scoBdOrigem.settings() = semSenha;

    QStringList motivos;
    std::vector<SourceSettings> preenchidos;
    QStringList motivosNoDialogo;
    janela.executaDialogoOrigem = [&](TDialogoOrigem& d) {
        motivos.append(d.lblMotivo->text());
        preenchidos.push_back(d.configuracao());
        EXPECT_EQ(d.edtSenha->echoMode(), QLineEdit::Password);
        // "Conectar" tries the login: a wrong password keeps the dialog open with the reason.
        d.edtSenha->setText(QStringLiteral("errada"));
        d.botoes->button(QDialogButtonBox::Ok)->click();
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        motivosNoDialogo.append(d.lblMotivo->text());
        d.edtSenha->setText(senha);
        d.botoes->button(QDialogButtonBox::Ok)->click();
        return d.result();
    };
    janela.btnAbrir->click();
    marcaTodos();
    janela.btnConverter->click();

    ASSERT_EQ(motivos.size(), 1);
    const QString recusa = QStringLiteral("Banco de origem: o servidor recusou o usuário ou a senha. Access denied");
    EXPECT_TRUE(motivos[0].startsWith(recusa)) << motivos[0].toStdString();
    ASSERT_EQ(motivosNoDialogo.size(), 1);
    EXPECT_TRUE(motivosNoDialogo[0].startsWith(recusa)) << motivosNoDialogo[0].toStdString();
    EXPECT_EQ(preenchidos[0].user, usuario);
    EXPECT_EQ(preenchidos[0].database, s.database());
    EXPECT_EQ(preenchidos[0].socket, s.settings().socket);
    ASSERT_EQ(mensagens.list.size(), 1u) << mensagens.list[0].text.toStdString();
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso) << mensagens.list[0].text.toStdString();
    EXPECT_EQ(janela.edtCaminhoBDOrigem->text(), s.database());
    const auto depois = conteudo();
    EXPECT_EQ(depois.at(QStringLiteral("CLIENTE")).size(), 3u);
    EXPECT_EQ(depois.at(QStringLiteral("PRODUTO")).size(), 2u);

    // What a new start reads back: all but the password, which is nowhere in the file.
    QSettings guardadas(QStringLiteral("Ostrevo"), QStringLiteral("FarmaciaOstrevo"));
    guardadas.sync();
    QFile arquivo(guardadas.fileName());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << guardadas.fileName().toStdString();
    const QByteArray bytes = arquivo.readAll();
    EXPECT_FALSE(bytes.contains(senha.toUtf8())) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(usuario.toUtf8())) << bytes.toStdString();
    const SourceSettings lidas = TDialogoOrigem::carrega();
    EXPECT_EQ(lidas.user, usuario);
    EXPECT_EQ(lidas.database, s.database());
    EXPECT_EQ(lidas.socket, s.settings().socket);
    EXPECT_TRUE(lidas.password.isEmpty());
    // The password the runner takes from the environment, the window takes too.
    qputenv("OSTREVO_SENHA_ORIGEM", senha.toUtf8());
    {
        TFPrincipal outra;
        EXPECT_EQ(outra.scoBdOrigem.settings().password, senha);
        EXPECT_EQ(outra.edtCaminhoBDOrigem->text(), s.database());
        EXPECT_NO_THROW(outra.scoBdOrigem.connect());
    }
    qunsetenv("OSTREVO_SENHA_ORIGEM");
    QFile::remove(guardadas.fileName());
}

// "Verificar" on a source that refuses the login: the same dialog, with the server's reason;
// cancelled, no check runs.
TEST_F(Operador, VerificarOnARefusedSourceNamesTheReasonAndChecksNothingWhenCancelled)
{
    SourceSettings errada = s.settings();
    errada.user = QStringLiteral("ninguem_ostrevo");
    errada.password = QStringLiteral("errada");
    janela.scoBdOrigem.settings() = errada;
    QStringList motivos;
    janela.executaDialogoOrigem = [&](TDialogoOrigem& d) {
        motivos.append(d.lblMotivo->text());
        return int(QDialog::Rejected);
    };
    bool mostrou = false;
    janela.mostraVerificacao = [&](TDialogoVerificacao&) { mostrou = true; };
    janela.btnAbrir->click();
    janela.btnVerificar->click();
    ASSERT_EQ(motivos.size(), 1);
    EXPECT_TRUE(motivos[0].startsWith(QStringLiteral("Banco de origem: o servidor recusou o usuário ou a senha. ")))
        << motivos[0].toStdString();
    EXPECT_FALSE(mostrou);
    EXPECT_TRUE(mensagens.list.empty());
    EXPECT_TRUE(janela.btnVerificar->isEnabled());
    QFile::remove(QSettings(QStringLiteral("Ostrevo"), QStringLiteral("FarmaciaOstrevo")).fileName());
}

// Cancelling the dialog starts nothing; the small button beside the source opens it at will.
TEST_F(Operador, CancelledLoginStartsNoRunAndTheSourceButtonOpensTheSameDialog)
{
    SourceSettings errada = s.settings();
    errada.database = QStringLiteral("nao_existe_ostrevo");
    janela.scoBdOrigem.settings() = errada;
    int vezes = 0;
    janela.executaDialogoOrigem = [&](TDialogoOrigem&) {
        ++vezes;
        return int(QDialog::Rejected);
    };
    janela.btnAbrir->click();
    janela.chkCLientes->setChecked(true);
    janela.btnConverter->click();
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(mensagens.list.empty());
    EXPECT_TRUE(QDir(QFileInfo(t.path()).absolutePath()).entryList({QStringLiteral("*.copia-*")}).isEmpty());

    janela.executaDialogoOrigem = [&](TDialogoOrigem& d) {
        EXPECT_EQ(d.edtBanco->text(), QStringLiteral("nao_existe_ostrevo"));
        d.edtBanco->setText(s.database());
        return int(QDialog::Accepted);
    };
    janela.btnOrigem->click();
    EXPECT_EQ(janela.edtCaminhoBDOrigem->text(), s.database());
    EXPECT_EQ(janela.scoBdOrigem.settings().database, s.database());
    QFile::remove(QSettings(QStringLiteral("Ostrevo"), QStringLiteral("FarmaciaOstrevo")).fileName());
}

// The close box in the middle of the products asks; yes stops the run at the next row, puts
// every table back as it was and closes the window after the message; no lets the run finish.
TEST_F(Operador, CloseBoxMidRunAnsweredYesRestoresTheTargetExactlyAndNoLetsTheRunFinish)
{
    for (const bool sim : {true, false}) {
        SCOPED_TRACE(sim ? "yes" : "no");
        TargetFixture alvo;
        alvo.exec(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE, NOME) VALUES ('00000099', 'ANTERIOR')"));
        alvo.exec(QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00077', 'ANTIGO')"));
        alvo.tr.commit();
        alvo.db.disconnect();
        TFPrincipal j;
        j.scoBdOrigem.settings() = s.settings();
        j.escolheArquivo = [&](QWidget*, const QString&) { return alvo.path(); };
        j.confirmaConversao = [](TDialogoConfirmacao&) { return int(QDialog::Accepted); };
        j.show();
        j.btnAbrir->click();
        for (QCheckBox* c : {j.chkCLientes, j.chkFornecedores, j.chkProdutos, j.chkGruposProdutos, j.chkClassificacaoFiscal})
            c->setChecked(true);
        // The idle window holds no attachment: the file can be read beside it.
        EXPECT_FALSE(j.ibdQuelvar.connected());
        alvo.db.connect();
        std::map<QString, std::vector<QStringList>> antes;
        for (const QString& tabela : kTabelas)
            antes[tabela] = alvo.rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabela));
        alvo.db.disconnect();

        mensagens.list.clear();
        mensagens.perguntas.clear();
        mensagens.resposta = sim;
        bool habilitadosNaPergunta = true;
        {
            EventosDaLinha eventos(j, QStringLiteral("Convertendo Produtos - Registro 1"), [&] {
                habilitadosNaPergunta = j.btnConverter->isEnabled() || j.btnVerificar->isEnabled();
                QCoreApplication::postEvent(&j, new QCloseEvent);
            });
            j.btnConverter->click();
        }

        ASSERT_EQ(mensagens.perguntas.size(), 1);
        EXPECT_EQ(mensagens.perguntas[0], QStringLiteral("Interromper a conversão? O destino será restaurado como estava antes."));
        EXPECT_FALSE(habilitadosNaPergunta);
        ASSERT_EQ(mensagens.list.size(), 1u);
        QCoreApplication::processEvents();
        if (sim) {
            EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kInterrompida);
            EXPECT_FALSE(j.isVisible()) << "the close asked for is served once the run is over";
        } else {
            EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso) << mensagens.list[0].text.toStdString();
            EXPECT_TRUE(j.isVisible());
        }
        if (j.ibtTransacaoQuelvar.active())
            j.ibtTransacaoQuelvar.rollback();
        j.ibdQuelvar.disconnect();
        alvo.db.connect();
        for (const QString& tabela : kTabelas) {
            const auto linhas = alvo.rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(tabela));
            if (sim) {
                EXPECT_EQ(linhas, antes[tabela]) << tabela.toStdString();
            } else if (tabela == QLatin1String("CLIENTE") || tabela == QLatin1String("PRODUTO")) {
                EXPECT_NE(linhas, antes[tabela]) << tabela.toStdString();
            }
        }
        EXPECT_EQ(alvo.count(QStringLiteral("PRODUTO")), sim ? 0 : 2);
        alvo.db.disconnect();
        EXPECT_FALSE(Interrupcao::pedida());
    }
}

// Esc asks the same; a yes stops the run but keeps the window for another one.
TEST_F(Operador, EscMidRunAnsweredYesStopsTheRunAndKeepsTheWindow)
{
    janela.show();
    janela.btnAbrir->click();
    marcaTodos();
    mensagens.resposta = true;
    {
        EventosDaLinha eventos(janela, QStringLiteral("Convertendo Clientes - Registro 2"), [&] {
            QCoreApplication::postEvent(&janela, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        janela.btnConverter->click();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(mensagens.perguntas.size(), 1);
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kInterrompida);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(janela.btnConverter->isEnabled());
    EXPECT_EQ(conteudo().at(QStringLiteral("CLIENTE")).size(), 1u) << "the earlier customer is back";
}

// Esc during "Verificar" asks too, in the check's words; a yes stops the check with no verdict
// (no findings table) and the window stays, ready for another one.
TEST_F(Operador, EscDuringTheCheckAskedYesStopsItWithNoVerdictAndKeepsTheWindow)
{
    janela.show();
    janela.btnAbrir->click();
    marcaTodos();
    mensagens.resposta = true;
    bool mostrou = false;
    janela.mostraVerificacao = [&](TDialogoVerificacao&) { mostrou = true; };
    // Pressed at the check's first pass of the window's events.
    QTimer::singleShot(0, &janela, [&] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&janela, &esc);
    });
    janela.btnVerificar->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(mensagens.perguntas.size(), 1);
    EXPECT_EQ(mensagens.perguntas[0], QStringLiteral("Interromper a verificação? Nada foi gravado no destino."));
    EXPECT_FALSE(mostrou) << "what a stopped check found is no verdict";
    EXPECT_TRUE(mensagens.list.empty());
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(janela.emVerificacao());
    EXPECT_TRUE(janela.btnVerificar->isEnabled());
    EXPECT_FALSE(Interrupcao::pedida()) << "the request would close the window afterwards";
}

// A source table another program keeps locked: the run waits for the server's answer to the
// products' statements. The window still answers meanwhile, as the program sets it up; its
// close box asks, and a yes ends the wait within seconds and restores the target.
TEST_F(Operador, CloseBoxWhileTheSourceServerKeepsTheRunWaitingIsServedAndRestoresTheTarget)
{
    Interrupcao::instala();
    Interrupcao::processaEventosAoEsperar(true);
    janela.scoBdOrigem.settings().connectTimeout = 20;
    janela.show();
    janela.btnAbrir->click();
    marcaTodos();
    const auto antes = conteudo();
    mensagens.resposta = true;
    QElapsedTimer desdeOBloqueio;
    {
        EventosDaLinha eventos(janela, QStringLiteral("Convertendo Clientes - Registro 2"), [&] {
            s.exec(QStringLiteral("LOCK TABLES TBESTOQUE WRITE"));
            desdeOBloqueio.start();
            QTimer::singleShot(1500, &janela, [&] { janela.close(); });
        });
        janela.btnConverter->click();
    }
    const qint64 ms = desdeOBloqueio.isValid() ? desdeOBloqueio.elapsed() : -1;
    s.exec(QStringLiteral("UNLOCK TABLES"));
    QCoreApplication::processEvents();
    ASSERT_GE(ms, 0);
    EXPECT_LT(ms, 10000) << "the window was deaf while the server kept the run waiting";
    ASSERT_EQ(mensagens.perguntas.size(), 1);
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kInterrompida) << mensagens.list[0].text.toStdString();
    EXPECT_FALSE(janela.isVisible()) << "the close asked for is served once the run is over";
    EXPECT_EQ(conteudo(), antes);
}

// The final box of a committed run: the controller's text first, the runner's summary as its
// details, read off the real box.
TEST_F(Operador, DetailedTextOfACommittedRunHoldsEachGroupsCounts)
{
    TMensagensQt caixas;
    Platform::setMessages(&caixas);
    struct Caixa {
        QString texto, detalhes;
    };
    std::vector<Caixa> vistas;
    QTimer fecha;
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            vistas.push_back({box->text(), box->detailedText()});
            box->accept();
        }
    });
    fecha.start(10);
    janela.btnAbrir->click();
    marcaTodos();
    janela.btnConverter->click();
    fecha.stop();
    Platform::setMessages(&mensagens);

    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].texto.section(QLatin1Char('\n'), 0, 0), kSucesso);
    const QString& d = vistas[0].detalhes;
    SCOPED_TRACE(d.toStdString());
    EXPECT_EQ(d, janela.detalhesUltimaExecucao());
    struct Esperado {
        const char* grupo;
        const char* origem;
        int linhas;
        const char* destino;
    } esperados[] = {
        {"CLIENTES", "TBCLIENTES", 3, "CLIENTE 3"},
        {"FORNECEDORES", "TBFORNECEDOR", 1, "FORNECE 1"},
        {"GRUPOSPRODUTOS", "TBGRUPO", 2, "GRUPROD 2"},
        {"CLASSIFICACAOFISCAL", "TB_CODIGO_NCM", 2, "CLASFISC "},
        {"PRODUTOS", "TBESTOQUE", 2, "PRODUTO 2, COMPPROD 2"},
    };
    for (const Esperado& e : esperados) {
        const QRegularExpression linha(QStringLiteral("^%1 +%2 +%3  %4.*$")
                                           .arg(QLatin1String(e.grupo), QLatin1String(e.origem))
                                           .arg(e.linhas)
                                           .arg(QRegularExpression::escape(QLatin1String(e.destino))),
                                       QRegularExpression::MultilineOption);
        EXPECT_TRUE(linha.match(d).hasMatch()) << e.grupo;
    }
    EXPECT_FALSE(d.contains(QStringLiteral("FALHOU")));
    EXPECT_TRUE(d.contains(QStringLiteral("referências criadas nesta execução: cidades 2, fabricantes 2, "
                                          "classificações fiscais 1")));
    EXPECT_TRUE(d.contains(QStringLiteral("tempo da conversão: ")));
    EXPECT_TRUE(d.contains(QStringLiteral("cópia do destino: ") + t.path() + QStringLiteral(".copia-")));
    EXPECT_TRUE(d.contains(QStringLiteral("destino restaurado: não")));
}

// Copies do not pile up: after a committed run the window's details name the copies removed
// (all but the two most recent); a failed run removes none.
TEST_F(Operador, CopiesBeyondTheTwoNewestAreRemovedAfterACommittedRunAndNoneAfterAFailedOne)
{
    // Three earlier copies the net took (each with its record), and a file that only looks
    // like one: no record names the target in it, so it is never counted nor removed.
    QStringList antigas;
    for (int i = 0; i < 3; ++i)
        antigas << copias_de_teste::copia(t.path());
    const QString parecida = t.path() + QStringLiteral(".copia-20200101-000000");
    ASSERT_TRUE(QFile::copy(t.path(), parecida));
    const auto copias = [&] {
        QStringList r;
        for (const auto& c : CopiaDestino::copias(t.path(), QString()))
            r << QFileInfo(c.caminho).fileName();
        return r;
    };
    s.exec(QStringLiteral("UPDATE TBESTOQUE SET PRECOVENDA = '8,90abc' WHERE CONTROLE = 2"));
    janela.btnAbrir->click();
    marcaTodos();
    janela.btnConverter->click();
    EXPECT_EQ(copias().size(), 4) << copias().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(janela.detalhesUltimaExecucao().contains(QStringLiteral("cópias antigas removidas: nenhuma")));

    s.exec(QStringLiteral("UPDATE TBESTOQUE SET PRECOVENDA = '8,90' WHERE CONTROLE = 2"));
    janela.btnConverter->click();
    const QString d = janela.detalhesUltimaExecucao();
    SCOPED_TRACE(d.toStdString());
    // The failed run's copy and the committed run's stay, and the first copy of the file; the
    // two others go.
    EXPECT_TRUE(d.contains(QStringLiteral("cópias antigas removidas: ") + antigas.mid(1).join(QStringLiteral(", "))));
    const QStringList ficaram = copias();
    ASSERT_EQ(ficaram.size(), 3) << ficaram.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ficaram.first(), QFileInfo(antigas.first()).fileName());
    for (const QString& c : antigas.mid(1)) {
        EXPECT_FALSE(QFileInfo::exists(c)) << c.toStdString();
        EXPECT_FALSE(QFileInfo::exists(CopiaDestino::caminhoRegistro(c))) << c.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(parecida)) << "a file the net did not write was removed";
}

// "Verificar" on a source with three rows bad in three ways: the table lists all three, sorts,
// saves the runner's CSV, and the target file stays byte for byte as it was.
TEST_F(Operador, VerificarListsEveryBadRowAndLeavesTheTargetUnchanged)
{
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME) VALUES ('123456789', 'Código longo')"));
    s.exec(QStringLiteral("UPDATE TBESTOQUE SET CUSTOMEDIO = '1.5e-310' WHERE CONTROLE = 1"));
    s.exec(QStringLiteral("UPDATE TBESTOQUE SET PRECOVENDA = '12,50abc' WHERE CONTROLE = 2"));
    janela.show();
    janela.btnAbrir->click();
    marcaTodos();
    // Every attachment moves counters in the file's header; "Abrir" let go of the file, so
    // what the check does is all that could change it.
    EXPECT_FALSE(janela.ibdQuelvar.connected());
    const QByteArray antes = md5(t.path());
    ASSERT_FALSE(antes.isEmpty());

    QStringList rotulos;
    bool algumHabilitado = false;
    QTimer espia;
    QObject::connect(&espia, &QTimer::timeout, [&] {
        if (!janela.emVerificacao())
            return;
        if (!janela.lblInfo->text().isEmpty() && !rotulos.contains(janela.lblInfo->text()))
            rotulos.append(janela.lblInfo->text());
        algumHabilitado = algumHabilitado || janela.btnVerificar->isEnabled() || janela.btnConverter->isEnabled() ||
                          janela.btnAbrir->isEnabled() || janela.btnSair->isEnabled();
    });
    espia.start(0);
    std::vector<std::vector<QString>> linhas;
    QString resultado;
    QByteArray csv, csvEsperado;
    janela.mostraVerificacao = [&](TDialogoVerificacao& d) {
        espia.stop();
        resultado = d.lblResultado->text();
        QStringList cabecalho;
        for (int c = 0; c < d.tblAchados->columnCount(); ++c)
            cabecalho.append(d.tblAchados->horizontalHeaderItem(c)->text());
        EXPECT_EQ(cabecalho, QStringList({"nível", "tabela", "CONTROLE", "campo", "valor", "problema"}));
        EXPECT_TRUE(d.tblAchados->isSortingEnabled());
        d.tblAchados->sortByColumn(2, Qt::DescendingOrder);
        for (int r = 0; r < d.tblAchados->rowCount(); ++r) {
            std::vector<QString> l;
            for (int c = 0; c < 6; ++c)
                l.push_back(d.tblAchados->item(r, c)->text());
            linhas.push_back(l);
        }
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("achados.csv"));
        d.escolheArquivo = [&](QWidget*) { return arquivo; };
        d.btnSalvar->click();
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        csv = f.readAll();
    };
    janela.btnVerificar->click();
    SCOPED_TRACE(resultado.toStdString());

    EXPECT_TRUE(resultado.startsWith(QStringLiteral("A conversão falharia")));
    struct Esperado {
        const char* tabela;
        const char* controle;
        const char* problema;
    } esperados[] = {
        {"TBCLIENTES", "123456789", "Código do cliente '123456789' tem mais de 8 caracteres"},
        {"TBESTOQUE", "1", "campo compprod.precomedio"},
        {"TBESTOQUE", "2", "'12,50abc' não é um valor numérico válido"},
    };
    for (const Esperado& e : esperados) {
        const auto n = std::count_if(linhas.begin(), linhas.end(), [&](const std::vector<QString>& l) {
            return l[0] == QLatin1String("erro") && l[1] == QLatin1String(e.tabela) &&
                   l[2] == QLatin1String(e.controle) && l[5].contains(QString::fromUtf8(e.problema));
        });
        EXPECT_EQ(n, 1) << e.tabela << " CONTROLE " << e.controle;
    }
    ASSERT_FALSE(linhas.empty());
    for (size_t i = 1; i < linhas.size(); ++i)
        EXPECT_GE(linhas[i - 1][2], linhas[i][2]) << "sorted by CONTROLE, descending";
    EXPECT_TRUE(csv.startsWith(QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("nível,lado,tabela,CONTROLE,campo,valor,problema\r\n").toUtf8()));
    EXPECT_EQ(csv.count("\r\n"), static_cast<qsizetype>(linhas.size() + 1));
    EXPECT_TRUE(csv.contains("123456789"));
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_TRUE(mensagens.list[0].text.startsWith(QStringLiteral("Relatório gravado em ")));

    EXPECT_TRUE(rotulos.contains(QStringLiteral("Verificando a origem..."))) << rotulos.join(QLatin1Char('|')).toStdString();
    // The trial walks the groups as a run would; the label never says it converts.
    EXPECT_FALSE(std::any_of(rotulos.begin(), rotulos.end(),
                             [](const QString& r) { return r.startsWith(QStringLiteral("Convertendo")); }))
        << rotulos.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(algumHabilitado);
    EXPECT_TRUE(janela.btnVerificar->isEnabled());
    EXPECT_TRUE(janela.lblInfo->text().isEmpty());
    EXPECT_FALSE(janela.ibdQuelvar.connected()) << "the check holds no attachment after it";
    EXPECT_EQ(md5(t.path()), antes);
}

// A close asked for while the findings' table is open cannot close the window under it; it is
// served when the table is closed, so the program never lives on without its window.
TEST_F(Operador, CloseAskedWhileTheFindingsTableIsOpenIsServedWhenItCloses)
{
    janela.show();
    janela.btnAbrir->click();
    marcaTodos();
    bool mostrou = false;
    janela.mostraVerificacao = [&](TDialogoVerificacao&) {
        mostrou = true;
        janela.close();
        EXPECT_TRUE(janela.isVisible()) << "the window closed under its own table";
    };
    janela.btnVerificar->click();
    ASSERT_TRUE(mostrou);
    QCoreApplication::processEvents();
    EXPECT_FALSE(janela.isVisible()) << "the close asked for during the table was lost";
}

// A signal to end the program during the check: the findings so far are no verdict, so no
// table of them is shown, and the window is ready again.
TEST_F(Operador, VerificarStoppedByASignalShowsNoVerdict)
{
    janela.show();
    janela.btnAbrir->click();
    marcaTodos();
    bool mostrou = false;
    janela.mostraVerificacao = [&](TDialogoVerificacao&) { mostrou = true; };
    // Comes with the check's first pass of the window's events.
    QTimer::singleShot(0, &janela, [] { Interrupcao::pede(SIGTERM); });
    janela.btnVerificar->click();
    EXPECT_FALSE(mostrou);
    EXPECT_TRUE(mensagens.list.empty());
    EXPECT_FALSE(janela.emVerificacao());
    EXPECT_TRUE(janela.btnVerificar->isEnabled());
}

// A run that fails on a row: the details name the group and the row, and say that the target
// was put back.
TEST_F(Operador, DetailedTextOfAFailedRunNamesTheFailedRowAndTheRestore)
{
    s.exec(QStringLiteral("UPDATE TBESTOQUE SET PRECOVENDA = '8,90abc' WHERE CONTROLE = 2"));
    janela.btnAbrir->click();
    marcaTodos();
    janela.btnConverter->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("error"));
    const QString& d = janela.detalhesUltimaExecucao();
    SCOPED_TRACE(d.toStdString());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^PRODUTOS +TBESTOQUE +2  .*FALHOU no registro 2 \\(CONTROLE 2\\)$"),
                                   QRegularExpression::MultilineOption)
                    .match(d)
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^CLIENTES +TBCLIENTES +3  CLIENTE 1 "),
                                   QRegularExpression::MultilineOption)
                    .match(d)
                    .hasMatch())
        << "read back after the restore: the one customer of before";
    EXPECT_TRUE(d.contains(QStringLiteral("o destino foi restaurado: as linhas lidas são as de antes da conversão")));
    EXPECT_TRUE(d.contains(QStringLiteral("destino restaurado: sim")));
}

// The failed row by its position and by its key, which differ here: the operator finds it in
// the source by its CONTROLE.
TEST_F(Operador, AFailedRowIsNamedByItsPositionAndItsControle)
{
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME) VALUES ('123456789', 'Código longo')"));
    janela.btnAbrir->click();
    janela.chkCLientes->setChecked(true);
    janela.btnConverter->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    const QString& d = janela.detalhesUltimaExecucao();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^CLIENTES .*FALHOU no registro (\\d+) \\(CONTROLE 123456789\\)$"),
                           QRegularExpression::MultilineOption)
            .match(d);
    ASSERT_TRUE(m.hasMatch()) << d.toStdString();
    EXPECT_NE(m.captured(1), QStringLiteral("123456789"));
    EXPECT_TRUE(mensagens.list[0].text.contains(QStringLiteral("CONTROLE 123456789"))) << mensagens.list[0].text.toStdString();
}

// The window hidden from outside while the run goes on (a window manager's close that only
// unmaps it): the program does not stay without a window, the window closes when the run ends.
TEST_F(Operador, AWindowHiddenDuringARunClosesWhenTheRunEnds)
{
    struct ContaFechamentos : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            n += e->type() == QEvent::Close;
            return false;
        }
    } fechamentos;
    janela.installEventFilter(&fechamentos);
    janela.show();
    janela.btnAbrir->click();
    janela.chkCLientes->setChecked(true);
    {
        EventosDaLinha eventos(janela, QStringLiteral("Convertendo Clientes - Registro 2"), [&] { janela.hide(); });
        janela.btnConverter->click();
    }
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso);
    EXPECT_EQ(fechamentos.n, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(fechamentos.n, 1);
    EXPECT_FALSE(janela.ibtTransacaoQuelvar.active()) << "closed as the close box closes it";
}

namespace {
// Cities as an ERP ships them, and customers whose spellings mean some of them: a typing slip
// with one proposal, a name two rows begin with (candidates, none chosen), another typing slip.
class OperadorReferencias : public Operador {
protected:
    void SetUp() override
    {
        Operador::SetUp();
        s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO) VALUES "
                              "('4', 'Cliente BH', 'Belo Horizonet', 'MG'), ('5', 'Cliente Embu', 'Embu', 'SP'), "
                              "('6', 'Cliente Contagem', 'Contagen', 'MG')"));
        t.db.connect();
        t.exec(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00100', 'BELO HORIZONTE', 'MG')"));
        t.exec(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00101', 'CONTAGEM', 'MG')"));
        t.exec(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00200', 'EMBU DAS ARTES', 'SP')"));
        t.exec(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00201', 'EMBU-GUACU', 'SP')"));
        t.db.disconnect();
        janela.show();
        janela.btnAbrir->click();
        marcaTodos();
    }
    // The line of the page for a spelling (any letter case), or -1.
    static int linhaDe(TDialogoVerificacao& d, const QString& grafia)
    {
        for (int r = 0; r < d.tblReferencias->rowCount(); ++r)
            if (d.tblReferencias->item(r, 1)->text().compare(grafia, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    }
    // The code a line's choice names; empty for "criar nova".
    static QString escolhido(TDialogoVerificacao& d, int linha)
    {
        return d.escolha(linha)->currentData().toStringList().value(0);
    }
    static void escolhe(TDialogoVerificacao& d, int linha, const QString& codigo)
    {
        QComboBox* c = d.escolha(linha);
        for (int k = 0; k < c->count(); ++k)
            if (c->itemData(k).toStringList().value(0) == codigo) {
                c->setCurrentIndex(k);
                return;
            }
        ADD_FAILURE() << "no choice " << codigo.toStdString();
    }
    // The customer's city code and the name of that city, as the target reads back after a run.
    std::pair<QString, QString> cidadeDoCliente(const QString& nome)
    {
        janela.ibdQuelvar.disconnect();
        t.db.connect();
        const auto r = t.rows(QStringLiteral("SELECT c.CODCIDADE, ci.CIDADE FROM CLIENTE c LEFT JOIN CIDADES ci "
                                             "ON ci.CODCIDADE = c.CODCIDADE WHERE UPPER(c.NOME) = '%1'")
                                  .arg(nome.toUpper()));
        t.db.disconnect();
        if (r.size() != 1)
            return {QStringLiteral("%1 clientes").arg(r.size()), QString()};
        return {r[0][0].trimmed(), r[0][1].trimmed()};
    }
    int cidadesChamadas(const QString& nome)
    {
        janela.ibdQuelvar.disconnect();
        t.db.connect();
        const auto r = t.rows(QStringLiteral("SELECT CODCIDADE FROM CIDADES WHERE UPPER(CIDADE) = '%1'").arg(nome));
        t.db.disconnect();
        return static_cast<int>(r.size());
    }
};
}  // namespace

// "Verificar" shows the spellings a run would create, each with its choice; the choices as the
// operator leaves them are what "Converter" stores: a proposal kept, a candidate chosen where
// none was proposed, a proposal turned into "criar nova".
TEST_F(OperadorReferencias, ChoicesOnTheNewReferencesPageAreWhatConverterStores)
{
    bool mostrou = false;
    QStringList motivos;
    janela.mostraVerificacao = [&](TDialogoVerificacao& d) {
        mostrou = true;
        ASSERT_NE(d.tblReferencias, nullptr);
        EXPECT_EQ(d.pgsPaginas->tabText(1), QStringLiteral("&Referências novas"));
        EXPECT_FALSE(d.tblReferencias->tabKeyNavigation()) << "Tab must leave the table";
        EXPECT_TRUE(d.btnSalvarMapa->text().contains(QLatin1Char('&')));
        EXPECT_TRUE(d.btnAbrirMapa->text().contains(QLatin1Char('&')));
        const int bh = linhaDe(d, QStringLiteral("Belo Horizonet")), embu = linhaDe(d, QStringLiteral("Embu")),
                  contagen = linhaDe(d, QStringLiteral("Contagen")), juiz = linhaDe(d, QStringLiteral("Juiz de Fora"));
        ASSERT_GE(bh, 0);
        ASSERT_GE(embu, 0);
        ASSERT_GE(contagen, 0);
        ASSERT_GE(juiz, 0);
        for (int r : {bh, embu, contagen})
            motivos.append(d.tblReferencias->item(r, 5)->text());
        EXPECT_EQ(d.tblReferencias->item(bh, 2)->text(), QStringLiteral("MG"));
        EXPECT_EQ(d.tblReferencias->item(bh, 3)->text(), QStringLiteral("1"));
        EXPECT_EQ(d.tblReferencias->item(juiz, 3)->text(), QStringLiteral("2")) << "two customers use it";
        // The proposal is chosen; two equally good rows are listed and none is chosen.
        EXPECT_EQ(escolhido(d, bh), QStringLiteral("00100"));
        EXPECT_EQ(escolhido(d, contagen), QStringLiteral("00101"));
        EXPECT_EQ(d.escolha(embu)->count(), 3) << "two candidates and \"criar nova\"";
        EXPECT_EQ(d.escolha(embu)->currentText(), QStringLiteral("criar nova"));
        EXPECT_EQ(escolhido(d, juiz), QString());
        // By keyboard: F2 on a line opens its choice, and Tab leaves the table for the map's buttons.
        d.show();
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
        d.pgsPaginas->setCurrentIndex(1);
        d.tblReferencias->setFocus();
        d.tblReferencias->setCurrentCell(embu, 1);
        QTest::keyClick(d.tblReferencias, Qt::Key_F2);
        EXPECT_TRUE(d.escolha(embu)->view()->isVisible()) << "F2 opens the line's list of choices";
        d.escolha(embu)->hidePopup();
        EXPECT_EQ(QApplication::focusWidget(), d.escolha(embu));
        d.tblReferencias->setFocus();
        QTest::keyClick(d.tblReferencias, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.btnSalvarMapa);
        escolhe(d, embu, QStringLiteral("00201"));
        d.escolha(contagen)->setCurrentIndex(d.escolha(contagen)->count() - 1);
        d.btnFechar->click();
    };
    janela.btnVerificar->click();
    ASSERT_TRUE(mostrou);
    SCOPED_TRACE(motivos.join(QStringLiteral(" | ")).toStdString());
    EXPECT_FALSE(motivos.value(0).isEmpty()) << "the proposal's reason is shown";

    mensagens.list.clear();
    janela.btnConverter->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso) << mensagens.list[0].text.toStdString();
    EXPECT_TRUE(mensagens.list[0].details.contains(QStringLiteral("referências resolvidas pelo mapa: cidades 2")))
        << mensagens.list[0].details.toStdString();

    EXPECT_EQ(cidadeDoCliente(QStringLiteral("Cliente BH")), std::make_pair(QStringLiteral("00100"), QStringLiteral("BELO HORIZONTE")));
    EXPECT_EQ(cidadeDoCliente(QStringLiteral("Cliente Embu")), std::make_pair(QStringLiteral("00201"), QStringLiteral("EMBU-GUACU")));
    EXPECT_EQ(cidadesChamadas(QStringLiteral("BELO HORIZONET")), 0);
    EXPECT_EQ(cidadesChamadas(QStringLiteral("EMBU")), 0);
    // "criar nova": the row is created and the customer points at it.
    EXPECT_EQ(cidadesChamadas(QStringLiteral("CONTAGEN")), 1);
    EXPECT_EQ(cidadeDoCliente(QStringLiteral("Cliente Contagem")).second.toUpper(), QStringLiteral("CONTAGEN"));
    EXPECT_EQ(cidadesChamadas(QStringLiteral("JUIZ DE FORA")), 1);
}

// "Salvar mapa…" writes the page's choices as the runner's map; "Abrir mapa…" on the page puts
// them back; the window's "Abrir mapa…" gives "Converter" a map without a check. A file it
// cannot take is an error box that leaves the choices in use; a code the target does not hold
// is an error box at "Converter", before anything is written.
TEST_F(OperadorReferencias, MapSavedFromThePageOpensBackAndDrivesConverter)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("mapa.csv"));
    QString pedido;
    janela.escolheMapa = [&](QWidget*, bool salvar) {
        pedido = salvar ? QStringLiteral("salvar") : QStringLiteral("abrir");
        return arquivo;
    };
    QString depoisDeAbrir;
    janela.mostraVerificacao = [&](TDialogoVerificacao& d) {
        const int embu = linhaDe(d, QStringLiteral("Embu")), contagen = linhaDe(d, QStringLiteral("Contagen"));
        ASSERT_GE(embu, 0);
        ASSERT_GE(contagen, 0);
        escolhe(d, embu, QStringLiteral("00200"));
        d.escolha(contagen)->setCurrentIndex(d.escolha(contagen)->count() - 1);
        d.btnSalvarMapa->click();
        EXPECT_EQ(pedido, QStringLiteral("salvar"));
        // Changed after saving, then the file opened: the saved choices are back.
        escolhe(d, contagen, QStringLiteral("00101"));
        d.escolha(embu)->setCurrentIndex(d.escolha(embu)->count() - 1);
        d.btnAbrirMapa->click();
        EXPECT_EQ(pedido, QStringLiteral("abrir"));
        depoisDeAbrir = escolhido(d, embu) + QLatin1Char('|') + escolhido(d, contagen);
    };
    janela.btnVerificar->click();
    EXPECT_EQ(depoisDeAbrir, QStringLiteral("00200|"));
    ASSERT_GE(mensagens.list.size(), 1u);
    EXPECT_TRUE(mensagens.list[0].text.startsWith(QStringLiteral("Mapa de referências gravado em "))) << mensagens.list[0].text.toStdString();

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFtabela,grafia,uf,linhas,codigo,nome,decisao,motivo\r\n")) << bytes.left(80).toStdString();
    const QString csv = QString::fromUtf8(bytes);
    EXPECT_TRUE(csv.contains(QRegularExpression(QStringLiteral("\r\nCIDADES,Embu,SP,1,00200,EMBU DAS ARTES,usar,"),
                                                QRegularExpression::CaseInsensitiveOption)))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains(QRegularExpression(QStringLiteral("\r\nCIDADES,Contagen,MG,1,,,criar,"),
                                                QRegularExpression::CaseInsensitiveOption)))
        << csv.toStdString();
    const MapaReferencias salvo = MapaReferencias::le(arquivo);

    // The runner's map, read by the window with no check before it.
    janela.mapaReferencias.reset();
    const QString ruim = pasta.filePath(QStringLiteral("ruim.csv"));
    QFile r(ruim);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly));
    r.write("tabela,grafia,uf,linhas,codigo,nome,decisao,motivo\r\nCIDADES,Embu,SP,1,00200,EMBU DAS ARTES,talvez,\r\n");
    r.close();
    mensagens.list.clear();
    janela.escolheMapa = [&](QWidget*, bool) { return ruim; };
    janela.btnAbrirMapa->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(mensagens.list[0].text.contains(QStringLiteral("talvez"))) << mensagens.list[0].text.toStdString();
    EXPECT_EQ(janela.mapaReferencias, nullptr) << "a refused file is not used";

    // A code this target does not hold: "Converter" refuses before anything is written.
    const QString alheio = pasta.filePath(QStringLiteral("alheio.csv"));
    QFile a(alheio);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("tabela,grafia,uf,linhas,codigo,nome,decisao,motivo\r\nCIDADES,Embu,SP,1,99999,OUTRA,usar,\r\n");
    a.close();
    janela.escolheMapa = [&](QWidget*, bool) { return alheio; };
    janela.btnAbrirMapa->click();
    mensagens.list.clear();
    janela.btnConverter->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(mensagens.list[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(mensagens.list[0].text.contains(QStringLiteral("99999"))) << mensagens.list[0].text.toStdString();
    EXPECT_EQ(cidadeDoCliente(QStringLiteral("Cliente Embu")).first, QStringLiteral("0 clientes"));
    EXPECT_TRUE(janela.btnConverter->isEnabled());

    janela.escolheMapa = [&](QWidget*, bool) { return arquivo; };
    janela.btnAbrirMapa->click();
    ASSERT_NE(janela.mapaReferencias, nullptr);
    EXPECT_EQ(janela.mapaReferencias->linhas().size(), salvo.linhas().size());
    mensagens.list.clear();
    janela.btnConverter->click();
    ASSERT_EQ(mensagens.list.size(), 1u);
    EXPECT_EQ(primeiraLinha(mensagens.list[0].text), kSucesso) << mensagens.list[0].text.toStdString();
    EXPECT_EQ(cidadeDoCliente(QStringLiteral("Cliente Embu")).first, QStringLiteral("00200"));
    EXPECT_EQ(cidadeDoCliente(QStringLiteral("Cliente BH")).first, QStringLiteral("00100"));
    EXPECT_EQ(cidadesChamadas(QStringLiteral("CONTAGEN")), 1);
    EXPECT_EQ(cidadesChamadas(QStringLiteral("EMBU")), 0);
    // The map's codes are the file's: opening the same file keeps it, another file drops it.
    const QString atual = janela.edtCaminhoBDDestino->text();
    janela.abreArquivo(atual);
    EXPECT_NE(janela.mapaReferencias, nullptr);
    const QString outro = atual + QStringLiteral(".outra-loja.FB");
    ASSERT_TRUE(QFile::copy(atual, outro));
    janela.abreArquivo(outro);
    EXPECT_EQ(janela.mapaReferencias, nullptr) << "choices made for one file reach another";
    QFile::remove(outro);
}
