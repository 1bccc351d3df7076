#pragma once
#include "app/verificacao/OpcoesVerificacao.h"
#include "app/verificacao/ReferenciasNovas.h"
#include "db/TargetCatalog.h"
#include <QString>
#include <functional>
#include <set>
#include <vector>

class ColetaAchados;
class TargetDatabase;

// The trial run on a scratch copy of the target, which it alters freely: the copy loses what
// would stop the trial at the first problem (keys, foreign keys, indices, column widths) and
// learns the source row of every row written; the program's own conversion runs on it; then
// the values that outgrew their columns, the codes distinct source keys share and the reference
// rows its lookups created are read back, each named by the source row it came from, row by row:
// what it holds is what it found, not what it read.
class EnsaioConversao {
public:
    // Told of each row with the gauge's position and maximum.
    using Progresso = std::function<void(const QString& texto, int posicao, int maximo)>;
    EnsaioConversao(const OpcoesVerificacao& opcoes, ColetaAchados& achados, const Progresso& progresso);
    // The copy must hold the target's structure whole (the check of the target said so).
    void roda(const QString& copia);
    // Where the reference rows the run would create go as well (for the map and a window's
    // choices); none by default.
    void guardaReferencias(std::vector<ReferenciasNovas::Nova>* destino) { m_referencias = destino; }

private:
    void preparaCopia(TargetDatabase& db, const QStringList& tabelas, const std::vector<TargetCatalog::Key>& chaves,
                      const std::vector<TargetCatalog::TextColumn>& textos);
    void converte(TargetDatabase& db);
    void valoresLongos(TargetDatabase& db, const std::vector<TargetCatalog::TextColumn>& textos);
    void codigosRepetidos(TargetDatabase& db, const std::vector<TargetCatalog::Key>& chaves);

    const OpcoesVerificacao& m_opcoes;
    ColetaAchados& m_achados;
    const Progresso& m_progresso;
    std::vector<ReferenciasNovas::Nova>* m_referencias = nullptr;
    // The keys preparaCopia could not index (codigosRepetidos sorts their rows instead).
    std::set<QString> m_semIndice;
};
