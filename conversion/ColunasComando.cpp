/*
 * Collects one insert's or update's columns in order, appending every value to one shared buffer
 * and recording where it starts and what kind of literal it is. The statement is then written as
 * literal text (insercao, atribuicoes) or as one "?" per column with bound values (insere). abre
 * records a column at the buffer's current end before its value is appended, so a value runs from
 * its own start to the next column's start. insere writes the literal statement when the
 * process-wide flag is on, when any column is of kind Literal, or when a value exceeds 32765
 * characters; a refused bound row is retried as that literal statement.
 */
#include "conversion/ColunasComando.h"
#include "conversion/TextRules.h"
#include "common/AppError.h"
#include "db/TargetQuery.h"
#include <atomic>

namespace {
// Atomic: one process-wide setting, read by each insere on any thread.
std::atomic<bool> g_literais{false};
}

void ColunasComando::setLiterais(bool on) { g_literais = on; }
bool ColunasComando::literais() { return g_literais; }

ColunasComando::Coluna& ColunasComando::abre(const char* coluna, Tipo tipo)
{
    if (m_colunas.empty()) {
        // Reserved on the first column only, ahead of a statement's many columns and values.
        m_colunas.reserve(128);
        m_valores.reserve(2048);
    }
    const QLatin1StringView nome(coluna);
    // inicio is the buffer's size before the value goes in, so every caller must append its value
    // right after abre; the numeric fields start at zero.
    m_colunas.push_back({nome, m_valores.size(), tipo, 0, 0, 0});
    m_tamanhoNomes += nome.size();
    return m_colunas.back();
}

QStringView ColunasComando::valor(size_t i) const
{
    // Columns A "abc" at 0 and B "12" at 3, buffer "abc12": valor(1) is mid(3, 5 - 3), "12"; the
    // last column ends at the buffer's end.
    const qsizetype fim = i + 1 < m_colunas.size() ? m_colunas[i + 1].inicio : m_valores.size();
    return QStringView(m_valores).mid(m_colunas[i].inicio, fim - m_colunas[i].inicio);
}

void ColunasComando::appendLiteral(QString& out, size_t i) const
{
    // Only Texto is quoted; every other kind was stored as its literal, Nulo as NULL.
    if (m_colunas[i].tipo == Tipo::Texto)
        TextRules::appendQuoted(out, valor(i));
    else
        out += valor(i);
}

void ColunasComando::texto(const char* coluna, const QString& v)
{
    abre(coluna, Tipo::Texto);
    m_valores += v;
}

void ColunasComando::literalNumerico(const char* coluna, const QString& literal)
{
    qint64 i = 0;
    int escala = 0;
    double d = 0;
    // 'i', 'e' and 'd' give Inteiro, Exato and Duplo with the numbers filled in; any other reading
    // keeps the text as Literal, which forces insere onto the literal statement.
    const char leitura = TextRules::numberReading(literal, &i, &escala, &d);
    Coluna& c = abre(coluna, leitura == 'i'   ? Tipo::Inteiro
                             : leitura == 'e' ? Tipo::Exato
                             : leitura == 'd' ? Tipo::Duplo
                                              : Tipo::Literal);
    c.inteiro = i;
    c.escala = escala;
    c.duplo = d;
    m_valores += literal;
}

void ColunasComando::numero(const char* coluna, double v) { literalNumerico(coluna, TextRules::numberLiteral(v)); }
void ColunasComando::inteiro(const char* coluna, int v) { literalNumerico(coluna, QString::number(v)); }

void ColunasComando::data(const char* coluna, const QDateTime& v)
{
    // The literal's text, not a date: the target reads it as it read the quoted literal.
    abre(coluna, Tipo::Texto);
    // Only the date part is written; the time is dropped.
    m_valores += v.date().toString(QStringLiteral("dd.MM.yyyy"));
}

void ColunasComando::nulo(const char* coluna)
{
    abre(coluna, Tipo::Nulo);
    m_valores += QLatin1StringView("NULL");
}

void ColunasComando::add(const char* coluna, const QString& literal)
{
    // Only the exact upper-case "NULL" becomes Nulo and can still be bound; "null" stays a
    // Literal.
    if (literal == QLatin1StringView("NULL")) {
        nulo(coluna);
        return;
    }
    abre(coluna, Tipo::Literal);
    m_valores += literal;
}

QString ColunasComando::insercao(QStringView inicio, QStringView meio, QStringView fim) const
{
    const qsizetype separadores = m_colunas.empty() ? 0 : 2 * static_cast<qsizetype>(m_colunas.size() - 1);
    QString sql;
    sql.reserve(inicio.size() + m_tamanhoNomes + meio.size() + m_valores.size() + 4 * separadores + fim.size());
    sql += inicio;
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        if (i > 0)
            sql += QLatin1StringView(", ");
        sql += m_colunas[i].nome;
    }
    sql += meio;
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        if (i > 0)
            sql += QLatin1StringView(", ");
        appendLiteral(sql, i);
    }
    sql += fim;
    return sql;
}

QString ColunasComando::atribuicoes() const
{
    const qsizetype n = static_cast<qsizetype>(m_colunas.size());
    QString sql;
    sql.reserve(m_tamanhoNomes + m_valores.size() + 5 * n + 2 * (n > 0 ? n - 1 : 0));
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        if (i > 0)
            sql += QLatin1StringView(", ");
        sql += m_colunas[i].nome;
        sql += QLatin1StringView(" = ");
        appendLiteral(sql, i);
    }
    return sql;
}

void ColunasComando::insere(TargetQuery& q, QStringView inicio, QStringView meio,
                            QStringView fim) const
{
    bool ligavel = !literais();
    for (size_t i = 0; ligavel && i < m_colunas.size(); ++i)
        ligavel = m_colunas[i].tipo != Tipo::Literal && valor(i).size() <= 32765;
    if (!ligavel) {
        q.setSql(insercao(inicio, meio, fim));
        q.execSql();
        return;
    }
    QString sql;
    sql.reserve(inicio.size() + m_tamanhoNomes + meio.size() + 5 * static_cast<qsizetype>(m_colunas.size()) + fim.size());
    sql += inicio;
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        if (i > 0)
            sql += QLatin1StringView(", ");
        sql += m_colunas[i].nome;
    }
    sql += meio;
    for (size_t i = 0; i < m_colunas.size(); ++i)
        sql += i > 0 ? QLatin1StringView(", ?") : QLatin1StringView("?");
    sql += fim;
    // Kept between rows: a group inserts row after row with the same columns.
    thread_local std::vector<ValorLigado> valores;
    // Resized, not rebuilt, for each row; every field set below is overwritten for every column.
    valores.resize(m_colunas.size());
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        const Coluna& c = m_colunas[i];
        ValorLigado& v = valores[i];
        v.coluna = c.nome;
        v.texto = valor(i);
        v.inteiro = c.inteiro;
        v.escala = c.escala;
        v.duplo = c.duplo;
        // Literal cannot reach here, since any Literal column made the row go as text; the
        // fallback covers Nulo.
        v.tipo = c.tipo == Tipo::Texto     ? ValorLigado::Tipo::Texto
                 : c.tipo == Tipo::Inteiro ? ValorLigado::Tipo::Inteiro
                 : c.tipo == Tipo::Exato   ? ValorLigado::Tipo::Exato
                 : c.tipo == Tipo::Duplo   ? ValorLigado::Tipo::Duplo
                                           : ValorLigado::Tipo::Nulo;
    }
    try {
        q.execLigado(sql, valores);
    } catch (const AppError&) {
        // Refused (a failed statement changes nothing): the row goes again as its literal
        // statement, so that what the operator reads, and what a value the engine converts
        // otherwise when bound would leave, is what the literal statement gives.
        q.setSql(insercao(inicio, meio, fim));
        // Outside the try: a failure of the literal statement reaches the caller.
        q.execSql();
    }
}
