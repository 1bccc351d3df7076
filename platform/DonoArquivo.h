#pragma once
#include <QString>
#include <optional>

// The process holding a lock on a file, as the system's lock table (/proc/locks) shows it: the
// way to tell which program keeps a database file, without reading any program's messages.
class DonoArquivo {
public:
    qint64 pid = 0;
    QString programa;  // the holder's executable (empty when this user cannot see it)
    QString servico;   // the system service it runs as, by its unit's name (empty when none)

    // The first process holding a lock on the file, when one does and it can be seen.
    static std::optional<DonoArquivo> de(const QString& caminho);
    // A Firebird server (the program `firebird`, or the older `fbserver` / `fb_inet_server`).
    bool servidorFirebird() const;
};
