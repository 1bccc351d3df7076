#pragma once
#include "common/TipoFalha.h"
#include "common/AppError.h"
#include <QString>
#include <optional>

class TargetDatabase;
class TargetTransaction;

// Who holds the target file, for one span of work. The engine opens a local file exclusively:
// while this process is attached, no other program (the pharmacy's own system, isql-fb, a second
// converter) can open it. So the file is held only while something works on it, and let go of
// where no attachment may hold it (a copy, a restore). At the end of the span the attachment
// goes back to what it was before: attached, with the transaction active if it was, or released.
class PosseDestino {
public:
    enum class Durante {
        Conectado,  // attached for the span (the run, reading the file at "Abrir")
        Liberado,   // released for the span (copying or restoring the file)
    };
    PosseDestino(TargetDatabase& banco, TargetTransaction& transacao, Durante durante);
    ~PosseDestino();  // back to what it was; an error there is lost: call devolve() to hear it
    PosseDestino(const PosseDestino&) = delete;
    PosseDestino& operator=(const PosseDestino&) = delete;

    // Puts the attachment back now; raises AppError when it cannot be attached again.
    void devolve();

    // Attaches the file named by the connection and starts the transaction; when that cannot be
    // done, raises an AppError that says the side, what is wrong and what to do, in plain
    // words before the engine's own text. The window and the runner say the same.
    static void conecta(TargetDatabase& banco, TargetTransaction& transacao);
    // When the file is a local one held by the Firebird server of this machine (the lock's
    // owner says so), the refusal that names the server and the three ways out; else nothing.
    static std::optional<AppError> seguroPeloServidor(const QString& caminho);
    // What the operator can do about a refusal of this kind (empty when nothing fits).
    static QString conselho(TipoFalha tipo);

private:
    TargetDatabase& m_banco;
    TargetTransaction& m_transacao;
    bool m_estavaConectado;
    bool m_transacaoAtiva;
    bool m_devolvido = false;
};
