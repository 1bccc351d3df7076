#pragma once
#include <vector>

// What a group's rules do to its columns, kept with the group's filler beside the columns it
// reads, so that adding a column is one file: the checks that must know it without converting
// (the structure check, the cut and read notices of the pre-flight check) read these lists.

// A source column whose value the rules shorten to a fixed length, and how they measure it
// before they cut. Masked columns (CEP, documents, telephones) are not listed: the mask goes
// before their cut, so their length as read says nothing of what is cut.
struct CorteColuna {
    enum Medida {
        Inteiro,  // the value as read, without the quotes the rule drops
        Aparado,  // trimmed first
        Ultimos,  // trimmed; the last characters are kept (codes)
        Estado,   // trimmed first; a state's name written out becomes its two letters, uncut
    };
    const char* coluna;   // source column
    const char* destino;  // target table.column the rule writes
    int largura;
    Medida medida;
    char aspas;           // the quote character the rule drops first, or 0
};

// A source column the filler reads as a date or a number rather than as text.
struct LeituraColuna {
    enum Tipo { Data, Numero };
    const char* coluna;
    Tipo tipo;
};

// The columns a run writes into a target table, upper case, as one list.
struct ColunasDestino {
    const char* tabela;
    const char* colunas;
};

// A group's column facts.
struct ColunasGrupo {
    std::vector<CorteColuna> cortes;
    std::vector<LeituraColuna> leituras;
    std::vector<ColunasDestino> destino;
};
