/*
 * Answers, for each run-parameter key, the source and target tables and columns that
 * GruposConversao describes, and checks a source connection and a target database against them.
 * Lookups by key go through GruposConversao::busca and answer empty for an unknown key.
 * verificaOrigem opens each source table with a zero-row select and asks for each expected field.
 * verificaDestino merges the keys' tables with tabelasDestinoDe, reads their columns in one
 * catalog query and compares them with colunasDestino. cortes and leituras flatten every group's
 * column facts into lists built on first call, each row tagged with its group's key, and descreve
 * turns the Faltas into message lines.
 */
#include "app/salvaguarda/EstruturaConversao.h"
#include "conversion/classConversao.h"
#include "conversion/Estados.h"
#include "conversion/TextRules.h"
#include "entities/GruposConversao.h"
#include "common/AppError.h"
#include "db/SourceConnection.h"
#include "db/SourceQuery.h"
#include "db/TargetCatalog.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include <map>
#include <set>

QString EstruturaConversao::tabelaOrigem(const QString& chave)
{
    const auto* g = GruposConversao::busca(chave);
    return g ? g->tabelaOrigem : QString();
}

QStringList EstruturaConversao::colunasOrigem(const QString& chave)
{
    const auto* g = GruposConversao::busca(chave);
    return g ? g->colunasOrigem : QStringList();
}

namespace {
// The groups' keys, as the rows of their column facts carry them.
const char* chaveDe(const GruposConversao::Grupo& g)
{
    // Holds the Latin-1 bytes of each key for the program's life: entries are never erased, so the
    // pointer returned here stays valid inside the Corte and Leitura rows that keep it.
    static std::map<QString, QByteArray> chaves;
    auto it = chaves.find(g.chave);
    if (it == chaves.end())
        it = chaves.emplace(g.chave, g.chave.toLatin1()).first;
    return it->second.constData();
}

// One list of every group's column facts, each row with its group's key.
template <typename Linha, typename Base>
std::vector<Linha> comChaves(const std::vector<Base> ColunasGrupo::*lista)
{
    std::vector<Linha> v;
    for (const auto& g : GruposConversao::todos())
        for (const Base& x : g.colunas->*lista) {
            Linha linha;
            // Assigns only the Base part of the row, leaving chave to be set on the next line.
            static_cast<Base&>(linha) = x;
            linha.chave = chaveDe(g);
            v.push_back(linha);
        }
    return v;
}
}  // namespace

const std::vector<EstruturaConversao::Corte>& EstruturaConversao::cortes()
{
    static const std::vector<Corte> c = comChaves<Corte>(&ColunasGrupo::cortes);
    return c;
}

int EstruturaConversao::medida(const Corte& c, const QString& v)
{
    // A no-break space at the end is lost like a blank: nothing a listing shows.
    QString t = TextRules::noBreakSpacesAtEndsAsBlanks(v);
    // A zero aspas means there is no quote character; otherwise every occurrence of it is dropped,
    // not only those at the ends.
    if (c.aspas)
        t.remove(QLatin1Char(c.aspas));
    // A value that Estados::porExtenso recognizes measures 2, whatever its written length; an
    // unrecognized one falls through to the trimmed measure.
    if (c.medida == Corte::Estado && !Estados::porExtenso(t).isEmpty())
        return 2;
    if (c.medida != Corte::Inteiro)
        return static_cast<int>(TextRules::trim(t).size());
    qsizetype n = t.size();
    // Only trailing characters up to U+0020 are dropped and leading ones count: " 12 " measures 3
    // here, where the trimmed measure above gives 2.
    while (n > 0 && t[n - 1].unicode() <= 32)
        --n;
    return static_cast<int>(n);
}

const std::vector<EstruturaConversao::Leitura>& EstruturaConversao::leituras()
{
    static const std::vector<Leitura> l = comChaves<Leitura>(&ColunasGrupo::leituras);
    return l;
}

QStringList EstruturaConversao::tabelasDestino(const QString& chave)
{
    const auto* g = GruposConversao::busca(chave);
    return g ? g->tabelasDestino : QStringList();
}

QStringList EstruturaConversao::tabelasReferencia(const QString& chave)
{
    const auto* g = GruposConversao::busca(chave);
    return g ? g->tabelasReferencia : QStringList();
}

QStringList EstruturaConversao::tabelasDestinoDe(const QStringList& chaves)
{
    QStringList tabelas;
    // Keeps first-seen order, each key's target tables before its reference tables, and drops
    // repeats: keys with (X, Y) and (Y, Z) give X, Y, Z.
    for (const QString& chave : chaves)
        for (const QString& t : tabelasDestino(chave) + tabelasReferencia(chave))
            if (!tabelas.contains(t))
                tabelas.append(t);
    return tabelas;
}

QStringList EstruturaConversao::colunasDestino(const QString& tabela)
{
    // The columns the insert statements of the groups and the lookups name, upper case.
    for (const auto& g : GruposConversao::todos())
        for (const ColunasDestino& d : g.colunas->destino)
            if (tabela == QLatin1String(d.tabela))
                return QString::fromLatin1(d.colunas).split(QStringLiteral(", "));
    // A table that no group writes is looked up among the reference lookups' columns; a table
    // absent from both answers an empty list.
    for (const ColunasDestino& d : TConversao::kColunasReferencia)
        if (tabela == QLatin1String(d.tabela))
            return QString::fromLatin1(d.colunas).split(QStringLiteral(", "));
    return {};
}

std::vector<EstruturaConversao::Falta> EstruturaConversao::verificaOrigem(SourceConnection& origem,
                                                                        const QStringList& chaves)
{
    // A server that cannot be reached or refuses the user raises here, not as missing tables.
    origem.connect();
    std::vector<Falta> faltas;
    for (const QString& chave : chaves) {
        const QString tabela = tabelaOrigem(chave);
        // A fresh query for each table; LIMIT 0 exposes the columns without fetching any row.
        SourceQuery q(origem);
        q.setSql(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" LIMIT 0"));
        try {
            q.open();
        } catch (const AppError& e) {
            // Only the server's "no such table" means the table is missing. An interruption, a
            // lost or silent server (a table another program keeps locked makes it wait) ends
            // the check with its own message; any other refusal is this table's own problem.
            if (!origem.usable())
                throw;
            // Both kinds of failure are recorded, and the loop moves on to the next key, so one
            // message lists every table.
            const bool ausente = origem.lastErrorWasMissingTable();
            faltas.push_back({QStringLiteral("origem"), tabela,
                              (ausente ? QStringLiteral("tabela ausente (") : QStringLiteral("tabela ilegível (")) +
                                  e.message() + QLatin1Char(')')});
            continue;
        }
        // Each expected column is looked up by name; a field() that raises marks only that column
        // missing, so all of them are listed.
        for (const QString& c : colunasOrigem(chave)) {
            try {
                q.field(c);
            } catch (const AppError&) {
                faltas.push_back({QStringLiteral("origem"), tabela + QLatin1Char('.') + c, QStringLiteral("coluna ausente")});
            }
        }
    }
    return faltas;
}

std::vector<EstruturaConversao::Falta> EstruturaConversao::verificaDestino(TargetDatabase& destino,
                                                                         const QStringList& chaves)
{
    std::vector<Falta> faltas;
    // A wrong dialect becomes a Falta with no place, and the table checks still run, so both
    // appear in one message.
    if (destino.sqlDialect() != 1)
        faltas.push_back({QStringLiteral("destino"), QString(),
                          QStringLiteral("o banco é de dialeto %1; a conversão exige dialeto 1").arg(destino.sqlDialect())});
    const QStringList tabelas = tabelasDestinoDe(chaves);
    // Nothing to ask the catalog when the keys name no tables.
    if (tabelas.isEmpty())
        return faltas;
    // Every column of the tables concerned, in one catalog query.
    const std::map<QString, std::set<QString>> existentes = TargetCatalog::columns(destino, tabelas);
    for (const QString& tabela : tabelas) {
        const auto it = existentes.find(tabela);
        // A table with no entry in the catalog's answer is reported once as a whole, without its
        // columns.
        if (it == existentes.end()) {
            faltas.push_back({QStringLiteral("destino"), tabela, QStringLiteral("tabela ausente")});
            continue;
        }
        for (const QString& c : colunasDestino(tabela))
            if (!it->second.count(c))
                faltas.push_back({QStringLiteral("destino"), tabela + QLatin1Char('.') + c, QStringLiteral("coluna ausente")});
    }
    return faltas;
}

qint64 EstruturaConversao::contaOrigem(SourceConnection& origem, const QString& tabela)
{
    SourceQuery q(origem);
    // The count is aliased N so that it can be read by name; the table name goes into the
    // statement as given.
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabela);
    q.open();
    return q.field(QStringLiteral("N")).asInteger();
}

QString EstruturaConversao::descreve(const std::vector<Falta>& faltas)
{
    QStringList linhas;
    for (const Falta& f : faltas)
        linhas.append(QStringLiteral("banco de ") + f.lado + (f.onde.isEmpty() ? QString() : QStringLiteral(", ") + f.onde) +
                      QStringLiteral(": ") + f.problema);
    // The lines are joined by a carriage return, not LF; an empty list gives an empty string.
    return linhas.join(QChar(13));
}
