#pragma once
#include "common/TipoFalha.h"
#include <QString>

class FalhaDestino;

// A server's message as the operator reads it: which database it comes from and, for the
// common cases, a plain sentence first; the server's own text follows unchanged.
class MensagemServidor {
public:
    // codigo: the client library's error number (0 when unknown).
    static QString origem(const QString& texto, unsigned codigo);
    // A target's message of no database refusal (the side alone before the text).
    static QString destino(const QString& texto);
    // A refusal of the target's engine or server: the sentence of its kind, then its text.
    static QString destino(const FalhaDestino& falha);
    // The sentence of a kind of refusal (empty for a row's data and for no kind).
    static QString frase(TipoFalha tipo);
    // An older Firebird's file, named in words by its on-disk structure.
    static QString odsAnterior(int maior, int menor);
    static const QString& prefixoOrigem();
    // A source server that sent nothing for the whole read timeout.
    static const QString& paradaOrigem();
    static const QString& prefixoDestino();
};
