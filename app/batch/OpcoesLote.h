#pragma once
#include "app/verificacao/OpcoesVerificacao.h"
#include <QString>
#include <QStringList>

// The batch runner's command line: what the check is told (target, source, groups, report,
// the copy's folder), and what only a run uses.
struct OpcoesLote : OpcoesVerificacao {
    bool verificar = false;        // --check: report what would fail, write nothing
    bool mantemParcial = false;    // --mantem-parcial: a failed run is not restored
    bool restaura = false;         // --restaura: put back the copy of an interrupted run, then stop
    bool mantemAtual = false;      // --mantem-atual: forget an interrupted run, keep the file as it is
    // --aceita-copia-inspecionada, with --restaura: a copy opened since (only its header's
    // counters moved) is put back all the same.
    bool aceitaCopiaInspecionada = false;
    bool mantemCopias = false;     // --mantem-copias: a committed run removes no earlier copy
    bool ajuda = false;
    bool versao = false;           // --version: prints the version and stops
    QString resumoJson;            // --resumo-json: the summary written as JSON for scripts
    // For the benchmark: every statement sent to the target goes to this file; the window's
    // event processing once per row; the groups' inserts as literal statements (the oracle of
    // the bound ones) instead of prepared once with bound values.
    QString registroComandos;
    bool eventosQt = false;
    bool comandosLiterais = false;

    // What --check is told of these options.
    OpcoesVerificacao verificacao() const;
    // Raises AppError with a readable reason for a malformed command line.
    static OpcoesLote ler(const QStringList& argumentos);
    static QString uso();
};
