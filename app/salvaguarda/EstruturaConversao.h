#pragma once
#include <QString>
#include <QStringList>
#include "conversion/ColunasGrupo.h"
#include <vector>

class SourceConnection;
class TargetDatabase;

// What a run of the selected groups needs to find on both sides before it writes anything:
// the source tables and the columns their fillers read; a target of dialect 1 with the tables
// the converters and lookups write and the columns they name. Reading it takes a few catalog
// queries, so every run checks it first and fails before emptying any table.
class EstruturaConversao {
public:
    struct Falta {
        QString lado;      // "origem" or "destino"
        QString onde;      // table or table.column
        QString problema;  // "tabela ausente", "coluna ausente", ...
    };

    // By run-parameter key.
    static QString tabelaOrigem(const QString& chave);
    static QStringList colunasOrigem(const QString& chave);
    static QStringList tabelasDestino(const QString& chave);
    static QStringList tabelasReferencia(const QString& chave);
    // The columns a run writes into a target table (converted and reference tables).
    static QStringList colunasDestino(const QString& tabela);
    // Converted and reference tables of the groups, each once.
    static QStringList tabelasDestinoDe(const QStringList& chaves);

    // What is missing; raises AppError when a side cannot be read at all.
    static std::vector<Falta> verificaOrigem(SourceConnection& origem, const QStringList& chaves);
    static std::vector<Falta> verificaDestino(TargetDatabase& destino, const QStringList& chaves);

    // A source column whose value the conversion rules shorten to a fixed length, and how the
    // rules measure it before they cut (kept with each group's filler), with its group's key: so
    // the check can count the values a run will shorten.
    struct Corte : CorteColuna {
        const char* chave = nullptr;  // run-parameter key
    };
    static const std::vector<Corte>& cortes();
    // The length the rule of c measures in the value v: up to its last character that is no
    // blank, since blanks at the end are no part of what is stored.
    static int medida(const Corte& c, const QString& v);

    // A source column the filler reads as a date or a number rather than as text.
    struct Leitura : LeituraColuna {
        const char* chave = nullptr;  // run-parameter key
    };
    static const std::vector<Leitura>& leituras();

    // Rows of a source table; raises AppError when it cannot be read.
    static qint64 contaOrigem(SourceConnection& origem, const QString& tabela);

    // One line per missing piece, for a message.
    static QString descreve(const std::vector<Falta>& faltas);
};
