/*
 * Finds the process holding a lock on a file by matching the file's device and inode against the
 * kernel's lock table. It then reads that process's executable path, or failing that its command
 * name, and the service unit it runs in from its cgroup file. de() returns the first matching
 * holder line, and servidorFirebird() judges the program found by its file name alone.
 */
#include "platform/DonoArquivo.h"
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>
#include <sys/sysmacros.h>

std::optional<DonoArquivo> DonoArquivo::de(const QString& caminho)
{
    struct stat st {};
    if (::stat(QFile::encodeName(caminho).constData(), &st) != 0)
        return std::nullopt;
    // Each line: "1: FLOCK  ADVISORY  WRITE 1234 08:01:123456 0 EOF" (device in hex, inode in decimal).
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Built in the table's own form: major and minor as two hex digits, the inode in decimal, so
    // device 8:1 with inode 123456 gives "08:01:123456". The match below ignores case, so hex
    // digits printed in upper case also match.
    const QString alvo = QStringLiteral("%1:%2:%3")
                             .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(static_cast<qulonglong>(st.st_ino));
    for (const QByteArray& linha : locks.readAll().split('\n')) {
        const QStringList c = QString::fromLatin1(linha).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "-> " lines are waiters; the holder's pid is -1 for open-file-description locks.
        if (c.size() < 6 || c[1] == QLatin1String("->") || c[5].compare(alvo, Qt::CaseInsensitive) != 0)
            continue;
        DonoArquivo d;
        d.pid = c[4].toLongLong();
        // A pid of -1 or 0 still returns a holder, with program and service left empty.
        if (d.pid > 0) {
            d.programa = QFileInfo(QStringLiteral("/proc/%1/exe").arg(d.pid)).symLinkTarget();
            // Another user's process (the service runs as its own user): its name is still
            // readable by everyone.
            if (d.programa.isEmpty()) {
                QFile nome(QStringLiteral("/proc/%1/comm").arg(d.pid));
                if (nome.open(QIODevice::ReadOnly))
                    d.programa = QString::fromLocal8Bit(nome.readAll()).trimmed();
            }
            QFile grupo(QStringLiteral("/proc/%1/cgroup").arg(d.pid));
            if (grupo.open(QIODevice::ReadOnly)) {
                // "0::/system.slice/firebird3.0.service": the unit the process runs in.
                for (const QByteArray& g : grupo.readAll().split('\n')) {
                    // The last path segment is taken. The first line ending in ".service" wins,
                    // and chopped(8) drops that suffix, e.g. "firebird3.0.service" gives
                    // "firebird3.0".
                    const QString u = QString::fromLocal8Bit(g).section(QLatin1Char('/'), -1);
                    if (u.endsWith(QLatin1String(".service"))) {
                        d.servico = u.chopped(8);
                        break;
                    }
                }
            }
        }
        return d;
    }
    return std::nullopt;
}

bool DonoArquivo::servidorFirebird() const
{
    // Only the file name counts, so the program matches from any directory, and a bare name read
    // from comm matches too.
    const QString nome = QFileInfo(programa).fileName();
    return nome == QLatin1String("firebird") || nome == QLatin1String("fbserver") ||
           nome == QLatin1String("fb_inet_server") || nome == QLatin1String("fb_smp_server");
}
