#pragma once
#include "app/ResumoConversao.h"
#include "app/salvaguarda/ConversaoProtegida.h"
#include "app/batch/OpcoesLote.h"
#include <QString>
#include <cstdio>
#include <optional>
#include <vector>

class TargetDatabase;
class TargetTransaction;
class SourceConnection;
class MessageBoxes;
class ProgressoTerminal;
class ListaParametros;

// One run of the batch runner: opens the target as the window does, runs the same controller
// and fillers, and reads back what was written.
class ExecucaoLote {
public:
    using ResumoGrupo = ResumoConversao::Grupo;
    using Referencias = ResumoConversao::Referencias;

    explicit ExecucaoLote(OpcoesLote opcoes) : m_opcoes(std::move(opcoes)) {}
    // 0 after a committed run (or a restore asked for); 1 when the run failed (and was
    // restored); 2 when the target could not be opened, an interrupted run of it waits for the
    // operator's word or a run of it is under way; 3 when the copy could not be put back (a
    // failed run, or --restaura); 130 when the operator interrupted the run.
    int executar(std::FILE* out, bool terminal);
    const QString& copia() const { return m_copia; }
    const std::vector<ResumoGrupo>& resumo() const { return m_resumo.grupos(); }
    const Referencias& referencias() const { return m_resumo.referencias(); }

private:
    // The steps of a run, in order.
    // An earlier run of this file that did not end: restores it, forgets it or stops; the exit
    // status when the run stops here.
    std::optional<int> resolvePendente(ProgressoTerminal& progresso);
    bool abreDestino(TargetDatabase& destino, TargetTransaction& transacao, ProgressoTerminal& progresso);
    // The run parameters of the chosen groups; starts their summary lines.
    ListaParametros parametros();
    static void imprimeResumo(std::FILE* out, const std::vector<ResumoGrupo>& resumo, const Referencias& criadas);
    // From the pending run to the summary; the exit status.
    int executaConversao(std::FILE* out, ProgressoTerminal& progresso);
    // Prints the summary; the exit status.
    int relata(std::FILE* out, double segundos, bool ok, const TConversaoProtegida& protegida);
    // --resumo-json: the summary for scripts, written whatever the exit.
    void gravaResumoJson(const QString& arquivo, double segundos, int saida, const QString& falha,
                         MessageBoxes& mensagens) const;
    OpcoesLote m_opcoes;
    ResumoConversao m_resumo;
    QString m_copia;
    bool m_restaurado = false;
};
