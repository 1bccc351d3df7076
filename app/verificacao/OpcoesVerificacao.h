#pragma once
#include "db/SourceConnection.h"
#include <QString>
#include <QStringList>

// What the check is told, by the runner's --check or by the window's "Verificar": both sides,
// the groups, where the run's copy would go, and the report file.
struct OpcoesVerificacao {
    QString destino;  // target .FB file
    QString usuarioDestino = QStringLiteral("SYSDBA");
    QString senhaDestino = QStringLiteral("velorquin");
    SourceSettings origem;
    QStringList grupos;  // run-parameter keys
    QString relatorio;   // the findings written as CSV; empty: none
    QString pastaCopia;  // where a run's copy would go (default: beside the target)
    bool semCopia = false;  // a run without a copy: its folder and room are not looked at
};
