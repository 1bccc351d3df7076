// Qt's own texts in Brazilian Portuguese: the file dialog of "Abrir" and the message boxes, with
// the English ones back when the catalogue cannot be read.
#include "AmbienteQt.h"
#include "app/gui/PlataformaQt.h"
#include "app/gui/UPrincipal.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {
// A button's or label's text as the operator reads it, without the mnemonic's "&".
QString semAtalho(QString t)
{
    return t.remove(QLatin1Char('&'));
}

// The six texts compared between the "Abrir" dialog and a language's expectations: window title,
// accept button, cancel button, and the labels for file name, file type and the folder being
// browsed.
struct TextosDialogo {
    QString titulo, aceitar, cancelar, nomeArquivo, tipoArquivo, procurarEm;
};
// Reads the texts from the dialog's child widgets: the buttons from its button box by role, and
// the labels by object name. It never fails, so a missing widget shows up as an unequal text in
// the comparison.
TextosDialogo textosDe(const QFileDialog& d)
{
    TextosDialogo t;
    t.titulo = d.windowTitle();
    // Without a button box, aceitar and cancelar stay empty and both comparisons fail.
    if (auto* caixa = d.findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : caixa->buttons()) {
            // Buttons with any other role are ignored, so extra buttons in the box do not disturb
            // the two texts.
            if (caixa->buttonRole(b) == QDialogButtonBox::AcceptRole)
                t.aceitar = semAtalho(b->text());
            else if (caixa->buttonRole(b) == QDialogButtonBox::RejectRole)
                t.cancelar = semAtalho(b->text());
        }
    // A label that is not found gives "(sem fileNameLabel)" and the like, so the failed
    // expectation names the missing object rather than showing an empty string.
    auto rotulo = [&d](const char* nome) {
        auto* l = d.findChild<QLabel*>(QLatin1String(nome));
        return l ? semAtalho(l->text()) : QStringLiteral("(sem %1)").arg(QLatin1String(nome));
    };
    t.nomeArquivo = rotulo("fileNameLabel");
    t.tipoArquivo = rotulo("fileTypeLabel");
    t.procurarEm = rotulo("lookInLabel");
    return t;
}

// One language's expected texts. nome only labels the trace; ok is the single button of the
// warning, information and error boxes, while sim and nao belong to the question box.
struct Idioma {
    const char* nome;
    TextosDialogo dialogo;
    QString aviso, informacao, erro, pergunta, ok, sim, nao;
};
// "Abrir" appears twice because the dialog's title and its accept button carry the same word.
const Idioma kPortugues{
    "pt_BR",
    {QStringLiteral("Abrir"), QStringLiteral("Abrir"), QStringLiteral("Cancelar"),
     QStringLiteral("Nome do arquivo:"), QStringLiteral("Arquivos do tipo:"), QStringLiteral("Procurar em:")},
    QStringLiteral("Aviso"), QStringLiteral("Informação"), QStringLiteral("Erro"), QStringLiteral("Pergunta"),
    QStringLiteral("OK"), QStringLiteral("Sim"), QStringLiteral("Não")};
// Expected when no catalogue is installed; the texts must come back exactly, with no Portuguese
// left over from an earlier load.
const Idioma kIngles{
    "en",
    {QStringLiteral("Open"), QStringLiteral("Open"), QStringLiteral("Cancel"),
     QStringLiteral("File name:"), QStringLiteral("Files of type:"), QStringLiteral("Look in:")},
    QStringLiteral("Warning"), QStringLiteral("Information"), QStringLiteral("Error"), QStringLiteral("Question"),
    QStringLiteral("OK"), QStringLiteral("Yes"), QStringLiteral("No")};

// Builds a fresh dialog and fresh boxes on each call, so the texts reflect whichever translator is
// installed at that moment.
void confere(const Idioma& esperado)
{
    SCOPED_TRACE(esperado.nome);
    {
        // The dialog has no parent and is owned by the unique_ptr, so it is destroyed when the
        // block ends and cannot linger into the box checks.
        std::unique_ptr<QFileDialog> d = TFPrincipal::criaDialogoAbrir(nullptr, QDir::tempPath());
        const TextosDialogo t = textosDe(*d);
        EXPECT_EQ(t.titulo, esperado.dialogo.titulo);
        EXPECT_EQ(t.aceitar, esperado.dialogo.aceitar);
        EXPECT_EQ(t.cancelar, esperado.dialogo.cancelar);
        EXPECT_EQ(t.nomeArquivo, esperado.dialogo.nomeArquivo);
        EXPECT_EQ(t.tipoArquivo, esperado.dialogo.tipoArquivo);
        EXPECT_EQ(t.procurarEm, esperado.dialogo.procurarEm);
    }
    // One box per icon; each icon must get its own title.
    const std::pair<QMessageBox::Icon, QString> titulos[] = {
        {QMessageBox::Warning, esperado.aviso},
        {QMessageBox::Information, esperado.informacao},
        {QMessageBox::Critical, esperado.erro},
        {QMessageBox::Question, esperado.pergunta},
    };
    for (const auto& [tipo, titulo] : titulos) {
        // The box's title is not passed in, so it can only come from the icon.
        auto caixa = TMensagensQt::criaCaixa(tipo, QStringLiteral("texto"));
        EXPECT_EQ(caixa->windowTitle(), titulo) << tipo;
        EXPECT_EQ(caixa->icon(), tipo);
        const QList<QAbstractButton*> botoes = caixa->buttons();
        // The question box has exactly Yes and No, with No as the default, so pressing Enter
        // answers no.
        if (tipo == QMessageBox::Question) {
            ASSERT_EQ(botoes.size(), 2);
            ASSERT_NE(caixa->button(QMessageBox::Yes), nullptr);
            ASSERT_NE(caixa->button(QMessageBox::No), nullptr);
            EXPECT_EQ(semAtalho(caixa->button(QMessageBox::Yes)->text()), esperado.sim);
            EXPECT_EQ(semAtalho(caixa->button(QMessageBox::No)->text()), esperado.nao);
            EXPECT_EQ(caixa->defaultButton(), caixa->button(QMessageBox::No));
        } else {
            // Every other icon has a single OK button.
            ASSERT_EQ(botoes.size(), 1) << tipo;
            ASSERT_NE(caixa->button(QMessageBox::Ok), nullptr);
            EXPECT_EQ(semAtalho(caixa->button(QMessageBox::Ok)->text()), esperado.ok);
        }
    }
}
}  // namespace

TEST(WindowTranslation, QtsOwnTextsArePortugueseAndEnglishComesBackWithoutTheCatalogue)
{
    // An empty temporary directory, so loading a catalogue from it must fail.
    QTemporaryDir semCatalogo;
    // The order matters: Portuguese first, then a failed load, which must fall back to English,
    // then Portuguese again to show that a load after a failure still installs.
    const struct {
        QString pasta;
        bool instalada;
        const Idioma* idioma;
    } casos[] = {
        {pastaTraducoesQt(), true, &kPortugues},
        {semCatalogo.path(), false, &kIngles},  // a failed load must not leave the old one behind
        {pastaTraducoesQt(), true, &kPortugues},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(qPrintable(c.pasta));
        // The return value of instalaTraducao and traducaoInstalada must agree after success and
        // after failure alike.
        EXPECT_EQ(instalaTraducao(*qApp, c.pasta), c.instalada);
        EXPECT_EQ(traducaoInstalada(), c.instalada);
        confere(*c.idioma);
    }
}

TEST(WindowTranslation, TheBoxesShownByTheMessagesCarryTheTitleTextAndAnswer)
{
    // Installs from the default folder; without it the Portuguese titles below could not match.
    ASSERT_TRUE(instalaTraducao(*qApp));
    TMensagensQt mensagens;
    struct Visto {
        QString titulo, texto;
        QStringList botoes;
    };
    // Reads the modal box once it is up, then presses the given button.
    auto responde = [](Visto& visto, QMessageBox::StandardButton botao) {
        // Queued with zero delay before the box is shown, so it runs inside the box's own event
        // loop, when the box is the active modal widget. visto is captured by reference and stays
        // alive because the show call blocks until the box closes.
        QTimer::singleShot(0, [&visto, botao] {
            auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // With no modal box, nothing is recorded, and the expectations on the empty visto
            // fail.
            if (!caixa)
                return;
            visto.titulo = caixa->windowTitle();
            visto.texto = caixa->text();
            for (QAbstractButton* b : caixa->buttons())
                visto.botoes.append(semAtalho(b->text()));
            // Sorted so the comparison does not depend on button order: "Não" sorts before "Sim".
            visto.botoes.sort();
            // If the asked-for button is missing, the box is rejected so the test does not hang
            // waiting on it.
            if (QAbstractButton* b = caixa->button(botao))
                b->click();
            else
                caixa->reject();
        });
    };
    // QChar(13) is a carriage return; the expected displayed text has a line feed in its place, so
    // the messages must turn the one into the other.
    const QString texto = QStringLiteral("linha 1") + QChar(13) + QStringLiteral("linha 2");
    const QString exibido = QStringLiteral("linha 1\nlinha 2");
    const struct {
        std::function<void(const QString&)> mostra;
        QString titulo;
    } caixas[] = {
        {[&](const QString& t) { mensagens.warning(t); }, QStringLiteral("Aviso")},
        {[&](const QString& t) { mensagens.information(t); }, QStringLiteral("Informação")},
        {[&](const QString& t) { mensagens.error(t); }, QStringLiteral("Erro")},
    };
    for (const auto& c : caixas) {
        Visto visto;
        responde(visto, QMessageBox::Ok);
        c.mostra(texto);
        EXPECT_EQ(visto.titulo, c.titulo);
        EXPECT_EQ(visto.texto, exibido);
        EXPECT_EQ(visto.botoes, QStringList{QStringLiteral("OK")});
    }
    const std::pair<QMessageBox::StandardButton, bool> respostas[] = {
        {QMessageBox::Yes, true}, {QMessageBox::No, false}};
    for (const auto& [botao, resposta] : respostas) {
        Visto visto;
        responde(visto, botao);
        // question blocks until the queued lambda clicks; Yes must give true and No false.
        EXPECT_EQ(mensagens.question(texto), resposta);
        EXPECT_EQ(visto.titulo, QStringLiteral("Pergunta"));
        EXPECT_EQ(visto.botoes, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    }
}

// Where Qt's catalogue has no words, the "Abrir" dialog has the program's own: its type column
// says "Pasta" and "Arquivo FB", and its headings are not cut.
TEST(WindowTranslation, TheFileDialogsTypeColumnAndHeadingsAreWhole)
{
    QTemporaryDir pasta;
    // A subfolder, so the type column has a folder to name.
    QDir(pasta.path()).mkdir(QStringLiteral("sub"));
    std::unique_ptr<QFileDialog> d = TFPrincipal::criaDialogoAbrir(nullptr, pasta.path());
    const QAbstractFileIconProvider* tipos = d->iconProvider();
    ASSERT_NE(tipos, nullptr);
    EXPECT_EQ(tipos->type(QFileInfo(pasta.path() + QStringLiteral("/sub"))), QStringLiteral("Pasta"));
    // The file does not exist yet, so its type is decided from the path alone.
    EXPECT_EQ(tipos->type(QFileInfo(pasta.path() + QStringLiteral("/QUELVAR.FB"))), QStringLiteral("Arquivo FB"));
    {
        QFile fb(pasta.path() + QStringLiteral("/QUELVAR.FB"));
        ASSERT_TRUE(fb.open(QIODevice::WriteOnly));
        // 2,500,000 bytes are 2500000 / 1048576 ≈ 2.384 MiB, which pt-BR writes as "2,38 MiB" with
        // a decimal comma.
        fb.write(QByteArray(2500000, 'x'));
    }
    // The detail view is what has the size, type and date columns checked below.
    d->setViewMode(QFileDialog::Detail);
    d->show();
    auto* lista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(lista, nullptr);
    // The listing comes from a thread of the model's own.
    QModelIndex arquivo;
    // Up to 200 rounds of 20 ms of event processing, about 4 seconds, waiting for the model's
    // thread to list the file; the loop stops as soon as the row is found.
    for (int i = 0; i < 200 && !arquivo.isValid(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The view's root index is the folder being shown, so only its direct rows are searched.
        const QModelIndex raiz = lista->rootIndex();
        for (int r = 0; r < lista->model()->rowCount(raiz); ++r)
            if (lista->model()->index(r, 0, raiz).data().toString() == QLatin1String("QUELVAR.FB"))
                arquivo = lista->model()->index(r, 0, raiz);
    }
    ASSERT_TRUE(arquivo.isValid());
    // Sizes and dates as pt-BR writes them, whatever the machine's locale.
    EXPECT_EQ(arquivo.siblingAtColumn(1).data().toString(), QStringLiteral("2,38 MiB"));
    EXPECT_EQ(arquivo.siblingAtColumn(2).data().toString(), QStringLiteral("Arquivo FB"));
    // The expected date is built from the file's own modification time, so it does not depend on
    // when the test runs.
    EXPECT_EQ(arquivo.siblingAtColumn(3).data().toString(),
              QFileInfo(pasta.path() + QStringLiteral("/QUELVAR.FB")).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    // Chosen from the list, the file comes back by its full path.
    lista->setCurrentIndex(arquivo);
    // Selects the whole row, as a click would; the event processing that follows lets the dialog
    // take up the selection.
    lista->selectionModel()->select(arquivo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->selectedFiles(), QStringList{QDir(pasta.path()).absoluteFilePath(QStringLiteral("QUELVAR.FB"))});
    QHeaderView* cabecalho = lista->header();
    // Column 0, the name, is skipped; every other heading must be at least as wide as its title in
    // the header's font.
    for (int c = 1; c < cabecalho->count(); ++c) {
        const QString titulo = cabecalho->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(cabecalho->sectionSize(c), cabecalho->fontMetrics().horizontalAdvance(titulo)) << titulo.toStdString();
    }
    // Closed explicitly before the unique_ptr destroys the dialog.
    d->close();
}
