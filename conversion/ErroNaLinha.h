#pragma once
#include "common/AppError.h"

// A failure while one source row was converted: the message names the table and the row, and
// the row's key travels with it, so that a summary can name the row without reading the text.
class ErroNaLinha : public AppError {
public:
    ErroNaLinha(const QString& message, QString chave, Fatos fatos)
        : AppError(message, std::move(fatos)), m_chave(std::move(chave))
    {
    }
    // The row's CONTROLE as a message shows it (ProgressWalk::chaveLegivel); empty when unknown.
    const QString& chave() const noexcept { return m_chave; }

private:
    QString m_chave;
};
