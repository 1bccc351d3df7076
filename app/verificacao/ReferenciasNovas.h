#pragma once
#include "app/verificacao/PropostasReferencia.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TargetDatabase;

// The reference rows a run will create (cities, makers, fiscal classes), as the check's trial
// on the scratch copy created them, each with the source rows that use it; and, for a city or
// maker, the existing rows it most likely means (PropostasReferencia: one is a proposal, several
// are candidates), or else the row new in this run it resembles (the same name once accents,
// letter case, blanks, hyphens, apostrophes and a trailing state are set aside). The run still
// creates each one unless the operator's map (MapaReferencias) sends its spelling elsewhere.
class ReferenciasNovas {
public:
    using Candidata = PropostasReferencia::Candidata;
    struct Nova {
        QString tabela;    // CIDADES, CADFABR, CLASFISC
        QString campo;     // the column of the name
        QString controle;  // the source row whose lookup created it
        QString valor;     // the name as the run stores it
        QString problema;
        QString tipo;      // the kind the terminal groups by

        // For the map and a window's choices: the spelling and state as the run's lookup
        // searches them (the row the trial created holds exactly these), the code the run would
        // give the new row, how many source rows use it and the first few of them.
        QString grafia, uf, codigoNovo;
        qint64 linhas = 0;
        std::vector<std::pair<QString, QString>> primeiras;  // (source table, CONTROLE)
        PropostasReferencia::Regra regra = PropostasReferencia::Regra::Nenhuma;
        std::vector<Candidata> candidatas;  // existing rows, equally good; one is the proposal
        QString motivo;                     // in words: the proposal's reason, or the candidates
        const Candidata* proposta() const { return candidatas.size() == 1 ? &candidatas.front() : nullptr; }
        // "usar" with a proposal, "criar" otherwise.
        QString decisao() const { return proposta() ? QStringLiteral("usar") : QStringLiteral("criar"); }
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
    struct Tabela {
        QString nome, codigo, texto, estado;  // table and columns (estado: CIDADES only)
        std::shared_ptr<PropostasReferencia> propostas;  // cities and makers
    };
    void le(TargetDatabase& db, Tabela& t);
    QStringList m_grupos;
    std::vector<Tabela> m_tabelas;
};
