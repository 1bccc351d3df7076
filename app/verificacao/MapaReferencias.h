#pragma once
#include "app/verificacao/ReferenciasNovas.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class ReferenceMap;
class TargetDatabase;

// The operator's decisions on the reference rows a run would create: the check writes one line
// per row (--mapa-referencias with --check, or the window's "Salvar mapa…"), the operator edits it
// or not, and a run reads it back: each "usar" line sends its spelling to an existing row, which
// the lookup answers without creating anything. UTF-8 CSV as the check's report is, header
//   tabela,grafia,uf,linhas,codigo,nome,decisao,motivo
// (further columns are allowed and ignored). A file the program cannot take whole is refused
// before anything is written, naming the line.
class MapaReferencias {
public:
    struct Linha {
        QString tabela;  // CIDADES, CADFABR, CLASFISC
        QString grafia;  // as the run's lookup searches it
        QString uf;      // cities: the state as the lookup searches it
        qint64 linhas = 0;
        QString codigo, nome;  // the existing row chosen, or empty
        QString decisao;       // "usar" or "criar"
        QString motivo;
        int numero = 0;  // the line in the file it was read from; 0: made in memory
        QString estadoDoCodigo;  // cities: the chosen row's state, as confere() read it
    };
    static const char* const kCabecalho;

    MapaReferencias() = default;
    // The check's findings as a map: "usar" where there is one proposal, "criar" otherwise.
    static MapaReferencias daVerificacao(const std::vector<ReferenciasNovas::Nova>& novas);
    // Raises AppError naming the file and line for what cannot be taken: an unknown header or
    // decisão, an unknown table, "usar" without a code, two lines for one spelling.
    static MapaReferencias le(const QString& arquivo);
    static MapaReferencias deCsv(const QByteArray& dados, const QString& nome);

    std::vector<Linha>& linhas() { return m_linhas; }
    const std::vector<Linha>& linhas() const { return m_linhas; }
    // The choice for one spelling; nullptr when the map has no line for it.
    Linha* busca(const QString& tabela, const QString& grafia, const QString& uf);

    // The file's bytes: a byte order mark, the header, one CRLF line per reference.
    QByteArray csv() const;
    // Writes the file as the check's report is written (SaidaProtegida): the sentence saying
    // where and how many, or why not (*gravou false).
    QString grava(const QString& arquivo, const QString& destino, bool* gravou) const;

    // The same checks as le(), for a map made or changed in memory: the first refusal, or empty.
    QString recusa() const;
    // Against the target about to be converted: a refusal for every "usar" line whose code the
    // target does not hold (a code a spreadsheet stripped of its leading zeros is taken back
    // whole); each city line learns its row's state. Empty: the map may be used.
    QStringList confere(TargetDatabase& db);
    // The lookups' answers: every "usar" line (after confere()).
    ReferenceMap paraConsultas() const;
    int quantasUsar() const;

private:
    QString onde(const Linha& l) const;
    QString m_nome;  // the file, for the messages
    std::vector<Linha> m_linhas;
};
