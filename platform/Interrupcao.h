#pragma once
#include "common/AppError.h"

// The operator's request to stop a run: SIGINT (Ctrl-C), SIGTERM, SIGHUP (the terminal or session
// closed) or SIGQUIT. The signal handler only
// sets a flag and writes a byte to a pipe; the run looks at the flag between rows, so it stops
// at a clean point and the target can be put back as it was.
class Interrupcao {
public:
    // Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT from now on, and lets a wait for a source row
    // notice a request; calling it again changes nothing.
    static void instala();
    // While a run waits on the source server (a row, a statement's answer), the platform's events
    // are processed too, a few times a second: the window stays drawn and its close box can still
    // ask for the interruption. Off by default: the runner has nothing to serve meanwhile.
    static void processaEventosAoEsperar(bool sim);
    static bool pedida();
    static int sinal();  // the signal of the last request, 0 when none
    // As if the signal had come (the database client's own signal hook, tests).
    static void pede(int sinal);
    static void limpa();
    // Readable after each request, for an event loop that must notice it while idle; -1 before
    // instala().
    static int descritorAviso();
    // Raises ConversaoInterrompida when a request is pending.
    static void verifica();
};

// What leaves the run when the operator interrupted it.
class ConversaoInterrompida : public AppError {
public:
    ConversaoInterrompida();
    static const QString& texto();
};
