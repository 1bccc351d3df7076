#pragma once
#include "db/FieldValue.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TargetDatabase;

// One reference table of the target held in memory: for each search key the code that the
// engine's own search (a full scan in natural order, first match) would return, and the greatest
// code that MAX would return. Keys compare as the engine compares text of a binary collation in
// "=": character for character, case and accents significant, trailing blanks ignored.
class ReferenceTable {
public:
    struct Definition {
        QString table;
        QString codeColumn;
        QStringList keyColumns;
        // Each search: the positions in keyColumns that it compares.
        std::vector<std::vector<int>> searches;
    };
    enum class Answer { Found, Absent, AskEngine };

    // Every row in one pass, in the engine's natural order (no ORDER BY: the order a search scans).
    static ReferenceTable read(TargetDatabase& db, const Definition& def);

    const Definition& definition() const { return m_def; }
    qint64 rowCount() const { return m_rows; }

    // The code of the first row whose compared columns equal key (their values, in the search's
    // order). AskEngine: rows were added under
    // that key after the table was read, and which of them the scan meets first depends on where
    // the engine placed them; the caller sends the search and hands its answer to remember.
    Answer find(int search, const QStringList& key, QString* code) const;
    void remember(int search, const QStringList& key, const std::optional<QString>& code);

    // MAX of the code column as the engine returns it: NULL on an empty table.
    const FieldValue& greatestCode() const { return m_greatest; }

    // A row that a lookup inserted: values of keyColumns in order, and its code.
    void added(const QStringList& values, const QString& code);

    // The engine's order of two texts of a binary collation: byte by byte in the connection's
    // set, the shorter padded with blanks.
    static int compare(const QString& a, const QString& b);

private:
    explicit ReferenceTable(Definition def);
    using Values = std::vector<std::optional<QString>>;  // none: NULL
    static Values valuesOf(const QStringList& list);
    QString searchKey(const QStringList& key) const;
    QString asSent(const QString& value) const;
    std::optional<QString> keyOf(int search, const Values& values) const;
    void offer(const Values& values, const FieldValue& code, bool fromScan);

    Definition m_def;
    // Per search: key -> code; an empty optional marks a key the engine must be asked about.
    std::vector<QHash<QString, std::optional<QString>>> m_index;
    FieldValue m_greatest;
    qint64 m_rows = 0;
    bool m_substitutes = false;
};
