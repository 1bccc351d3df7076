#pragma once
#include <QString>

// One finding of the check: what a run would stop at, write otherwise than it stands, or create.
struct Achado {
    bool erro;          // true: the run would fail or write something wrong
    QString lado;       // "origem", "destino", or "ensaio" for the trial run as a whole
    QString tabela;
    QString campo;
    QString problema;
    QString controle;   // the source row's key, when the finding is about one row
    QString valor;      // whole; shortened only where it is shown
    QString tipo;       // the kind the terminal groups by; empty for a finding of its own
    QString onde;       // lado, table and field, as the terminal shows them
};
