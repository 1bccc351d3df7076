/*
 * Reads, writes and checks the operator's map of reference decisions. daVerificacao turns the
 * check's findings into lines, and csv() and grava() write them out. le() and deCsv() parse a file
 * back through registros(), undo the formula guard RelatorioCsv put on cells, and finish with
 * recusa(), which a map built or edited in memory can also call. confere() then matches each
 * "usar" code against the target's table, rewriting the code to the target's spelling and filling
 * in the city's state. paraConsultas() hands those lines to the lookups, so it belongs after
 * confere().
 */
#include "app/verificacao/MapaReferencias.h"
#include "app/salvaguarda/SaidaProtegida.h"
#include "app/verificacao/RelatorioCsv.h"
#include "common/AppError.h"
#include "common/VisibleText.h"
#include "db/ReferenceMap.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include <QFile>
#include <QHash>
#include <QSet>

// The fixed column order: deCsv requires these eight names as the first header cells, in this
// order and case, and at least eight cells in every later record.
const char* const MapaReferencias::kCabecalho = "tabela,grafia,uf,linhas,codigo,nome,decisao,motivo";

namespace {
// The three tables a map may name, with the columns confere() reads and the phrase its refusals
// use for one row.
struct Tabela {
    const char* nome;
    const char* codigo;
    const char* texto;
    // Only CIDADES has a state column; when this is null, confere's SELECT reads the code alone
    // and the state stays empty.
    const char* estado;  // or nullptr
    const char* linha;   // "a cidade", as a sentence names one row
};
const Tabela kTabelas[] = {
    {"CIDADES", "CODCIDADE", "CIDADE", "ESTADO", "a cidade"},
    {"CADFABR", "CODFABRIC", "DESCRICAO", nullptr, "o fabricante"},
    {"CLASFISC", "CODCLASFIS", "CODIGONCM", nullptr, "a classificação fiscal"},
};
// Exact, case-sensitive match against kTabelas; deCsv upper-cases the table cell first, and
// nullptr makes recusa() refuse the line.
const Tabela* tabela(const QString& nome)
{
    for (const Tabela& t : kTabelas)
        if (nome == QLatin1String(t.nome))
            return &t;
    return nullptr;
}

// Removes trailing blanks only, so a value padded on the right compares equal to the same text
// typed without padding, while leading blanks still count.
QString semTerminacao(QString v)
{
    while (v.endsWith(QLatin1Char(' ')))
        v.chop(1);
    return v;
}

// The records of a CSV file (RFC 4180: quoted cells may hold commas, quotes doubled, line
// breaks), each with the line it starts on.
std::vector<std::pair<int, QStringList>> registros(const QString& texto)
{
    std::vector<std::pair<int, QStringList>> out;
    QStringList celulas;
    QString celula;
    // aspas: inside a quoted cell. vazio: the current record has held nothing yet, so a blank line
    // is dropped rather than read as a one-cell record.
    bool aspas = false, vazio = true;
    int linha = 1, inicio = 1;
    const auto fecha = [&] {
        celulas.append(celula);
        celula.clear();
    };
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas) {
            // A doubled quote inside quotes stands for one quote, and the second is skipped:
            // "a""b" gives a"b.
            if (c == QLatin1Char('"')) {
                if (i + 1 < texto.size() && texto[i + 1] == QLatin1Char('"')) {
                    celula += c;
                    ++i;
                } else {
                    // A lone quote only ends quoting; characters after it still join the same
                    // cell, so "ab"c gives abc.
                    aspas = false;
                }
            } else {
                // A line break inside quotes belongs to the cell but still moves the line count,
                // keeping later records' numbers true.
                if (c == QChar(10))
                    ++linha;
                celula += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            aspas = true;
            vazio = false;
        } else if (c == QLatin1Char(',')) {
            fecha();
            vazio = false;
        } else if (c == QChar(13)) {
            continue;
        } else if (c == QChar(10)) {
            fecha();
            // The record is kept unless the line was completely blank; a line holding only ""
            // still counts, because the quote cleared vazio.
            if (!vazio || celulas.size() > 1 || !celulas.front().isEmpty())
                out.push_back({inicio, celulas});
            celulas.clear();
            vazio = true;
            inicio = ++linha;
        } else {
            celula += c;
            vazio = false;
        }
    }
    // Closes a last record that has no line break after it.
    fecha();
    if (!vazio || celulas.size() > 1 || !celulas.front().isEmpty())
        out.push_back({inicio, celulas});
    return out;
}

// What RelatorioCsv::celula put before a cell a spreadsheet would take for a formula.
QString semProtecao(const QString& v)
{
    // Strips the apostrophe only before a character that starts a formula: "'=A1" becomes "=A1",
    // while "'ABC" keeps its apostrophe.
    if (v.size() >= 2 && v[0] == QLatin1Char('\'') && QStringLiteral("=+-@\t\r").contains(v[1]))
        return v.mid(1);
    return v;
}

QString mostra(const QString& v) { return VisibleText::escape(v, VisibleText::Kind::Value); }
}  // namespace

// Copies each finding as is; code, name and state come from its proposal when it has one. numero
// stays 0, so onde() names these lines by table and spelling.
MapaReferencias MapaReferencias::daVerificacao(const std::vector<ReferenciasNovas::Nova>& novas)
{
    MapaReferencias m;
    for (const ReferenciasNovas::Nova& n : novas) {
        Linha l;
        l.tabela = n.tabela;
        l.grafia = n.grafia;
        l.uf = n.uf;
        l.linhas = n.linhas;
        if (const auto* p = n.proposta()) {
            l.codigo = p->codigo;
            l.nome = p->nome;
            l.estadoDoCodigo = p->estado;
        }
        l.decisao = n.decisao();
        l.motivo = n.motivo;
        m.m_linhas.push_back(std::move(l));
    }
    return m;
}

// Returns the first line with the same table whose spelling and state are equal after trailing
// blanks are removed; in a map that passed recusa() at most one line can match.
MapaReferencias::Linha* MapaReferencias::busca(const QString& tabela, const QString& grafia, const QString& uf)
{
    for (Linha& l : m_linhas)
        if (l.tabela == tabela && semTerminacao(l.grafia) == semTerminacao(grafia) && semTerminacao(l.uf) == semTerminacao(uf))
            return &l;
    return nullptr;
}

QByteArray MapaReferencias::csv() const
{
    // A byte order mark, so that a spreadsheet opened on it reads UTF-8; CRLF ends each record.
    QString t = QChar(0xFEFF) + QLatin1String(kCabecalho) + QStringLiteral("\r\n");
    // Each cell goes through RelatorioCsv::celula, whose formula guard semProtecao removes again
    // when the file is read back.
    for (const Linha& l : m_linhas) {
        const QStringList c = {l.tabela, l.grafia, l.uf, QString::number(l.linhas), l.codigo, l.nome, l.decisao, l.motivo};
        QStringList celulas;
        for (const QString& v : c)
            celulas.append(RelatorioCsv::celula(v));
        t += celulas.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return t.toUtf8();
}

QString MapaReferencias::grava(const QString& arquivo, const QString& destino, bool* gravou) const
{
    // gravou is written unconditionally, so callers must pass a valid pointer; empty from
    // SaidaProtegida::grava means the file was written.
    const QString falha = SaidaProtegida::grava(arquivo, csv(), destino);
    *gravou = falha.isEmpty();
    if (!*gravou)
        return QStringLiteral("Não foi possível gravar o mapa de referências %1: %2").arg(arquivo, falha);
    return QStringLiteral("Mapa de referências gravado em %1 (%2 referências novas, %3 com proposta).")
        .arg(arquivo)
        .arg(m_linhas.size())
        .arg(quantasUsar());
}

MapaReferencias MapaReferencias::le(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Não foi possível ler o mapa de referências %1: %2").arg(arquivo, f.errorString()));
    // The file's path becomes m_nome, so every refusal deCsv raises names it.
    return deCsv(f.readAll(), arquivo);
}

MapaReferencias MapaReferencias::deCsv(const QByteArray& dados, const QString& nome)
{
    MapaReferencias m;
    m.m_nome = nome;
    QString texto = QString::fromUtf8(dados);
    // Drops the byte order mark csv() writes, so the first header cell compares equal.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    const auto recusa = [&](int linha, const QString& motivo) {
        return AppError(QStringLiteral("Mapa de referências %1, linha %2: %3").arg(nome).arg(linha).arg(motivo));
    };
    const std::vector<std::pair<int, QStringList>> r = registros(texto);
    const QStringList esperado = QString::fromLatin1(kCabecalho).split(QLatin1Char(','));
    if (r.empty())
        throw recusa(1, QStringLiteral("o arquivo está vazio; a primeira linha deve ser o cabeçalho %1").arg(QLatin1String(kCabecalho)));
    // Header cells are trimmed and only the first eight are compared, so extra columns are
    // accepted after them but not before.
    QStringList cabecalho = r.front().second;
    for (QString& c : cabecalho)
        c = c.trimmed();
    if (cabecalho.mid(0, esperado.size()) != esperado)
        throw recusa(r.front().first, QStringLiteral("cabeçalho desconhecido '%1'; o esperado é %2")
                                          .arg(mostra(r.front().second.join(QLatin1Char(','))), QLatin1String(kCabecalho)));
    for (size_t i = 1; i < r.size(); ++i) {
        const QStringList& c = r[i].second;
        if (c.size() < esperado.size())
            throw recusa(r[i].first, QStringLiteral("tem %1 colunas; são %2: %3")
                                         .arg(c.size())
                                         .arg(esperado.size())
                                         .arg(QLatin1String(kCabecalho)));
        Linha l;
        l.numero = r[i].first;
        // Table is trimmed and upper-cased and the decision lower-cased, so "Cidades" and "USAR"
        // pass. Spelling and name keep their blanks, and comparisons ignore only trailing ones.
        l.tabela = c[0].trimmed().toUpper();
        l.grafia = semProtecao(c[1]);
        l.uf = semProtecao(c[2]).trimmed();
        // A count that is not a number becomes 0 instead of refusing the line.
        l.linhas = c[3].trimmed().toLongLong();
        l.codigo = semProtecao(c[4]).trimmed();
        l.nome = semProtecao(c[5]);
        l.decisao = c[6].trimmed().toLower();
        l.motivo = semProtecao(c[7]);
        m.m_linhas.push_back(std::move(l));
    }
    // Checks across the whole map run only after every record is parsed, so a duplicate can name
    // the earlier line.
    if (const QString motivo = m.recusa(); !motivo.isEmpty())
        throw AppError(motivo);
    return m;
}

QString MapaReferencias::onde(const Linha& l) const
{
    // Lines read from a file are named by file and line number; lines made in memory have numero 0
    // and are named by table and spelling.
    if (l.numero > 0)
        return QStringLiteral("Mapa de referências %1, linha %2: ").arg(m_nome).arg(l.numero);
    return QStringLiteral("Mapa de referências, %1 '%2': ").arg(l.tabela, mostra(l.grafia));
}

// Checks each line in order (known table, known decision, a code for "usar", a spelling that is
// not blank, no repeat of table, spelling and state) and returns the first refusal.
QString MapaReferencias::recusa() const
{
    QHash<QString, const Linha*> vistas;
    for (const Linha& l : m_linhas) {
        if (!tabela(l.tabela))
            return onde(l) + QStringLiteral("tabela desconhecida '%1'; use CIDADES, CADFABR ou CLASFISC").arg(mostra(l.tabela));
        if (l.decisao != QLatin1String("usar") && l.decisao != QLatin1String("criar"))
            return onde(l) + QStringLiteral("decisão desconhecida '%1'; use usar ou criar").arg(mostra(l.decisao));
        if (l.decisao == QLatin1String("usar") && l.codigo.isEmpty())
            return onde(l) + QStringLiteral("'usar' sem código: informe o código da linha do destino a usar, ou a decisão criar");
        if (semTerminacao(l.grafia).isEmpty())
            return onde(l) + QStringLiteral("grafia vazia");
        // The QChar(1) separators keep the fields apart, so spelling "AB" with state "C" and
        // spelling "A" with state "BC" give different keys.
        const QString chave = l.tabela + QChar(1) + semTerminacao(l.grafia) + QChar(1) + semTerminacao(l.uf);
        if (const Linha* antes = vistas.value(chave)) {
            return onde(l) + QStringLiteral("a grafia '%1'%2 já tem uma linha%3; deixe uma só decisão para ela")
                                 .arg(mostra(l.grafia), l.uf.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(mostra(l.uf)),
                                      antes->numero > 0 ? QStringLiteral(" (linha %1)").arg(antes->numero) : QString());
        }
        vistas.insert(chave, &l);
    }
    return QString();
}

// Reads only the tables that have at least one "usar" line. If the target holds "00123" and the
// cell says "123", porCodigo misses, the stripped form "123" is all digits, semZeros finds
// "00123", and the line takes that code.
QStringList MapaReferencias::confere(TargetDatabase& db)
{
    QStringList recusas;
    for (const Tabela& t : kTabelas) {
        bool usada = false;
        for (const Linha& l : m_linhas)
            usada = usada || (l.tabela == QLatin1String(t.nome) && l.decisao == QLatin1String("usar"));
        if (!usada)
            continue;
        // Every code of the table, and the same without leading zeros (what a spreadsheet
        // leaves of "00123" when the operator saved the file from it).
        QHash<QString, std::pair<QString, QString>> porCodigo, semZeros;  // -> (code, state)
        const QString select = QStringLiteral("SELECT %1%2 FROM %3")
                                   .arg(QLatin1String(t.codigo),
                                        t.estado ? QStringLiteral(", ") + QLatin1String(t.estado) : QString(),
                                        QLatin1String(t.nome));
        for (const QStringList& r : TargetQuery::allRows(db, select, false)) {
            const QString codigo = semTerminacao(r[0]);
            const QString estado = t.estado ? semTerminacao(r[1]) : QString();
            porCodigo.insert(codigo, {codigo, estado});
            QString z = codigo;
            // Leaves at least one character, so "000" becomes "0" instead of empty.
            while (z.size() > 1 && z.startsWith(QLatin1Char('0')))
                z.remove(0, 1);
            // When two target codes strip to the same form, QHash::insert keeps the row read last.
            semZeros.insert(z, {codigo, estado});
        }
        for (Linha& l : m_linhas) {
            if (l.tabela != QLatin1String(t.nome) || l.decisao != QLatin1String("usar"))
                continue;
            auto it = porCodigo.find(l.codigo);
            if (it == porCodigo.end()) {
                QString z = l.codigo;
                while (z.size() > 1 && z.startsWith(QLatin1Char('0')))
                    z.remove(0, 1);
                bool digitos = !z.isEmpty();
                for (const QChar c : z)
                    digitos = digitos && c.isDigit();
                // Only an all-digit code is matched through its stripped form; any other code must
                // match exactly.
                it = digitos ? semZeros.find(z) : semZeros.end();
                if (it == semZeros.end()) {
                    recusas.append(onde(l) + QStringLiteral("o destino não tem %1 de código '%2' (%3.%4)")
                                                 .arg(QString::fromUtf8(t.linha), mostra(l.codigo), QLatin1String(t.nome),
                                                      QLatin1String(t.codigo)));
                    continue;
                }
            }
            // The line takes the target's exact code and that row's state (empty for tables
            // without a state column).
            l.codigo = it->first;
            l.estadoDoCodigo = it->second;
        }
    }
    return recusas;
}

// Lines with "criar" are left out; each "usar" line maps its table, spelling and state to the
// chosen code and state.
ReferenceMap MapaReferencias::paraConsultas() const
{
    ReferenceMap m;
    for (const Linha& l : m_linhas)
        if (l.decisao == QLatin1String("usar"))
            m.add(l.tabela, l.grafia, l.uf, {l.codigo, l.estadoDoCodigo});
    return m;
}

int MapaReferencias::quantasUsar() const
{
    int n = 0;
    for (const Linha& l : m_linhas)
        n += l.decisao == QLatin1String("usar") ? 1 : 0;
    return n;
}
