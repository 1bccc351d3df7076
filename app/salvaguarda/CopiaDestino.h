#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The copy of a target file taken before a run writes to it, the marker beside the file that
// follows the run through its phases, and putting the file back from the copy.
//
// The copy is the file itself, copied while no attachment holds it (the file is locked for the
// copy, and the engine cannot attach to a file that is locked): the copy is then the same bytes
// the engine left when its last attachment detached, a database that opens as it is, and a
// restore is the same copy made the other way.
class CopiaDestino {
public:
    // Where a run of the file stands, as its marker says.
    enum class Fase {
        Copiando,     // the copy is being taken: the file itself has not been written
        Convertendo,  // the copy is whole; the file may hold part of the run
        Restaurando,  // the copy is being written back: until that ends the file is torn
    };
    struct Marca {
        Fase fase = Fase::Convertendo;
        QString copia;        // the copy that holds the file as it was before the run
        QString inicio;       // when the run started, dd/MM/yyyy hh:mm:ss
        qint64 pid = 0;       // the process of the run
        qint64 tamanho = -1;  // the copy's size in bytes; -1: not known
    };

    // "<file>.conversao" beside the target.
    static QString caminhoMarca(const QString& destino);
    static std::optional<Marca> leMarca(const QString& destino);
    // A marker in phase Convertendo owned by this process but holding no lock, as a run that was
    // killed leaves it.
    static void gravaMarca(const QString& destino, const QString& copia);
    static void removeMarca(const QString& destino);
    // True while the run that wrote the marker lives: its process exists and holds the marker's
    // lock (a process of the same number that holds no lock is another program).
    static bool emAndamento(const QString& destino, const Marca& marca);

    // The marker of this process's run: written in phase Copiando, locked for as long as the
    // object lives, so that no other start takes the run for an interrupted one. It stays on
    // the disk when the object goes without remove(): a run that ends badly leaves it behind.
    class MarcaDaExecucao {
    public:
        MarcaDaExecucao(const QString& destino, const QString& copia);
        // Takes over the marker of a run that ended badly (a restore of it), as this process's.
        MarcaDaExecucao(const QString& destino, const Marca& anterior);
        ~MarcaDaExecucao();
        MarcaDaExecucao(const MarcaDaExecucao&) = delete;
        MarcaDaExecucao& operator=(const MarcaDaExecucao&) = delete;
        void muda(Fase fase, qint64 tamanho = -1);
        void remove();
        const Marca& marca() const { return m_marca; }

    private:
        void grava();
        QString m_destino;
        Marca m_marca;
        int m_fd = -1;
    };

    // Name of a new copy of the file in the folder (the file's own folder when empty):
    // "<file>.copia-AAAAMMDD-HHMMSS", never one that exists.
    static QString nomeCopia(const QString& destino, const QString& pasta);
    // Raises AppError unless the folder has room for a copy of the file; the refusal names the
    // earlier copies of the file in that folder and their sizes.
    static void verificaEspaco(const QString& destino, const QString& pasta);
    // Copies the file (no attachment may hold it) to a new copy in the folder and answers its
    // path. Raises AppError when the file is in use or cannot be copied, ConversaoInterrompida
    // when the operator interrupts; nothing is left behind in either case.
    static QString copia(const QString& destino, const QString& pasta);
    // The same, to the name given (from nomeCopia).
    static void copiaPara(const QString& destino, const QString& nome);
    // Writes the copy back over the file, in place (its owner and permissions stay), and makes
    // sure it reached the disk. Not interruptible. The file stays locked from before the first
    // byte written to the end; when another program holds it, the lock is tried again for a few
    // seconds. antesDeGravar runs once the lock is held, before anything is written.
    static void restaura(const QString& destino, const QString& copia,
                         const std::function<void()>& antesDeGravar = {});
    // Raises AppError (naming the copy) unless the copy is a whole database file of the size
    // recorded when it was taken (tamanho; -1: not known).
    static void validaCopia(const QString& copia, qint64 tamanho);
    // What is wrong with a database file's size, in a sentence: empty, shorter than its pages
    // say, not made of whole pages, not a database at all. Empty when nothing is. `falta`, when
    // given, tells whether the problem is a file empty or cut short (the engine's own text for
    // such a file says nothing plain).
    static QString problemaDoArquivo(const QString& arquivo, bool* falta = nullptr);

    // The copies of the file in the folder, oldest first, with their sizes.
    struct Copia {
        QString caminho;
        qint64 tamanho = 0;
    };
    static std::vector<Copia> copias(const QString& destino, const QString& pasta);
    // Removes the copies of the file in the folder but the `manter` most recent; answers the
    // paths removed. Only in the target's own folder: a folder apart may be shared.
    static QStringList removeAntigas(const QString& destino, const QString& pasta, int manter);

    // True when another process holds the file (an attachment of another program).
    static bool emUso(const QString& destino);
};
