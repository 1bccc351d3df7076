#pragma once
#include "conversion/Preenchedor.h"
#include "db/SourceConnection.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ListaParametros;
class TargetDatabase;
class TClassesConversaoController;

// What a run did, group by group, for the runner's closing lines and the window's final box
// alike: the source rows, the rows read back from the target, where a group failed, and the
// reference rows the lookups inserted.
class ResumoConversao {
public:
    struct Grupo {
        QString chave;
        QString tabelaOrigem;
        qint64 linhasOrigem = -1;
        std::vector<std::pair<QString, qint64>> linhasDestino;  // target table, rows read back
        double segundos = 0;
        bool executado = false;
        bool falhou = false;
        qint64 linhasConvertidas = -1;  // rows written before the failed one; -1: no failure
        QString chaveFalha;             // the failed row's CONTROLE, when the failure names it
        bool interrompido = false;      // the operator (or a signal) stopped the run in this group
        DoubleEncodedCounts codificacaoDupla;  // double-encoded texts of the rows read
        qint64 controlesRemovidos = 0;         // control characters removed from the texts read
    };

    // Reference rows the lookups inserted during the run.
    struct Referencias {
        qint64 cidades = 0, fabricantes = 0, classes = 0;
        // Spellings the operator's map sent to existing rows (none created for them).
        qint64 cidadesDoMapa = 0, fabricantesDoMapa = 0, classesDoMapa = 0;
        bool comMapa = false;
    };

    // One line per group chosen in the run parameters, in the order the groups run.
    void inicia(const ListaParametros& MParams);
    // Times every filler the controller makes and notes where its group failed; told when a
    // group starts and ends.
    void acompanha(TClassesConversaoController& controlador,
                   std::function<void(const QString& chave)> aoIniciar = {}, std::function<void()> aoTerminar = {});
    // What the target now holds and the source rows, table by table, and the references the
    // run created (counted by the target attachment since its last zeraInsercoes()). After a
    // failed run (ok false) the source is counted only on a connection that still works, and
    // after one the operator interrupted not at all: a table another program keeps locked would
    // hold the summary for the whole read timeout after the operator asked to stop.
    void leDeVolta(TargetDatabase& destino, SourceConnection& origem, bool ok, bool interrompida);

    std::vector<Grupo>& grupos() { return m_grupos; }
    const std::vector<Grupo>& grupos() const { return m_grupos; }
    const Referencias& referencias() const { return m_referencias; }

    // The table as the runner prints it: a header, one line per group, the references, the
    // double-encoded texts.
    static QStringList linhas(const std::vector<Grupo>& grupos, const Referencias& criadas);
    QStringList linhas() const { return linhas(m_grupos, m_referencias); }
    static QString textoRestaurado();

private:
    std::vector<Grupo> m_grupos;
    Referencias m_referencias;
};
