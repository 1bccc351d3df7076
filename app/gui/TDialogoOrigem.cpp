/*
 * Builds the dialog that asks for the source database connection, tests it before closing, and
 * moves its fields other than the password to and from QSettings. The constructor fills the fields
 * from a SourceSettings and puts the refusal text on top. accept() builds settings from the fields
 * through configuracao() and tries a real login; when an AppError is thrown, the dialog stays open
 * and shows the error in place of the reason. carrega() and guarda() are static and use the same
 * store and group, so what guarda writes, carrega reads back at the next start.
 */
#include "app/gui/TDialogoOrigem.h"
#include "app/gui/PlataformaQt.h"
#include "common/AppError.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Both carrega and guarda open the store through here, so reading and writing use the same
// organization and application names.
QSettings armazenamento()
{
    return QSettings(QStringLiteral("Ostrevo"), QStringLiteral("FarmaciaOstrevo"));
}

// Object names let other code find each field by name; the line edit is parented to the dialog,
// which owns and deletes it.
QLineEdit* campo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* e = new QLineEdit(texto, pai);
    e->setObjectName(QLatin1String(nome));
    return e;
}
}  // namespace

TDialogoOrigem::TDialogoOrigem(const SourceSettings& atual, const QString& motivo, QWidget* pai)
    : QDialog(pai), m_atual(atual)
{
    setObjectName(QStringLiteral("dlgOrigem"));
    setWindowTitle(QStringLiteral("Banco de origem"));
    setFont(fontePadrao());

    lblMotivo = new QLabel(this);
    lblMotivo->setObjectName(QStringLiteral("lblMotivo"));
    lblMotivo->setWordWrap(true);
    lblMotivo->setTextFormat(Qt::PlainText);
    // Carriage returns in the server's message become line feeds, so the plain-text label breaks
    // lines where the message does; an empty reason shows a generic heading instead.
    lblMotivo->setText(motivo.isEmpty() ? QStringLiteral("Conexão com o banco de dados de origem (MySQL/MariaDB).")
                                        : QString(motivo).replace(QChar(13), QLatin1Char('\n')));
    lblMotivo->setMinimumWidth(360);

    edtServidor = campo(this, "edtServidor", atual.host);
    edtPorta = new QSpinBox(this);
    edtPorta->setObjectName(QStringLiteral("edtPorta"));
    // Zero is the bottom of the range and shows the special text "padrão" instead of 0, so a
    // stored port of 0 reads as the client's default.
    edtPorta->setRange(0, 65535);
    edtPorta->setSpecialValueText(QStringLiteral("padrão"));
    edtPorta->setValue(static_cast<int>(atual.port));
    edtSocket = campo(this, "edtSocket", atual.socket);
    edtSocket->setPlaceholderText(QStringLiteral("padrão do cliente"));
    edtBanco = campo(this, "edtBanco", atual.database);
    edtUsuario = campo(this, "edtUsuario", atual.user);
    // The password is never shown, nor written anywhere.
    edtSenha = campo(this, "edtSenha", atual.password);
    edtSenha->setEchoMode(QLineEdit::Password);

    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("&Servidor:"), edtServidor);
    formulario->addRow(QStringLiteral("&Porta:"), edtPorta);
    formulario->addRow(QStringLiteral("S&ocket:"), edtSocket);
    formulario->addRow(QStringLiteral("&Banco de dados:"), edtBanco);
    formulario->addRow(QStringLiteral("&Usuário:"), edtUsuario);
    formulario->addRow(QStringLiteral("S&enha:"), edtSenha);

    botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Conectar"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("C&ancelar"));
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(lblMotivo);
    coluna->addLayout(formulario);
    coluna->addWidget(botoes);
    setLayout(coluna);
    // A refused login is mostly a password: the cursor waits there.
    (motivo.isEmpty() ? edtServidor : edtSenha)->setFocus();
}

void TDialogoOrigem::accept()
{
    try {
        // The trial connection exists only inside the try block: it is used to test the login and
        // is not kept.
        SourceConnection tentativa(configuracao());
        tentativa.connect();
    } catch (const AppError& e) {
        // Only AppError is caught here; any other exception leaves accept(). The password is
        // selected so that typing replaces it.
        lblMotivo->setText(QString(e.message()).replace(QChar(13), QLatin1Char('\n')));
        edtSenha->setFocus();
        edtSenha->selectAll();
        return;
    }
    // Only a successful connect reaches the base accept, which closes the dialog with Accepted.
    QDialog::accept();
}

SourceSettings TDialogoOrigem::configuracao() const
{
    // Starting from m_atual keeps any SourceSettings field that the dialog has no control for.
    SourceSettings s = m_atual;
    s.host = edtServidor->text().trimmed();
    s.port = static_cast<unsigned>(edtPorta->value());
    s.socket = edtSocket->text().trimmed();
    s.database = edtBanco->text().trimmed();
    s.user = edtUsuario->text().trimmed();
    // Unlike the other fields, the password is not trimmed: leading or trailing spaces are kept as
    // typed.
    s.password = edtSenha->text();
    return s;
}

SourceSettings TDialogoOrigem::carrega()
{
    SourceSettings s;
    QSettings q = armazenamento();
    q.beginGroup(QStringLiteral("origem"));
    s.host = q.value(QStringLiteral("servidor"), s.host).toString();
    // Each key falls back to the value of a default-constructed SourceSettings, so a first start
    // with no stored group gives the defaults.
    s.port = q.value(QStringLiteral("porta"), s.port).toUInt();
    s.socket = q.value(QStringLiteral("socket"), s.socket).toString();
    s.database = q.value(QStringLiteral("banco"), s.database).toString();
    s.user = q.value(QStringLiteral("usuario"), s.user).toString();
    q.endGroup();
    // The password is never read from the store; an unset variable gives an empty password.
    s.password = qEnvironmentVariable("OSTREVO_SENHA_ORIGEM");
    return s;
}

void TDialogoOrigem::guarda(const SourceSettings& s)
{
    QSettings q = armazenamento();
    q.beginGroup(QStringLiteral("origem"));
    q.setValue(QStringLiteral("servidor"), s.host);
    q.setValue(QStringLiteral("porta"), s.port);
    q.setValue(QStringLiteral("socket"), s.socket);
    q.setValue(QStringLiteral("banco"), s.database);
    q.setValue(QStringLiteral("usuario"), s.user);
    q.endGroup();
    // sync writes to the store at once instead of waiting for the QSettings object to be
    // destroyed.
    q.sync();
}
