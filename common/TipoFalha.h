#pragma once

// What kind of refusal a database gave, read from its error codes (never from its text): the
// sentence and the advice the operator reads are chosen from it.
enum class TipoFalha {
    nenhum,            // not a database's refusal, or one of no kind below
    emUso,             // the file is held by another program (another engine or the server)
    bloqueio,          // rows held by another connection's transaction
    naoEBanco,         // the file is not a database
    odsAntigo,         // a database file of another on-disk structure (another Firebird version)
    login,             // user or password refused
    rede,              // the server cannot be reached, or the connection to it broke
    conexaoEncerrada,  // the attachment was shut down
    somenteLeitura,    // the file or the database cannot be written
    semPermissao,      // the file cannot be opened by this user
    naoExiste,         // no such file
    pasta,             // the path is a folder
    discoCheio,        // no space left on the device
    memoria,           // memory or threads ran out
    arquivosAbertos,   // the process's limit of open files
    pastaTravas,       // this user cannot use the engine's lock folder
    dados,             // a row the database refused (key, size, conversion, character)
};
