#pragma once
#include <QString>

class QAction;
class QDialog;
class QWidget;

// The operator's guide inside the program: the HTML made from docs/guia at build time, kept in
// the program's resources with its pictures and shown by a text browser of its own, so that no
// web browser or installed file is needed.
class GuiaOperador {
public:
    static QString endereco();  // "qrc:/guia/guia-do-operador.html"

    // Adds "Ajuda" (F1) to the window, in the menu of the right mouse button: it opens the guide.
    static QAction* instala(QWidget& janela);
    // Shows the guide beside the window, at a section's anchor when one is given; the same
    // dialog is raised again rather than opened twice.
    static QDialog* abre(QWidget& janela, const QString& secao = QString());
};
