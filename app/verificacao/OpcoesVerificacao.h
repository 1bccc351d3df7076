#pragma once
#include "db/SourceConnection.h"
#include <QString>
#include <QStringList>
#include <memory>

class MapaReferencias;

// What the check is told, by the runner's --check or by the window's "Verificar": both sides,
// the groups, where the run's copy would go, and the report file.
struct OpcoesVerificacao {
    QString destino;  // target .FB file (--destino)
    QString usuarioDestino = QStringLiteral("SYSDBA");
    QString senhaDestino = QStringLiteral("velorquin");
    SourceSettings origem;
    QStringList grupos;  // run-parameter keys
    QString relatorio;   // the findings written as CSV; empty: none (--relatorio)
    QString pastaCopia;  // where a run's copy goes (--pasta-copia; default: beside the target)
    bool semCopia = false;  // --sem-copia: no copy, so a failure keeps what it wrote
    // --mapa-referencias: the check writes the map of the reference rows a run would create;
    // a run reads it (unless `mapa` is given) and takes its "usar" lines.
    QString mapaReferencias;
    // A map already in memory (a window's choices): a run takes it instead of reading a file.
    std::shared_ptr<MapaReferencias> mapa;
};
