#pragma once
#include "app/salvaguarda/PlanoConversao.h"
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// The question before every run of the window: which file, which groups, the target tables
// that will be emptied (with the rows they hold now) and the copy that will be made first.
// "Converter" (the default: Enter) goes on, "Cancelar" (Esc) leaves everything as it is.
class TDialogoConfirmacao : public QDialog {
    Q_OBJECT
public:
    explicit TDialogoConfirmacao(const PlanoConversao& plano, QWidget* pai = nullptr);

    QLabel* lblPergunta;
    QLabel* lblArquivo;
    QLabel* lblGrupos;
    QLabel* lblTabelas;  // names the table; its buddy
    QTableWidget* tblTabelas;
    QLabel* lblCopia;
    QPushButton* btnConverter;
    QPushButton* btnCancelar;

    const PlanoConversao& plano() const { return m_plano; }

private:
    PlanoConversao m_plano;
};
