#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class TargetDatabase;
class TargetTransaction;

// What a run of the window is about to do, told before anything is written: the file, the
// groups, the target tables it will empty with the rows they hold now, and where the copy of
// the file goes. Reading it attaches to the file, counts and lets go again.
class PlanoConversao {
public:
    struct Tabela {
        QString grupo;       // the group's name, as the window shows it
        QString nome;        // the target table
        qint64 linhas = -1;  // rows it holds now; -1 when it cannot be counted (missing table)
    };

    // The plan for the groups (run-parameter keys, in their run order) on the file the
    // connection names, each group called by its name in `nomes` (same order; the groups' own
    // names when empty); the copy goes to `pastaCopia` (empty: beside the real file).
    // Raises AppError, in the words of PosseDestino, when the file cannot be attached.
    static PlanoConversao le(TargetDatabase& banco, TargetTransaction& transacao, const QStringList& chaves,
                             const QStringList& nomes = {}, const QString& pastaCopia = QString(),
                             bool semCopia = false);

    QString destino;          // the file as the operator chose it
    QStringList grupos;       // the groups' names, in run order
    std::vector<Tabela> tabelas;
    bool semCopia = false;
    QString pastaCopia;       // where the copy goes
    QString modeloCopia;      // "<pasta>/<file>.copia-AAAAMMDD-HHMMSS"
    qint64 tamanhoArquivo = 0;

    // A count for the operator: "1.234 linhas", "1 linha", "nenhuma linha", "? (tabela ausente)".
    static QString textoLinhas(qint64 linhas);
    // The whole plan as plain lines (the confirmation's text, copied or logged).
    QString texto() const;
};
