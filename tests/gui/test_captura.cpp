// The window as painted with its theme, idle and in the middle of a run, and the "Abrir" dialog
// and message boxes in Portuguese. With OSTREVO_CAPTURA_DIR set (scripts/screenshot) the
// pictures are also kept as PNG files.
#include "AmbienteQt.h"
#include "ApoioJanela.h"
#include "Recorders.h"
#include "SourceFixture.h"
#include "app/UClassesConversaoController.h"
#include "app/gui/PlataformaQt.h"
#include "app/gui/SobrePrograma.h"
#include "app/gui/TBarraProgresso.h"
#include "app/gui/TDialogoConfirmacao.h"
#include "app/gui/TDialogoOrigem.h"
#include "app/gui/TDialogoResumo.h"
#include "app/gui/TDialogoVerificacao.h"
#include "app/gui/TRotuloProgresso.h"
#include "app/gui/UPrincipal.h"
#include "platform/Interrupcao.h"
#include <csignal>
#include <functional>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QScreen>
#include <QTimer>

namespace {
// Pictures are written only when OSTREVO_CAPTURA_DIR names a folder. With the variable unset the
// call returns at once, so the tests that grab pictures still run all their checks and leave no
// files behind.
void guarda(const QImage& img, const QString& nome)
{
    const QString pasta = qEnvironmentVariable("OSTREVO_CAPTURA_DIR");
    if (pasta.isEmpty())
        return;
    // mkpath creates every missing level of the folder and does nothing when it already exists, so
    // the first picture of a run may go into a folder nothing has made yet.
    QDir().mkpath(pasta);
    const QString caminho = pasta + QLatin1Char('/') + nome;
    // A failed save is reported with its path but does not stop the test, so the other pictures
    // and checks still run.
    EXPECT_TRUE(img.save(caminho, "PNG")) << qPrintable(caminho);
}

// Columns of the gauge's inner top row painted in the bar's colour.
int colunasCheias(const QImage& janela, const TBarraProgresso& barra)
{
    // The bar colour comes from the gauge's corBarra property, so the count follows whatever
    // colour the theme set. rgb() compares red, green and blue exactly, so a blended edge pixel
    // counts as not filled.
    const QColor cor = barra.property("corBarra").value<QColor>();
    // geometry() is relative to the gauge's parent. The origin is therefore in the grabbed image's
    // coordinates only while that parent is the widget that was grabbed.
    const QPoint origem = barra.geometry().topLeft();
    int n = 0;
    // Column 0, the last column and row 0 are left out as the gauge's border. For a gauge 200
    // pixels wide the loop reads 198 columns of row 1, the same width − 2 that callers scale by
    // the percentage.
    for (int x = 1; x < barra.width() - 1; ++x)
        n += janela.pixelColor(origem + QPoint(x, 1)).rgb() == cor.rgb();
    return n;
}
}  // namespace

TEST(WindowCapture, IdleAndDuringARun)
{
    RecordingMessages mensagens;
    // The pictures and the pixel checks below depend on the theme's colours. The style sheet this
    // sets on qApp is cleared at the end of the test, so later tests start from the default look.
    ASSERT_TRUE(aplicaTema(*qApp));
    qApp->setFont(fontePadrao());
    ArquivoDestino arquivo(QStringLiteral("QUELVAR.FB"));
    QtEventPump eventos;
    // PreenchedorDeTeste calls Platform::processEvents on every row, and eventos is installed here
    // for those calls. It is taken back before the end of the test, while eventos still exists.
    Platform::setEvents(&eventos);
    {
        TFPrincipal janela;
        // The test answers both questions itself. The file dialog returns the fixture copy and the
        // confirmation is accepted without being shown, so one click on each button goes straight
        // through.
        janela.escolheArquivo = [&](QWidget*, const QString&) { return arquivo.caminho; };
        janela.confirmaConversao = [](TDialogoConfirmacao&) { return int(QDialog::Accepted); };
        janela.show();
        // One pass of the events lets the shown window lay itself out and paint before the first
        // grab.
        QCoreApplication::processEvents();

        const QImage ociosa = janela.grab().toImage();
        guarda(ociosa, QStringLiteral("janela-ociosa.png"));
        // 628 × 334 is the form's size, and (300, 5) falls in the white header. An idle gauge has
        // no filled column.
        EXPECT_EQ(ociosa.size(), QSize(628, 334));
        EXPECT_EQ(ociosa.pixelColor(300, 5), QColor(Qt::white));
        EXPECT_EQ(colunasCheias(ociosa, *janela.Barra), 0);

        janela.btnAbrir->click();
        janela.chkCLientes->setChecked(true);
        janela.chkProdutos->setChecked(true);
        QImage convertendo;
        QString rotulo;
        int percentual = -1;
        // Every group the run asks for gets a PreenchedorDeTeste that uses the first group's
        // prefix. CLIENTES walks 340 rows and any other ticked group walks none, so only the
        // customers' walk reaches row 120, where the callback takes its picture and readings.
        janela.criaControlador = [&] {
            return std::make_unique<TClassesConversaoController>([&](const QString& chave) {
                return std::make_unique<PreenchedorDeTeste>(
                    TClassesConversaoController::grupos().front().prefixo, chave == QLatin1String("CLIENTES") ? 340 : 0,
                    [&](int linha) {
                        if (linha != 120)
                            return;
                        // One more pass of the events lets the label and gauge changes of this row
                        // be painted before the window is grabbed.
                        QCoreApplication::processEvents();
                        convertendo = janela.grab().toImage();
                        rotulo = janela.lblInfo->text();
                        // The filler steps the gauge after each row's callback, so at row 120 it
                        // stands at 119. In whole numbers, 119 × 100 / 340 = 35.
                        percentual = janela.Barra->percent();
                    });
            });
        };
        janela.btnConverter->click();
        // Everything checked below was captured by the callback. If row 120 was never reached, the
        // test stops here.
        ASSERT_FALSE(convertendo.isNull());
        guarda(convertendo, QStringLiteral("janela-convertendo.png"));
        EXPECT_EQ(rotulo, QStringLiteral("Convertendo Clientes - Registro 120 de 340"));
        EXPECT_EQ(percentual, 35);  // 119 rows done of 340
        // The filled columns follow the percentage over the inner width. For a gauge 300 wide,
        // (300 − 2) × 35 / 100 = 104 columns of row 1 are in the bar's colour.
        EXPECT_EQ(colunasCheias(convertendo, *janela.Barra), (janela.Barra->width() - 2) * 35 / 100);

        // Only the run's closing box is expected. Its first line, the text before the first
        // carriage return (QChar 13), is the success sentence; what follows it is not checked
        // here.
        ASSERT_EQ(mensagens.list.size(), 1u);
        EXPECT_EQ(mensagens.list[0].text.section(QChar(13), 0, 0), QStringLiteral("Conversão concluída com sucesso!"));
        // The target attachment is dropped before the window is destroyed at the closing brace.
        janela.ibdQuelvar.disconnect();
    }
    Platform::setEvents(nullptr);
    // Clearing the application's style sheet leaves the next test with the default look.
    qApp->setStyleSheet(QString());
}

namespace {
// Lets the dialog's folder listing (filled by a thread of its own) arrive before the picture.
void esperaLista(QFileDialog& d)
{
    // The non-native dialog names its file list listView. If that list or its model is missing,
    // the loop simply waits out the 3 seconds.
    auto* lista = d.findChild<QListView*>(QStringLiteral("listView"));
    QElapsedTimer relogio;
    relogio.start();
    // Waits at most 3 seconds for at least one row under the list's root. Each pass processes
    // events for up to 50 ms, then sleeps 20 ms so the thread filling the list can work.
    while (relogio.elapsed() < 3000 &&
           !(lista && lista->model() && lista->model()->rowCount(lista->rootIndex()) > 0)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    // A last pass paints whatever rows arrived, before the caller grabs the dialog.
    QCoreApplication::processEvents();
}
}  // namespace

TEST(WindowCapture, AbrirDialogAndWarningBoxInPortuguese)
{
    // The translation must be installed for the Portuguese titles checked below ("Abrir",
    // "Aviso").
    ASSERT_TRUE(instalaTraducao(*qApp));
    ASSERT_TRUE(aplicaTema(*qApp));
    qApp->setFont(fontePadrao());
    ArquivoDestino arquivo(QStringLiteral("QUELVAR.FB"));
    {
        // The dialog starts in the fixture's temporary folder, which holds the copied QUELVAR.FB,
        // so the list has something to show.
        std::unique_ptr<QFileDialog> d = TFPrincipal::criaDialogoAbrir(nullptr, arquivo.pasta());
        d->resize(640, 400);
        d->show();
        esperaLista(*d);
        const QImage img = d->grab().toImage();
        guarda(img, QStringLiteral("dialogo-abrir.png"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Abrir"));
        EXPECT_FALSE(img.isNull());
    }
    {
        // The box is built and shown without running its own loop, so the test keeps control. One
        // pass of the events is enough before it is grabbed.
        auto caixa = TMensagensQt::criaCaixa(QMessageBox::Warning,
                                             QStringLiteral("O caminho do banco de dados está vazio!"));
        caixa->show();
        QCoreApplication::processEvents();
        const QImage img = caixa->grab().toImage();
        guarda(img, QStringLiteral("caixa-aviso.png"));
        EXPECT_EQ(caixa->windowTitle(), QStringLiteral("Aviso"));
        EXPECT_FALSE(img.isNull());
    }
    {
        // The question box is only pictured; neither its title nor its picture is checked.
        auto caixa = TMensagensQt::criaCaixa(QMessageBox::Question,
                                             QStringLiteral("Restaurar o arquivo a partir dessa cópia?"));
        caixa->show();
        QCoreApplication::processEvents();
        guarda(caixa->grab().toImage(), QStringLiteral("caixa-pergunta.png"));
    }
    qApp->setStyleSheet(QString());
}

// What the operator reaches beyond the form: the source's login dialog, the check's findings and
// the final box with the run's summary opened.
TEST(WindowCapture, LoginDialogCheckTableAndFinalBoxWithItsDetails)
{
    ASSERT_TRUE(instalaTraducao(*qApp));
    ASSERT_TRUE(aplicaTema(*qApp));
    qApp->setFont(fontePadrao());
    SourceFixture s;
    // The seeded source rows are what the later check and runs read.
    s.exec(QStringLiteral("INSERT INTO TBGRUPO (CONTROLE, GRUPO) VALUES (1, 'Genéricos'), (2, 'Perfumaria')"));
    s.exec(QStringLiteral("INSERT INTO TB_CODIGO_NCM (CONTROLE, NCM) VALUES (1, '3004.90.69')"));
    // Among the customers, the row with code '123456789' is one of the two rows removed or
    // corrected before the run further down.
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO) VALUES "
                          "('1', 'Ana', 'Juiz de Fora', 'MG'), ('2', 'José', 'Betim', 'MG'), "
                          "('123456789', 'Código longo', 'Betim', 'MG'), ('3', 'Rui', 'Belo Horizonet', 'MG'), "
                          "('4', 'Lia', 'Embu', 'SP')"));
    // Dipirona's price '12,50abc' is set to '12,50' before the run. Shampoo's NCM '99999999' has
    // no row in TB_CODIGO_NCM, whose only row is '3004.90.69'.
    s.exec(QStringLiteral("INSERT INTO TBESTOQUE (CONTROLE, PRODUTO, GRUPO, FABRICANTE, PRECOVENDA, CODNCM) VALUES "
                          "(1, 'Dipirona', '1', 'EMS', '12,50abc', '3004.90.69'), "
                          "(2, 'Shampoo', '2', 'Natulab', '8.90', '99999999')"));
    ArquivoDestino arquivo(QStringLiteral("QUELVAR.FB"));
    {
        // Cities as an ERP ships them: a proposal for one spelling, two candidates for another.
        TargetDatabase db;
        // The cities go in through the test's own connection, committed and disconnected before
        // the window exists. The window then finds them in the file, and nothing else holds the
        // file.
        db.setDatabaseName(arquivo.caminho);
        db.connect();
        TargetTransaction tr(&db);
        tr.start();
        TargetQuery q(db, tr);
        for (const char* sql : {"INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00100', 'BELO HORIZONTE', 'MG')",
                                "INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00200', 'EMBU DAS ARTES', 'SP')",
                                "INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00201', 'EMBU-GUACU', 'SP')"}) {
            q.setSql(QLatin1String(sql));
            q.execSql();
        }
        tr.commit();
        db.disconnect();
    }
    RecordingMessages gravadas;
    TMensagensQt caixas;
    // With caixas installed as Platform's messages, the run's closing box is a real modal
    // QMessageBox, which is what the timer below looks for.
    Platform::setMessages(&caixas);
    QtEventPump eventos;
    Platform::setEvents(&eventos);
    {
        TFPrincipal janela;
        // The window's source settings are the fixture's, so Verificar and Converter read the rows
        // inserted above.
        janela.scoBdOrigem.settings() = s.settings();
        janela.escolheArquivo = [&](QWidget*, const QString&) { return arquivo.caminho; };
        // The question before the run, pictured as the operator sees it.
        QStringList tabelasConfirmadas;
        // The confirmation is shown and pictured. The first column of each table row is kept, so
        // that after the run the target tables it listed, and their order, can be checked.
        janela.confirmaConversao = [&](TDialogoConfirmacao& d) {
            d.show();
            QCoreApplication::processEvents();
            guarda(d.grab().toImage(), QStringLiteral("dialogo-confirmacao.png"));
            for (int i = 0; i < d.tblTabelas->rowCount(); ++i)
                tabelasConfirmadas.append(d.tblTabelas->item(i, 0)->text());
            return int(QDialog::Accepted);
        };
        janela.show();
        janela.btnAbrir->click();
        janela.chkCLientes->setChecked(true);
        janela.chkProdutos->setChecked(true);
        janela.chkGruposProdutos->setChecked(true);
        QCoreApplication::processEvents();
        guarda(janela.grab().toImage(), QStringLiteral("janela-completa.png"));

        QString tituloLogin;
        // The login dialog is pictured, its title kept, and it is rejected. pedeOrigem is then
        // called directly with a refusal text as its reason.
        janela.executaDialogoOrigem = [&](TDialogoOrigem& d) {
            d.show();
            QCoreApplication::processEvents();
            guarda(d.grab().toImage(), QStringLiteral("dialogo-origem.png"));
            tituloLogin = d.windowTitle();
            return int(QDialog::Rejected);
        };
        // The reason passed here is shown in the dialog's picture. Only the dialog's title is
        // compared afterwards.
        janela.pedeOrigem(QStringLiteral("Banco de origem: o servidor recusou o usuário ou a senha. Access denied for "
                                         "user 'root'@'localhost' (using password: NO)"));
        EXPECT_EQ(tituloLogin, QStringLiteral("Banco de origem"));

        int achados = 0;
        janela.mostraVerificacao = [&](TDialogoVerificacao& d) {
            d.show();
            QCoreApplication::processEvents();
            guarda(d.grab().toImage(), QStringLiteral("dialogo-verificacao.png"));
            achados = d.tblAchados->rowCount();
            // The page of the references a run would create, with their choices.
            d.pgsPaginas->setCurrentIndex(1);
            QCoreApplication::processEvents();
            guarda(d.grab().toImage(), QStringLiteral("dialogo-referencias.png"));
        };
        janela.btnVerificar->click();
        // The check must report more than two findings for the rows seeded above.
        EXPECT_GT(achados, 2);

        // The failing rows gone, a committed run; its box with the details opened.
        s.exec(QStringLiteral("DELETE FROM TBCLIENTES WHERE CONTROLE = '123456789'"));
        s.exec(QStringLiteral("UPDATE TBESTOQUE SET PRECOVENDA = '12,50' WHERE CONTROLE = 1"));
        QString detalhes;
        // The closing box runs its own modal loop inside click(), and the 10 ms timer fires in
        // that loop. The first time a QMessageBox is the active modal widget, the timer stops,
        // clicks the ActionRole button to open the details, pictures the box, keeps its details
        // and accepts it, so click() can return.
        QTimer fecha;
        QObject::connect(&fecha, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            fecha.stop();
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::ActionRole)
                    b->click();
            QCoreApplication::processEvents();
            guarda(box->grab().toImage(), QStringLiteral("caixa-final-detalhes.png"));
            detalhes = box->detailedText();
            box->accept();
        });
        fecha.start(10);
        janela.btnConverter->click();
        EXPECT_TRUE(detalhes.contains(QStringLiteral("CLIENTES"))) << detalhes.toStdString();
        // Clientes, Produtos and Grupos de Produtos were ticked. The confirmation must list
        // CLIENTE, GRUPROD, PRODUTO and COMPPROD in exactly that order.
        EXPECT_EQ(tabelasConfirmadas, QStringList({"CLIENTE", "GRUPROD", "PRODUTO", "COMPPROD"}));
        janela.ibdQuelvar.disconnect();
    }
    // Events and messages are taken back from Platform before eventos and caixas are destroyed at
    // the end of the test.
    Platform::setEvents(nullptr);
    Platform::setMessages(nullptr);
    qApp->setStyleSheet(QString());
}

namespace {
// Runs `acao`, which brings up one modal box; the box is pictured (its details opened when
// asked) under `nome` and closed. The box's text, as shown.
QString capturaCaixa(const QString& nome, bool abreDetalhes, const std::function<void()>& acao)
{
    QString texto;
    QTimer fecha;
    // acao() blocks inside the box's modal loop, and the 10 ms timer fires there. It handles the
    // first modal QMessageBox it finds and stops. If no box ever came up, texto stays empty.
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        fecha.stop();
        // The ActionRole button is the details toggle. Clicking it opens the details before the
        // picture is taken.
        if (abreDetalhes)
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::ActionRole)
                    b->click();
        QCoreApplication::processEvents();
        guarda(box->grab().toImage(), nome);
        // text() is the box's main text without its details, which is what the callers compare.
        texto = box->text();
        box->accept();
    });
    fecha.start(10);
    acao();
    return texto;
}
}  // namespace

// The boxes of the checks before a run: no group ticked, and each target that cannot be used;
// then the closing box of a run the operator stopped, with its details.
TEST(WindowCapture, NoGroupEachRefusedTargetAndAStoppedRun)
{
    ASSERT_TRUE(instalaTraducao(*qApp));
    ASSERT_TRUE(aplicaTema(*qApp));
    qApp->setFont(fontePadrao());
    ArquivoDestino arquivo(QStringLiteral("QUELVAR.FB"));
    // The template copy is read once. Its bytes seed the read-only and the busy copies whole, and
    // the cut copy in part.
    QFile modelo(arquivo.caminho);
    ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
    const QByteArray inteiro = modelo.readAll();
    modelo.close();
    // grava writes the bytes to a new file in the fixture folder and returns its path. An empty
    // array gives a 0-byte file.
    const auto grava = [&](const QString& nome, const QByteArray& bytes) {
        const QString caminho = arquivo.pasta() + QLatin1Char('/') + nome;
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    };
    TMensagensQt caixas;
    Platform::setMessages(&caixas);
    QtEventPump eventos;
    Platform::setEvents(&eventos);
    {
        TFPrincipal janela;
        QString escolhido = arquivo.caminho;
        // escolheArquivo returns whatever escolhido holds when Abrir is pressed. The loop below
        // picks each refused file by changing escolhido.
        janela.escolheArquivo = [&](QWidget*, const QString&) { return escolhido; };
        janela.confirmaConversao = [](TDialogoConfirmacao&) { return int(QDialog::Accepted); };
        janela.show();
        janela.btnAbrir->click();
        QCoreApplication::processEvents();
        // No group is ticked, so Converter shows only the no-group box, whose text must equal
        // textoNenhumGrupo().
        EXPECT_EQ(capturaCaixa(QStringLiteral("caixa-nenhum-grupo.png"), false, [&] { janela.btnConverter->click(); }),
                  TFPrincipal::textoNenhumGrupo());

        const QString soLeitura = grava(QStringLiteral("SOLEITURA.FB"), inteiro);
        // The owner and group may read the file but no one may write it.
        QFile::setPermissions(soLeitura, QFile::ReadOwner | QFile::ReadGroup);
        const QString ocupado = grava(QStringLiteral("OCUPADO.FB"), inteiro);
        // outro keeps isql attached to OCUPADO.FB until the end of the block. If the file never
        // showed as in use within the 10 seconds its constructor waits, the test stops here.
        OutroProgramaComOArquivo outro(ocupado);
        ASSERT_TRUE(outro.segura);
        // For a template of N bytes, the cut copy keeps the first N / 2 + 100 bytes.
        const struct {
            const char* nome;
            QString caminho;
        } recusas[] = {
            {"recusa-ausente.png", arquivo.pasta() + QStringLiteral("/NAOEXISTE.FB")},
            {"recusa-vazio.png", grava(QStringLiteral("VAZIO.FB"), QByteArray())},
            {"recusa-cortado.png", grava(QStringLiteral("CORTADO.FB"), inteiro.left(inteiro.size() / 2 + 100))},
            {"recusa-somente-leitura.png", soLeitura},
            {"recusa-em-uso.png", ocupado},
        };
        // The busy file is last in the array. After the loop the target field still holds its
        // path, and the Converter click below uses it.
        for (const auto& r : recusas) {
            escolhido = r.caminho;
            const QString texto =
                capturaCaixa(QString::fromLatin1(r.nome), false, [&] { janela.btnAbrir->click(); });
            // Every refusal begins with the target side's name. The rest of each text differs by
            // file and is only pictured.
            EXPECT_TRUE(texto.startsWith(QStringLiteral("Banco de destino: "))) << texto.toStdString();
        }
        // "Converter" on the file held by the other program: the same reason.
        janela.chkCLientes->setChecked(true);
        EXPECT_TRUE(capturaCaixa(QStringLiteral("recusa-em-uso-converter.png"), false, [&] {
                        janela.btnConverter->click();
                    }).contains(QStringLiteral("em uso por outro programa")));

        // A run stopped by the operator at customer 3 of 5.
        escolhido = arquivo.caminho;
        // Abrir on the good copy again gives the stopped run a usable target. Clientes is still
        // ticked from above.
        janela.btnAbrir->click();
        // The filler walks 5 rows and, at row 3, asks Interrupcao for SIGINT.
        janela.criaControlador = [&] {
            return std::make_unique<TClassesConversaoController>([&](const QString&) {
                return std::make_unique<PreenchedorDeTeste>(TClassesConversaoController::grupos().front().prefixo, 5,
                                                            [&](int linha) {
                                                                if (linha == 3)
                                                                    Interrupcao::pede(SIGINT);
                                                            });
            });
        };
        // With abreDetalhes true, the closing box is pictured with its details open. Its main text
        // must begin with the interruption sentence.
        const QString parada =
            capturaCaixa(QStringLiteral("caixa-final-interrompida.png"), true, [&] { janela.btnConverter->click(); });
        EXPECT_TRUE(parada.startsWith(QStringLiteral("Conversão interrompida pelo usuário."))) << parada.toStdString();
    }
    // Interrupcao::limpa runs after the window is gone and before the other Platform hooks are
    // taken back, so the stop request does not carry into the next test.
    Interrupcao::limpa();
    Platform::setEvents(nullptr);
    Platform::setMessages(nullptr);
    qApp->setStyleSheet(QString());
}

// The operator's guide as F1 opens it over the window, with its theme and its first picture.
TEST(WindowCapture, TheGuideF1Opens)
{
    ASSERT_TRUE(aplicaTema(*qApp));
    qApp->setFont(fontePadrao());
    {
        TFPrincipal janela;
        SobrePrograma::instala(janela);
        janela.show();
        janela.activateWindow();
        // The F1 key click reaches the window's shortcut only once the window is active. The guide
        // is then found among the window's children by its object name.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        QTest::keyClick(&janela, Qt::Key_F1);
        auto* guia = janela.findChild<QDialog*>(QStringLiteral("guiaOperador"));
        ASSERT_NE(guia, nullptr);
        ASSERT_TRUE(guia->isVisible());
        auto* texto = guia->findChild<QTextBrowser*>();
        ASSERT_NE(texto, nullptr);
        QCoreApplication::processEvents();
        const QImage img = guia->grab().toImage();
        guarda(img, QStringLiteral("guia-do-operador.png"));
        EXPECT_FALSE(img.isNull());
    }
    qApp->setStyleSheet(QString());
}

// The window as the screen shows it, frame and all (scripts/screenshot runs this under Xvfb at
// 1024 × 600, 1280 × 900 and at scale 2, with a window manager): it opens whole on the screen,
// and the run's confirmation over it. Only with OSTREVO_CAPTURA_TELA set (the picture's name).
TEST(WindowCapture, OnItsScreenWithTheConfirmation)
{
    const QString nome = qEnvironmentVariable("OSTREVO_CAPTURA_TELA");
    // The test is skipped unless the variable gives the picture a name.
    if (nome.isEmpty())
        GTEST_SKIP() << "OSTREVO_CAPTURA_TELA not set";
    RecordingMessages mensagens;
    ASSERT_TRUE(instalaTraducao(*qApp));
    ASSERT_TRUE(aplicaTema(*qApp));
    qApp->setFont(fontePadrao());
    ArquivoDestino arquivo(QStringLiteral("QUELVAR.FB"));
    {
        TFPrincipal janela;
        janela.escolheArquivo = [&](QWidget*, const QString&) { return arquivo.caminho; };
        janela.show();
        janela.btnAbrir->click();
        janela.chkCLientes->setChecked(true);
        janela.chkProdutos->setChecked(true);
        // espera processes events for 1.5 seconds, sleeping 20 ms between passes, so a window
        // manager has time to place and frame the window before the screen is grabbed.
        const auto espera = [] {
            QElapsedTimer relogio;
            relogio.start();
            while (relogio.elapsed() < 1500) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(20);
            }
        };
        espera();
        QScreen* tela = janela.screen();
        // grabWindow(0) takes the whole screen, window frame included.
        guarda(tela->grabWindow(0).toImage(), nome + QStringLiteral(".png"));
        const QRect livre = tela->availableGeometry();
        // frameGeometry includes the frame and title bar, so the whole window must lie in the
        // screen's free area.
        EXPECT_TRUE(livre.contains(janela.frameGeometry())) << "the window runs off its screen";
        // No source here: the question comes before any, and "Cancelar" ends it.
        janela.criaControlador = [] {
            return std::make_unique<TClassesConversaoController>([](const QString&) {
                return std::make_unique<PreenchedorDeTeste>(QStringLiteral("Convertendo "), 0, nullptr);
            });
        };
        // The confirmation is pictured over the window on the whole screen, must fit the free
        // area, and is rejected.
        janela.confirmaConversao = [&](TDialogoConfirmacao& d) {
            d.show();
            espera();
            guarda(tela->grabWindow(0).toImage(), nome + QStringLiteral("-confirmacao.png"));
            EXPECT_TRUE(livre.contains(d.frameGeometry())) << "the confirmation runs off its screen";
            return int(QDialog::Rejected);
        };
        janela.btnConverter->click();
        janela.ibdQuelvar.disconnect();
    }
    qApp->setStyleSheet(QString());
}

// The run's summary view as it opens over the window, from a failed run of the five groups:
// `dialogo-resumo.png`, and with OSTREVO_CAPTURA_TELA the whole screen (`<name>-resumo.png`),
// the view whole on it.
TEST(WindowCapture, OnItsScreenTheRunsSummary)
{
    // With the variable empty, only dialogo-resumo.png is taken and the wait lasts 200 ms instead
    // of 1500.
    const QString nome = qEnvironmentVariable("OSTREVO_CAPTURA_TELA");
    ASSERT_TRUE(instalaTraducao(*qApp));
    ASSERT_TRUE(aplicaTema(*qApp));
    qApp->setFont(fontePadrao());
    TDialogoResumo::Dados dados;
    struct Linha {
        const char* chave;
        const char* origem;
        qint64 linhas;
        std::vector<std::pair<QString, qint64>> destino;
        double segundos;
    } linhas[] = {
        {"CLIENTES", "TBCLIENTES", 400, {{"CLIENTE", 12}}, 4.2},
        {"FORNECEDORES", "TBFORNECEDOR", 40, {{"FORNECE", 3}}, 0.6},
        {"GRUPOSPRODUTOS", "TBGRUPO", 25, {{"GRUPROD", 8}}, 0.2},
        {"CLASSIFICACAOFISCAL", "TB_CODIGO_NCM", 310, {{"CLASFISC", 57}}, 1.9},
        {"PRODUTOS", "TBESTOQUE", 16530, {{"PRODUTO", 0}, {"COMPPROD", 0}}, 38.4},
    };
    // Each of the five groups is marked as having run. PRODUTOS wrote nothing to PRODUTO or
    // COMPPROD.
    for (const Linha& l : linhas) {
        ResumoConversao::Grupo g;
        g.chave = QLatin1String(l.chave);
        g.tabelaOrigem = QLatin1String(l.origem);
        g.linhasOrigem = l.linhas;
        g.linhasDestino = l.destino;
        g.segundos = l.segundos;
        g.executado = true;
        dados.resumo.grupos().push_back(g);
    }
    // back() is PRODUTOS, last in the array. It failed after 16521 converted rows, on the row with
    // key 16522 (16521 + 1).
    ResumoConversao::Grupo& produtos = dados.resumo.grupos().back();
    produtos.falhou = true;
    produtos.linhasConvertidas = 16521;
    produtos.chaveFalha = QStringLiteral("16522");
    dados.copia = QStringLiteral("/home/farmacia/Quelvar/QUELVAR.FB.copia-20261213-101500");
    dados.restaurado = true;
    dados.segundos = 45.3;
    // texto is the summary's own lines, joined with newlines.
    dados.texto = dados.resumo.linhas().join(QLatin1Char('\n'));
    {
        TFPrincipal janela;
        janela.show();
        // The summary is shown over the window as its parent, without running its own loop, so the
        // test keeps control while it paints.
        TDialogoResumo d(dados, &janela);
        d.show();
        QElapsedTimer relogio;
        relogio.start();
        while (relogio.elapsed() < (nome.isEmpty() ? 200 : 1500)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        guarda(d.grab().toImage(), QStringLiteral("dialogo-resumo.png"));
        // Row 4, column 5 of tblGrupos is PRODUTOS' result cell. It must name row 16522 and key
        // 16522.
        EXPECT_EQ(d.tblGrupos->item(4, 5)->text(), QStringLiteral("FALHOU no registro 16522 (CONTROLE 16522)"));
        if (!nome.isEmpty()) {
            QScreen* tela = d.screen();
            guarda(tela->grabWindow(0).toImage(), nome + QStringLiteral("-resumo.png"));
            EXPECT_TRUE(tela->availableGeometry().contains(d.frameGeometry())) << "the summary runs off its screen";
        }
    }
    qApp->setStyleSheet(QString());
}
