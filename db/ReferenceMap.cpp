/*
 * Holds the operator's chosen rows keyed by table, spelling and state, joined with QChar(1) after
 * trailing spaces are cut. (CIDADE, "Rio  ", RJ) and (CIDADE, "Rio", RJ) therefore share a key.
 * find counts each answered key once per table until resetUse.
 */
#include "db/ReferenceMap.h"

namespace {
QString semBrancosFinais(QString v)
{
    while (v.endsWith(QLatin1Char(' ')))
        v.chop(1);
    return v;
}
}  // namespace

QString ReferenceMap::key(const QString& table, const QString& spelling, const QString& state)
{
    return table + QChar(1) + semBrancosFinais(spelling) + QChar(1) + semBrancosFinais(state);
}

void ReferenceMap::add(const QString& table, const QString& spelling, const QString& state, const Target& target)
{
    // QHash::insert replaces an entry under the same key, with its used mark cleared.
    m_entries.insert(key(table, spelling, state), Entry{target, false});
}

const ReferenceMap::Target* ReferenceMap::find(const QString& table, const QString& spelling, const QString& state)
{
    if (m_entries.isEmpty())
        return nullptr;
    const auto it = m_entries.find(key(table, spelling, state));
    if (it == m_entries.end())
        return nullptr;
    if (!it->used) {
        it->used = true;
        ++m_used[table];
    }
    return &it->target;
}

qint64 ReferenceMap::used(const QString& table) const
{
    const auto it = m_used.find(table);
    return it == m_used.end() ? 0 : it->second;
}

void ReferenceMap::resetUse()
{
    for (Entry& e : m_entries)
        e.used = false;
    m_used.clear();
}
