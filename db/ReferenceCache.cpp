/*
 * Keeps a mirror of each reference table of the target and decides which tables may be mirrored at
 * all. table() checks, once per table name, that the code and key columns are single-byte text in
 * the binary collation and that no active user trigger touches the table. Only then does it read
 * the table into a ReferenceTable. The answer, mirror or null, is stored so later calls skip both
 * queries. statementSent drops mirrors by reading the first words of each statement, and keep puts
 * back a mirror after a lookup's own insert.
 */
#include "db/ReferenceCache.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"

namespace {
// Whether the engine compares the table's code and key columns as the mirror does: text of the
// connection's single-byte set (or of none) in its binary collation, which pads with blanks; and
// no trigger of the file that writes rows of it or reacts to its rows behind the lookups' backs.
bool mirrorable(TargetDatabase& db, const ReferenceTable::Definition& def)
{
    const QString table = def.table.toUpper();
    QStringList wanted = def.keyColumns;
    wanted.prepend(def.codeColumn);
    TargetQuery q(db);
    q.setSql(QStringLiteral("SELECT RF.RDB$FIELD_NAME AS NOME, F.RDB$FIELD_TYPE AS TIPO, "
                            "COALESCE(F.RDB$CHARACTER_SET_ID, 0) AS CONJUNTO, "
                            "COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) AS COLACAO "
                            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                            "WHERE RF.RDB$RELATION_NAME = '") +
             table + QLatin1Char('\''));
    // Counts the wanted columns met, so a column the table lacks leaves found below wanted.size().
    // Code COD with key NOME wants 2; a table holding only COD gives 1 and is not mirrored.
    int found = 0;
    for (q.open(); !q.eof(); q.next()) {
        if (!wanted.contains(q.fieldText(QStringLiteral("NOME")).trimmed(), Qt::CaseInsensitive))
            continue;
        ++found;
        const qint64 tipo = q.fieldInteger(QStringLiteral("TIPO"));
        const qint64 conjunto = q.fieldInteger(QStringLiteral("CONJUNTO"));
        const qint64 colacao = q.fieldInteger(QStringLiteral("COLACAO"));
        const bool texto = tipo == 14 || tipo == 37;     // CHAR, VARCHAR
        const bool umByte = conjunto == 0 || conjunto == 2 || conjunto == 53;  // NONE, ASCII, WIN1252
        if (!texto || !umByte || colacao != 0)
            return false;
    }
    if (found != wanted.size())
        return false;
    // Counts active non-system triggers defined on the table or depending on it; any one of them
    // stops the mirroring.
    q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$TRIGGERS T WHERE COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0 "
                            "AND COALESCE(T.RDB$TRIGGER_INACTIVE, 0) = 0 AND (T.RDB$RELATION_NAME = '") +
             table +
             QStringLiteral("' OR EXISTS (SELECT 1 FROM RDB$DEPENDENCIES D WHERE D.RDB$DEPENDENT_NAME = "
                            "T.RDB$TRIGGER_NAME AND D.RDB$DEPENDED_ON_NAME = '") +
             table + QStringLiteral("'))"));
    q.open();
    return q.fieldInteger(QStringLiteral("N")) == 0;
}

// Reads the next word from pos and leaves pos after it. A double-quoted name loses its quotes; a
// plain one runs over letters, digits, _ and $; both are uppercased. At punctuation it returns an
// empty word without moving. For example, insert into "Cidade" gives INSERT, INTO, CIDADE.
QString word(const QString& sql, qsizetype& pos)
{
    while (pos < sql.size() && sql[pos].isSpace())
        ++pos;
    const qsizetype start = pos;
    if (pos < sql.size() && sql[pos] == QLatin1Char('"')) {
        const qsizetype end = sql.indexOf(QLatin1Char('"'), pos + 1);
        pos = end < 0 ? sql.size() : end + 1;
        return sql.mid(start + 1, pos - start - 2).toUpper();
    }
    while (pos < sql.size() && (sql[pos].isLetterOrNumber() || sql[pos] == QLatin1Char('_') ||
                                sql[pos] == QLatin1Char('$')))
        ++pos;
    return sql.mid(start, pos - start).toUpper();
}
}  // namespace

std::shared_ptr<ReferenceTable> ReferenceCache::table(TargetDatabase& db, const ReferenceTable::Definition& def)
{
    if (!m_enabled)
        return nullptr;
    const auto it = m_tables.find(def.table);
    if (it != m_tables.end())
        return it->second.table;
    Entry e;
    if (mirrorable(db, def))
        e.table = std::make_shared<ReferenceTable>(ReferenceTable::read(db, def));
    // Stored even when null, so a table found unmirrorable is not checked again until the map is
    // cleared.
    m_tables[def.table] = e;
    return e.table;
}

void ReferenceCache::keep(const std::shared_ptr<ReferenceTable>& t)
{
    if (m_enabled && t)
        m_tables[t->definition().table] = Entry{t};
}

void ReferenceCache::statementSent(const QString& sql)
{
    if (m_tables.empty())
        return;
    qsizetype pos = 0;
    const QString verbo = word(sql, pos);
    QString alvo;
    // A SELECT changes no table, so every mirror stays.
    if (verbo == QLatin1String("SELECT"))
        return;
    if (verbo == QLatin1String("INSERT") || verbo == QLatin1String("DELETE")) {
        alvo = word(sql, pos);  // INTO / FROM
        alvo = word(sql, pos);
    } else if (verbo == QLatin1String("UPDATE")) {
        alvo = word(sql, pos);
        if (alvo == QLatin1String("OR")) {  // UPDATE OR INSERT INTO name
            word(sql, pos);
            word(sql, pos);
            alvo = word(sql, pos);
        }
    }
    if (alvo.isEmpty()) {
        clear();  // a statement whose reach is not read here: nothing mirrored is trusted after it
        return;
    }
    m_tables.erase(alvo);
}
