/*
 * Finds the embedded engine's lock folder, judges whether this user can use it, and words the
 * answer for the operator: problem() takes the folder path() gives and returns a cause, and
 * sentence() wraps that cause with the remedy.
 */
#include "db/EngineLockFolder.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString EngineLockFolder::path()
{
    // An empty FIREBIRD_LOCK counts as unset, since qgetenv gives an empty array both ways.
    const QByteArray env = qgetenv("FIREBIRD_LOCK");
    return env.isEmpty() ? QStringLiteral("/tmp/firebird") : QFile::decodeName(env);
}

QString EngineLockFolder::problem(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral("não é uma pasta");
        // Creating lock files inside a folder needs both write and search rights, so W_OK alone
        // would pass a folder the engine still cannot use.
        if (::access(name.constData(), W_OK | X_OK) != 0)
            return QStringLiteral("sem permissão de gravação para este usuário: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }
    // Missing: the engine creates it, in a parent this user must be able to write.
    const QString parent = QFileInfo(folder).absolutePath();
    if (::access(QFile::encodeName(parent).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("não existe, e a pasta %1 não deixa este usuário criá-la: %2")
            .arg(parent, QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

QString EngineLockFolder::sentence(const QString& folder, const QString& cause)
{
    // A cause that opens with "não " is already a clause ("não é uma pasta"); any other gets "está
    // " before it, so "sem permissão ..." reads "está sem permissão ...".
    return QStringLiteral("a pasta de travas do banco de dados %1 %2, e sem ela o banco de dados não abre o "
                          "destino. Peça ao administrador que a libere (sudo chmod 1777 %1) ou aponte a variável "
                          "FIREBIRD_LOCK para uma pasta que este usuário possa gravar (por exemplo: "
                          "export FIREBIRD_LOCK=$HOME/.firebird-travas) e tente de novo")
        .arg(folder, cause.startsWith(QStringLiteral("não ")) ? cause : QStringLiteral("está ") + cause);
}
