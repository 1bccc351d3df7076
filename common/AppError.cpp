/*
 * Each constructor keeps the message together with its UTF-8 copy, so what() returns a pointer
 * that stays valid as long as the exception does.
 */
#include "common/AppError.h"

AppError::AppError(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}

AppError::AppError(const QString& message, Fatos fatos)
    : m_message(message), m_utf8(message.toUtf8()), m_fatos(std::move(fatos))
{
}

AppError::AppError(const QString& message, TipoFalha tipo, Fatos fatos)
    : m_message(message), m_utf8(message.toUtf8()), m_fatos(std::move(fatos)), m_tipo(tipo)
{
}
