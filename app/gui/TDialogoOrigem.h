#pragma once
#include "db/SourceConnection.h"
#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The source connection as the operator gives it: server (host and port, or socket),
// database, user and password. What was entered, except the password, is remembered for the
// next start in Qt's settings store; the password lives only in memory.
class TDialogoOrigem : public QDialog {
    Q_OBJECT
public:
    // Pre-filled with `atual`; `motivo` (the server's refusal, when there was one) stands on top.
    TDialogoOrigem(const SourceSettings& atual, const QString& motivo, QWidget* pai = nullptr);

    // `atual` with what the fields now hold.
    SourceSettings configuracao() const;

    QLabel* lblMotivo;
    QLineEdit* edtServidor;
    QSpinBox* edtPorta;
    QLineEdit* edtSocket;
    QLineEdit* edtBanco;
    QLineEdit* edtUsuario;
    QLineEdit* edtSenha;
    QDialogButtonBox* botoes;

    // The remembered settings over the defaults; the password from OSTREVO_SENHA_ORIGEM, as for
    // the runner.
    static SourceSettings carrega();
    // Remembers everything but the password.
    static void guarda(const SourceSettings& s);

    // "Conectar": tries the login with what the fields hold; when the server refuses, the
    // dialog stays open with its reason on top.
    void accept() override;

private:
    SourceSettings m_atual;
};
