#pragma once
#include <QString>
#include <cstdio>
#include <memory>

class QAction;
class QMessageBox;
class QWidget;

// What the window's program says of itself: its version, the texts of --help and --version
// (printed before any window or display is needed), and the "Sobre…" box the window offers.
class SobrePrograma {
public:
    static QString textoVersao();  // "FarmaciaOstrevo 1.3.0"
    static QString textoAjuda();
    static QString textoSobre();

    // --help (-h) or --version among the arguments: prints its text and answers the exit status
    // (0). Otherwise -1, and the program goes on to open the window; other arguments are ignored.
    static int respondeLinhaDeComando(int argc, char** argv, std::FILE* saida = stdout);

    // Adds "Ajuda" (F1, the operator's guide) and "Sobre…" to the menu of the right mouse button.
    static QAction* instala(QWidget& janela);
    // The box as it is shown, not yet executed.
    static std::unique_ptr<QMessageBox> criaCaixa(QWidget* pai);
};
