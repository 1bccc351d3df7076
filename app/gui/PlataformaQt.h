#pragma once
#include "platform/Platform.h"
#include "platform/QtEventPump.h"
#include <QFont>
#include <QSize>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QApplication;
class QWidget;

// Message boxes of the window: modal, a single OK button, the standard title of their kind.
class TMensagensQt : public MessageBoxes {
public:
    void warning(const QString& text) override;
    void information(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;
    // A box of the kind whose details (shown on request, in a fixed-width font) hold `details`.
    void withDetails(Kind kind, const QString& text, const QString& details) override;
    // That box as it is shown, not yet executed: every line of the details can be read, the
    // box grows with them up to a part of the screen and scrolls beyond.
    static std::unique_ptr<QMessageBox> criaCaixaComDetalhes(QMessageBox::Icon tipo, const QString& text,
                                                             const QString& detalhes, QWidget* pai = nullptr);
    // The text as the box shows it: a carriage return is a line break.
    static QString textoExibido(const QString& text);
    // The box of a kind (Warning, Information, Critical, Question) as it is shown, not yet
    // executed: title, text and buttons.
    static std::unique_ptr<QMessageBox> criaCaixa(QMessageBox::Icon tipo, const QString& text,
                                                  QWidget* pai = nullptr);
    // The standard title of a kind, in the language of Qt's own texts.
    static QString tituloPadrao(QMessageBox::Icon tipo);
    // The window is gone (destroyed from outside, the session ending): a box would come up over
    // nothing and wait for nobody. Meanwhile the texts go to standard error, details included,
    // and a question answers no.
    static void semJanela(bool sim);
    static bool semJanela();
    // While set, a box with details also offers "Ver resumo…": the box closes and `abre` shows
    // the run's summary view over the box's parent. The window sets it for its runs.
    static void ofereceResumo(std::function<void(QWidget* pai)> abre);
    // The button "Ver resumo…" added to a box; returned so the caller knows it was pressed.
    static QAbstractButton* acrescentaResumo(QMessageBox& caixa);
};

// Makes the pictures and the theme of the resource file reachable (the GUI is a static library).
void inicializaRecursos();

// Where the theme lives among the resources.
inline const char* const kRecursoTema = ":/tema/TurquoiseGray.qss";

// Applies the theme "Turquoise Gray" to the whole application. When the style sheet cannot be
// read the program says so in a warning box and keeps the default look; the answer tells which.
bool aplicaTema(QApplication& app, const QString& recurso = QString::fromLatin1(kRecursoTema));

// Where Qt keeps its own translations (qt6-translations-l10n).
QString pastaTraducoesQt();

// Qt's own texts (file dialog, standard buttons) in Brazilian Portuguese, read from the given
// folder; the message box titles follow. False when the catalogue is missing there: Qt's
// texts and the titles are then the English ones. Call before creating any widget.
bool instalaTraducao(QApplication& app, const QString& pasta = pastaTraducoesQt());
bool traducaoInstalada();

// Sizes a window for the screen it opens on (its parent's, else the primary one): the size it
// asks for, but no larger than the screen's free part leaves once its frame is drawn around it.
void ajustaATela(QWidget* janela, QSize desejado);
// The room a window may take on that screen, frame and title bar set aside.
QSize espacoNaTela(const QWidget* janela);
// A label of plain text (a file name may hold "<" or "&") that wraps and can be selected.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto);

// The window's font: Tahoma when the machine has it, otherwise the closest one it has.
QString familiaFonte();
QFont fontePadrao(int pixels = 11, bool negrito = false);
