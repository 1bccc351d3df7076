#pragma once
#include <QString>
#include <QStringList>

// What the safety net of a run will meet on the target's side, foreseen without writing to the
// target: the check (--check) reports each as an error, so that it never says "nothing wrong"
// where the run then fails.
class VerificacaoDestino {
public:
    // One sentence per problem: a run of the file pending (interrupted, torn, or still under
    // way), the file held by another program, no write access as the run needs it, the copy's
    // folder refusing a file or short of room (unless semCopia), a file cut short.
    static QStringList erros(const QString& destino, const QString& pastaCopia, bool semCopia);
    // What stops a run before it touches anything, refused alike by the run (exit 2) and the
    // check: a target that is no regular file (a FIFO would keep an open waiting for ever), a
    // name that is not valid UTF-8, a name too long for the copy's names in the copy's folder, a
    // marker that is no regular file, an engine lock folder this user cannot write.
    static QStringList recusas(const QString& destino, const QString& pastaCopia, bool semCopia);
    // What the copy's and the marker's names add to the target's file name, at most.
    static constexpr int kAcrescimoNomes = 40;
};
