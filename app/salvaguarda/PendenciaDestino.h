#pragma once
#include "app/salvaguarda/CopiaDestino.h"
#include <QString>
#include <optional>

// A run of a target file that did not end, as its marker tells it, and what the operator may
// do about it: the runner's --restaura and --mantem-atual and the window's question on "Abrir"
// go through here, so both follow the same rules. The marker is found by the file's identity,
// whatever name the file was given then and now.
class PendenciaDestino {
public:
    enum class Estado {
        Nenhuma,            // no marker
        EmAndamento,        // the run lives (another process): nothing may be touched
        CopiaInterrompida,  // killed while taking its copy: the file was never written
        Interrompida,       // killed while converting: the file may hold part of the run
        Danificado,         // killed while restoring: the file is torn; only the copy is safe
        MarcaDanificada,    // a marker the net did not write as it stands: nothing is touched
    };

    explicit PendenciaDestino(QString destino);
    Estado estado() const { return m_estado; }
    const std::optional<CopiaDestino::Marca>& marca() const { return m_lida.marca; }
    // What the operator reads (empty for Nenhuma).
    QString texto() const;
    // What the operator may do about it (empty for a run that lives or none).
    QString conselho() const;
    // What --restaura reads when no run of the file is pending.
    static QString textoSemPendencia(const QString& destino);

    // Puts the copy back after checking it, and removes the marker; answers the copy used.
    // Raises AppError when the run lives, the marker is damaged or the copy is not the net's
    // own or cannot be written back (the marker then stays, saying whether the file was
    // touched).
    // A file at the target that is not the one the run left is first put aside, whole.
    // With aceitaInspecionada, a copy whose only change is its header's counters goes back too.
    QString restaura(bool aceitaInspecionada = false);
    // Where restaura() put the file it found, and why, in a sentence; empty when it did not.
    QString textoPostoDeLado() const;
    // Forgets the marker and keeps the file as it is. Raises AppError for a run that lives, a
    // damaged marker and a torn file.
    void esquece();

private:
    QString m_destino;
    CopiaDestino::MarcaLida m_lida;
    Estado m_estado = Estado::Nenhuma;
    QString m_postoDeLado;
    QString m_motivoPostoDeLado;
};
