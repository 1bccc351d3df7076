#pragma once
#include <QString>
#include <QStringList>
#include <map>

class ColetaAchados;
class SourceConnection;

// The check's reading of the source: the tables and columns the groups read, then every row of
// each group's table read as a run reads it, naming each field a run would stop at, store
// otherwise than it stands (repaired, composed, cut, read as a date of 1899 or as active), or
// that holds a registry number worth a second look.
class VarreduraOrigem {
public:
    VarreduraOrigem(const QStringList& grupos, ColetaAchados& achados);
    // False when a table or column is missing (the rows of the tables that are whole are read).
    bool verifica(SourceConnection& origem);
    // Each group's row count, by its run-parameter key; empty unless every table could be read.
    const std::map<QString, qint64>& linhas() const { return m_linhas; }

private:
    // Reads every row of the group's table as a run would, naming what it finds; its row count.
    qint64 leLinhas(SourceConnection& origem, const QString& chave, const QString& tabela);

    QStringList m_grupos;
    ColetaAchados& m_achados;
    std::map<QString, qint64> m_linhas;
};
