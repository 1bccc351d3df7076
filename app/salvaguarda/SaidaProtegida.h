#pragma once
#include <QByteArray>
#include <QString>

// The files a run or a check writes for the operator (the check's report, the run's summary):
// never over what the safety net guards, never half written, and no more readable than the
// target whose customers they name.
class SaidaProtegida {
public:
    // Why `saida`, given as `opcao`, may not be written for this target: it names the target,
    // its marker or one of its copies (the copy a pending run relies on wherever it lies), by
    // any name; or what stands there is no output (see natureza). Empty when it may.
    static QString recusa(const QString& opcao, const QString& saida, const QString& destino, const QString& pastaCopia);
    // What stands at `saida` that an output never replaces, in words: a folder, a socket, a
    // special file other than a pipe or a terminal, a database file, a card of the net (of any
    // target). Empty when nothing is there, or an output may go there (a pipe or a terminal is
    // written into, as a shell redirection does).
    static QString natureza(const QString& saida);
    // Writes the bytes under a temporary name beside `saida` and renames it into place; its
    // permission bits are the target's read and write bits (at most 0600 when others cannot
    // read the target; 0600 when the target cannot be looked at). Answers why it could not,
    // empty when it did.
    static QString grava(const QString& saida, const QByteArray& dados, const QString& destino);

    // The same, written piece by piece as the data comes: the file appears under its name only
    // when conclui() succeeds; a write that is abandoned leaves nothing behind (a pipe or a
    // terminal receives the bytes as they come).
    class Gravacao {
    public:
        Gravacao(const QString& saida, const QString& destino);
        ~Gravacao();
        Gravacao(const Gravacao&) = delete;
        Gravacao& operator=(const Gravacao&) = delete;
        void escreve(const QByteArray& dados);
        // Why it could not be written, empty when it was.
        QString conclui();

    private:
        QString m_saida;
        QByteArray m_temporario;
        int m_fd = -1;
        bool m_direto = false;  // a pipe or a terminal, written into
        QString m_falha;
    };
};
