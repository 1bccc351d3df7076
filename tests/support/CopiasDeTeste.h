#pragma once
// What tests do with the safety net's copies and marker that a run never does by itself: take a
// copy outside a run, read the marker back, leave a marker as a killed run leaves it.
#include "app/salvaguarda/CopiaDestino.h"
#include <QFileInfo>
#include <optional>

namespace copias_de_teste {
inline std::optional<CopiaDestino::Marca> leMarca(const QString& destino)
{
    return CopiaDestino::procuraMarca(destino).marca;
}

// A copy of the file taken as a run takes it (with its record); its path.
inline QString copia(const QString& destino, const QString& pasta = QString())
{
    const QString nome = CopiaDestino::nomeCopia(destino, pasta);
    CopiaDestino::copiaPara(destino, nome);
    return nome;
}

// The marker a run killed while converting leaves: the copy whole, the lock let go.
inline void marcaDeExecucaoMorta(const QString& destino, const QString& copia)
{
    CopiaDestino::MarcaDaExecucao m(destino, copia);
    m.copiaInteira(QFileInfo(copia).size(), CopiaDestino::resumo(copia));
}

// Removes the marker of a run of the file that did not end.
inline void removeMarca(const QString& destino)
{
    if (const auto m = leMarca(destino))
        CopiaDestino::MarcaDaExecucao(*m).remove();
}
}  // namespace copias_de_teste
