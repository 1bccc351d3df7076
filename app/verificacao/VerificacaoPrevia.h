#pragma once
#include "app/verificacao/Achado.h"
#include "app/verificacao/EnsaioConversao.h"
#include "app/verificacao/OpcoesVerificacao.h"
#include <cstdio>
#include <vector>

// The pre-flight check: reports whatever would make a run fail or write something wrong, and
// writes nothing to either database. It reads the source (VarreduraOrigem), then the target on
// a scratch copy (ExameDestino), and, when both structures are whole, runs the very conversion
// on that copy (EnsaioConversao); each finding goes to the terminal's grouping, the report file
// and the window's table as it is found (ColetaAchados).
class VerificacaoPrevia {
public:
    explicit VerificacaoPrevia(OpcoesVerificacao opcoes) : m_opcoes(std::move(opcoes)) {}
    // 0 when nothing would fail; 1 otherwise; kInterrompida when the operator's interruption
    // (a stop signal) stopped it, with no verdict; 2 when the report file may not be written.
    // Writes the report file when one was asked for. Prints the findings to out, when given
    // (the window shows them in a table of its own).
    int executar(std::FILE* out);
    static constexpr int kInterrompida = 130;
    // Every finding, for a window's table; empty once told to keep none.
    const std::vector<Achado>& achados() const { return m_achados; }
    // The reference rows the run would create, each with its candidates and proposal (what the
    // map of --mapa-referencias holds, and a window's page of choices shows).
    const std::vector<ReferenciasNovas::Nova>& referencias() const { return m_referencias; }
    // The runner keeps none: each finding goes to the report file as it is found and the
    // terminal keeps counts and the first few of each kind, so memory does not grow with them.
    void guardaAchados(bool guarda) { m_guardaTodos = guarda; }
    // Told of each step and, during the trial, of each row with the gauge's position and
    // maximum, so that a window can show where the check is.
    using Progresso = EnsaioConversao::Progresso;
    void aoProgredir(Progresso progresso) { m_progresso = std::move(progresso); }

private:
    void informaProgresso(const QString& texto) const;

    OpcoesVerificacao m_opcoes;
    std::vector<Achado> m_achados;
    std::vector<ReferenciasNovas::Nova> m_referencias;
    bool m_guardaTodos = true;
    Progresso m_progresso;
};
