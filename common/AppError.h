#pragma once
#include "common/TipoFalha.h"
#include <QByteArray>
#include <QString>
#include <exception>

// Every failure of the system travels as this exception; its message is what the operator reads.
// Where a failure is about one value, the field and the value travel with it as data (the
// message is built from them), so that a report or a summary never reads them back out of
// the sentence; the walk over the source rows adds the table and the row's key.
class AppError : public std::exception {
public:
    struct Fatos {
        QString tabela;    // the source table of the row, when known
        QString controle;  // the row's key as read (raw), when known
        QString campo;     // the source field or target column the message names
        QString valor;     // the value as it came (raw): escaped only where it is shown
    };
    explicit AppError(const QString& message);
    AppError(const QString& message, Fatos fatos);
    // A database's refusal, with its kind as its error codes tell it.
    AppError(const QString& message, TipoFalha tipo, Fatos fatos = {});
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    const Fatos& fatos() const noexcept { return m_fatos; }
    TipoFalha tipo() const noexcept { return m_tipo; }

private:
    QString m_message;
    QByteArray m_utf8;
    Fatos m_fatos;
    TipoFalha m_tipo = TipoFalha::nenhum;
};
