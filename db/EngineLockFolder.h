#pragma once
#include <QString>

// The folder where the embedded engine keeps its lock files: FIREBIRD_LOCK when set, else
// /tmp/firebird. A user who cannot write there (a folder another user created) cannot attach
// any database file, and the engine's own error names neither the folder nor the cause.
class EngineLockFolder {
public:
    static QString path();
    // Why this user cannot use the folder (it cannot be written, or it is missing and cannot be
    // created), or empty when it can.
    static QString problem(const QString& folder);
    // The operator's sentence for that problem (no final stop): the folder, the cause, and what
    // to do.
    static QString sentence(const QString& folder, const QString& cause);
};
