#pragma once
#include "app/verificacao/OpcoesVerificacao.h"
#include <QString>
#include <QTemporaryDir>
#include <map>

class ColetaAchados;
class TargetDatabase;

// The check's reading of the target: what a run refuses before touching anything, what its
// safety net will meet, and the tables and columns the groups write, all read on a scratch copy
// (even a read-only attachment moves counters in the file's header, and the check must leave
// the file byte for byte as it was). The copy stays for the trial while this object lives, in a
// folder that names the check's process.
class ExameDestino {
public:
    ExameDestino(const OpcoesVerificacao& opcoes, ColetaAchados& achados);
    // True when the copy was made and its structure is whole, so the trial can run on it.
    // linhasOrigem: each group's source row count, when known (an empty source table empties
    // the target's: a notice).
    bool examina(const std::map<QString, qint64>& linhasOrigem);
    // The scratch copy, once examina() made it.
    const QString& copia() const { return m_copia; }
    // The scratch copies are kept in "<temp>/ostrevo-verificacao-<process>-XXXXXX": removes
    // those of this user whose check no longer lives (killed hard: nothing removed them).
    static void removeRestos();

private:
    bool estrutura(TargetDatabase& destino, const std::map<QString, qint64>& linhasOrigem);

    const OpcoesVerificacao& m_opcoes;
    ColetaAchados& m_achados;
    QTemporaryDir m_pasta;
    QString m_copia;
};
