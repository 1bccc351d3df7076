#pragma once
#include <QHash>
#include <QString>
#include <map>

// The operator's answers for reference names a run would otherwise create: a spelling (and, for
// a city, its state) as a lookup searches it, sent to a row the target already holds. The
// lookups ask it before they search; what it answers they take and create nothing.
class ReferenceMap {
public:
    struct Target {
        QString code;
        QString state;  // the row's state (cities), for the records that point to it
    };
    // Spelling and state compare as the engine compares a CHAR key: trailing blanks ignored.
    void add(const QString& table, const QString& spelling, const QString& state, const Target& target);
    // The row chosen for this spelling, or nullptr. Each spelling answered counts once per table.
    const Target* find(const QString& table, const QString& spelling, const QString& state);
    // How many spellings of the table the map answered since the run began.
    qint64 used(const QString& table) const;
    void resetUse();
    bool empty() const { return m_entries.isEmpty(); }

private:
    struct Entry {
        Target target;
        bool used = false;
    };
    static QString key(const QString& table, const QString& spelling, const QString& state);
    QHash<QString, Entry> m_entries;
    std::map<QString, qint64> m_used;
};
