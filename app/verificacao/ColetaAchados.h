#pragma once
#include "app/verificacao/Achado.h"
#include "app/verificacao/AgrupamentoAchados.h"
#include <vector>

class RelatorioCsv;

// Where every part of the check puts what it finds: each finding made safe to show, counted in
// the terminal's grouping, written to the report when there is one, and kept for a window's
// table when asked to.
class ColetaAchados {
public:
    // relatorio: the report the findings go to as they come, or none; guarda: where each finding
    // is kept (a window's table), or none: the grouping keeps counts and the first few (the runner).
    ColetaAchados(RelatorioCsv* relatorio, std::vector<Achado>* guarda) : m_relatorio(relatorio), m_guarda(guarda) {}

    void acrescenta(Achado a);
    // lado, then "TABELA" or "TABELA.CAMPO" or nothing.
    void acrescenta(bool erro, const QString& lado, const QString& onde, const QString& problema);
    void acrescenta(bool erro, const QString& lado, const QString& problema);

    const AgrupamentoAchados& grupos() const { return m_grupos; }

private:
    RelatorioCsv* m_relatorio;
    std::vector<Achado>* m_guarda;
    AgrupamentoAchados m_grupos;
};
