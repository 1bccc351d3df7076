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
};
