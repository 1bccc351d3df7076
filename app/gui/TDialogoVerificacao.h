#pragma once
#include "app/verificacao/Achado.h"
#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// Every finding of the check in one sortable table, and the runner's CSV report on request.
class TDialogoVerificacao : public QDialog {
    Q_OBJECT
public:
    TDialogoVerificacao(std::vector<Achado> achados, QWidget* pai = nullptr);

    QLabel* lblResultado;
    QTableWidget* tblAchados;
    QPushButton* btnSalvar;
    QPushButton* btnFechar;

    // Where "Salvar relatório…" writes; empty when cancelled. The save dialog unless replaced
    // (tests answer without a modal dialog).
    std::function<QString(QWidget* pai)> escolheArquivo;
    // The target checked: the report is never written over it, its marker or its copies.
    QString destino;

    void btnSalvarClick();

private:
    std::vector<Achado> m_achados;
};
