#pragma once
#include "common/AppError.h"
#include "common/TipoFalha.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace Firebird { class IStatus; class FbException; }

// A refusal of the Firebird engine or server as its status vector tells it: the error codes,
// the operating system's error number, the file an I/O error names and the on-disk structure
// numbers of a wrong-version file; from them its kind. The text is the client's own
// formatting of the same vector, shown after the operator's sentence, never read back.
class FalhaDestino {
public:
    explicit FalhaDestino(Firebird::IStatus* status);
    explicit FalhaDestino(const Firebird::FbException& e);
    // A vector as the client library lays it out (isc_arg_gds code, its arguments, ..., isc_arg_end).
    FalhaDestino(const intptr_t* vetor, const QString& texto);

    TipoFalha tipo() const { return m_tipo; }
    const QString& texto() const { return m_texto; }
    const std::vector<intptr_t>& codigos() const { return m_codigos; }
    int numeroSistema() const { return m_errno; }  // errno of an I/O or system error, or 0
    const QString& arquivo() const { return m_arquivo; }  // the file an I/O error names
    // A file of another on-disk structure: the one found (major, minor), else 0.
    int odsMaior() const { return m_odsMaior; }
    int odsMenor() const { return m_odsMenor; }

    // The exception the target's classes raise: the side, the sentence of the kind, the text.
    AppError erro(AppError::Fatos fatos = {}) const;
    AppError erro(const QString& textoAcrescido, AppError::Fatos fatos) const;

private:
    void le(const intptr_t* vetor);
    TipoFalha classifica(const char* sqlstate) const;
    bool tem(intptr_t codigo) const;

    QString m_texto;
    std::vector<intptr_t> m_codigos;
    int m_errno = 0;
    QString m_arquivo;
    int m_odsMaior = 0;
    int m_odsMenor = 0;
    QString m_argumentoBug;
    TipoFalha m_tipo = TipoFalha::nenhum;
};
