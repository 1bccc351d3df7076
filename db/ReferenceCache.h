#pragma once
#include "db/ReferenceTable.h"
#include <QString>
#include <map>
#include <memory>

class TargetDatabase;

// The reference tables that the run's lookups search, each read once and then answered from
// memory instead of by a search and a MAX per row. This may be trusted because the run's
// attachment holds the file exclusively (the engine keeps it locked from the copy to the
// commit): nothing but this connection changes these tables, so what was read and what the
// lookups inserted stay true until this connection itself changes a table (any other statement
// naming it drops its mirror), a rollback undoes work, or the attachment ends; each of these
// drops the mirror, and the controller drops all of them when a run starts and ends.
class ReferenceCache {
public:
    // The mirror of a table, read now if need be; nullptr when mirroring is off or the table's
    // columns do not compare as the mirror does (a collation other than the binary one, a
    // trigger that could change the rows), in which case the lookups send their statements.
    std::shared_ptr<ReferenceTable> table(TargetDatabase& db, const ReferenceTable::Definition& def);
    // Puts back a mirror that a lookup's own insert dropped, once the lookup has added the row.
    void keep(const std::shared_ptr<ReferenceTable>& t);

    // A statement this connection sends (other than a commit): drops the mirror of every table
    // it may change.
    void statementSent(const QString& sql);
    void clear() { m_tables.clear(); }

    // Only the tests turn this off, to compare a run with the one that sends every statement.
    void setEnabled(bool on)
    {
        m_enabled = on;
        clear();
    }
    bool enabled() const { return m_enabled; }

private:
    struct Entry {
        std::shared_ptr<ReferenceTable> table;  // null: the table is not mirrored
    };
    std::map<QString, Entry> m_tables;
    bool m_enabled = true;
};
