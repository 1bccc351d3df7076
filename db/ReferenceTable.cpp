#include "db/ReferenceTable.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/Win1252.h"

namespace {
// The byte the connection set gives a character read back from the file (a byte the set leaves
// undefined comes back as the character of the same number).
int byteOf(QChar c)
{
    const int code = Win1252::code(c);
    return code >= 0 ? code : static_cast<int>(c.unicode());
}

QString withoutTrailingBlanks(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}
}  // namespace

ReferenceTable::ReferenceTable(Definition def) : m_def(std::move(def)), m_index(m_def.searches.size()) {}

int ReferenceTable::compare(const QString& a, const QString& b)
{
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int x = i < a.size() ? byteOf(a[i]) : 0x20;
        const int y = i < b.size() ? byteOf(b[i]) : 0x20;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<QString> ReferenceTable::keyOf(int search, const Values& values) const
{
    // Each value with its length, so that no two lists of values make one key. A NULL equals
    // nothing: a row with one in the compared columns answers no search.
    QString key;
    for (const int col : m_def.searches[static_cast<size_t>(search)]) {
        if (!values[static_cast<size_t>(col)])
            return std::nullopt;
        const QString v = withoutTrailingBlanks(*values[static_cast<size_t>(col)]);
        key += QString::number(v.size()) + QLatin1Char(':') + v;
    }
    return key;
}

QString ReferenceTable::asSent(const QString& value) const
{
    // The trial on a scratch copy sends a character the set cannot hold as "?": so is it compared.
    if (!m_substitutes)
        return value;
    const QByteArray bytes = Win1252::encode(value, true);
    return Win1252::decode(bytes.constData(), static_cast<int>(bytes.size()));
}

QString ReferenceTable::searchKey(const QStringList& key) const
{
    QString k;
    for (const QString& value : key) {
        const QString v = withoutTrailingBlanks(asSent(value));
        k += QString::number(v.size()) + QLatin1Char(':') + v;
    }
    return k;
}

ReferenceTable::Values ReferenceTable::valuesOf(const QStringList& list)
{
    Values v;
    for (const QString& s : list)
        v.emplace_back(s);
    return v;
}

ReferenceTable ReferenceTable::read(TargetDatabase& db, const Definition& def)
{
    ReferenceTable t(def);
    t.m_substitutes = db.substituiNoEnsaio();
    TargetQuery q(db);
    q.setSql(QStringLiteral("SELECT ") + def.codeColumn + QStringLiteral(", ") + def.keyColumns.join(QStringLiteral(", ")) +
             QStringLiteral(" FROM ") + def.table);
    q.open();
    while (!q.eof()) {
        Values values;
        for (int i = 0; i < def.keyColumns.size(); ++i) {
            const FieldValue v = q.fieldAt(i + 1);
            values.push_back(v.isNull() ? std::nullopt : std::optional<QString>(v.asString()));
        }
        t.offer(values, q.fieldAt(0), true);
        ++t.m_rows;
        q.next();
    }
    q.close();
    return t;
}

void ReferenceTable::offer(const Values& values, const FieldValue& code, bool fromScan)
{
    for (size_t s = 0; s < m_index.size(); ++s) {
        const std::optional<QString> key = keyOf(static_cast<int>(s), values);
        if (!key)
            continue;
        const auto it = m_index[s].constFind(*key);
        if (it == m_index[s].constEnd())
            m_index[s].insert(*key, code.asString());
        else if (!fromScan)
            m_index[s][*key] = std::nullopt;  // a second row under the key, placed where the engine chose
    }
    if (!code.isNull() && (m_greatest.isNull() || compare(code.asString(), m_greatest.asString()) > 0))
        m_greatest = code;
}

ReferenceTable::Answer ReferenceTable::find(int search, const QStringList& key, QString* code) const
{
    const auto& index = m_index[static_cast<size_t>(search)];
    const auto it = index.constFind(searchKey(key));
    if (it == index.constEnd())
        return Answer::Absent;
    if (!it->has_value())
        return Answer::AskEngine;
    *code = **it;
    return Answer::Found;
}

void ReferenceTable::remember(int search, const QStringList& key, const std::optional<QString>& code)
{
    // The engine's answer holds until another row is added under the key.
    if (code)
        m_index[static_cast<size_t>(search)][searchKey(key)] = *code;
}

void ReferenceTable::added(const QStringList& values, const QString& code)
{
    ++m_rows;
    QStringList sent;
    for (const QString& v : values)
        sent.append(asSent(v));
    offer(valuesOf(sent), FieldValue::text(code), false);
}
