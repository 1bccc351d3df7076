#pragma once
#include "app/ResumoConversao.h"
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class QUrl;

// What a run of the window did, to be read at leisure after its closing box: a row per group
// (source rows, rows read back from each target table, seconds, how it ended, the failed row
// with its CONTROLE), the references, and the copy of the target with a button to its folder.
// "Copiar" puts the same account as text (the closing box's details) on the clipboard.
class TDialogoResumo : public QDialog {
    Q_OBJECT
public:
    // The run's account as the window keeps it.
    struct Dados {
        ResumoConversao resumo;
        QString copia;  // empty: none was taken
        bool restaurado = false;
        double segundos = 0;
        QStringList copiasRemovidas;
        QString texto;  // the same account as text
    };

    explicit TDialogoResumo(Dados dados, QWidget* pai = nullptr);

    // How a group ended, in words: "concluído", "não executado", "FALHOU no registro 3
    // (CONTROLE 123)", "interrompido no registro 3".
    static QString situacao(const ResumoConversao::Grupo& grupo);

    // Opens the copy's folder in the desktop's file manager (QDesktopServices unless replaced:
    // tests note the address).
    std::function<bool(const QUrl&)> abreEndereco;

    QLabel* lblGrupos;  // names the table; its buddy
    QTableWidget* tblGrupos;
    QLabel* lblReferencias;
    QLabel* lblTempo;
    QLabel* lblCopia;
    QPushButton* btnAbrirPasta;
    QPushButton* btnCopiar;
    QPushButton* btnFechar;

    const Dados& dados() const { return m_dados; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Dados m_dados;
};
