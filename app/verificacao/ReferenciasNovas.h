#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class TargetDatabase;

// The reference rows a run will create (cities, makers, fiscal classes), as the check's trial
// on the scratch copy created them, each with the source rows that use it; and, for a city or
// maker, the row of the same table it resembles, existing or also new: the same name once
// accents, letter case, blanks (no-break spaces too), hyphens, apostrophes and a trailing
// state ("- SP") are set aside. The run still creates each one (its rule is exact text); the
// operator decides whether the source should be mended first.
class ReferenciasNovas {
public:
    struct Nova {
        QString tabela;    // CIDADES, CADFABR, CLASFISC
        QString campo;     // the column of the name
        QString controle;  // the source row whose lookup created it
        QString valor;     // the name as the run stores it
        QString problema;
        QString tipo;      // the kind the terminal groups by
    };

    // Reads the rows the reference tables of the groups hold before the trial (they are read
    // again afterwards: what is there now, the trial did not create).
    ReferenciasNovas(TargetDatabase& db, const QStringList& grupos);
    // After the trial, whose trigger recorded beside every row written the source row it came
    // from ("TBCLIENTES 12"): the rows its lookups created.
    std::vector<Nova> novas(TargetDatabase& db) const;

    // A name compared without what the eye passes over: accents, letter case, blanks and
    // no-break spaces, hyphens and dashes, the apostrophes ' ’ ‘ ´ `. Empty for a name of none
    // of its letters.
    static QString chaveNome(const QString& nome);
    // A city likewise, less a trailing state ("SAO PAULO - SP", "SAO PAULO/SP"), which *uf
    // receives (empty when there is none).
    static QString chaveCidade(const QString& cidade, QString* uf);
    // A state as its two letters: the letters themselves, or a state's name written out
    // ("São Paulo"); empty for a blank and for anything else. The converters' own rule
    // (Estados::sigla), so that the check compares cities as a run files them.
    static QString uf(const QString& estado);

private:
    struct Existente {
        QString codigo, nome, estado;
    };
    struct Tabela {
        QString nome, codigo, texto, estado;  // table and columns (estado: CIDADES only)
        std::vector<Existente> linhas;
        QHash<QString, std::vector<int>> porChave;  // comparison key -> rows
    };
    void le(TargetDatabase& db, Tabela& t);
    QStringList m_grupos;
    std::vector<Tabela> m_tabelas;
};
