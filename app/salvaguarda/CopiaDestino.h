#pragma once
#include "app/salvaguarda/IdentidadeDestino.h"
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
//
// The net trusts only what it wrote. The marker and the copies belong to the target's identity
// (its real path, device and inode), not to the name it was given. Each copy has a record
// beside it ("<copy>.registro") naming that identity, the copy's place in this target's
// sequence of copies, its size and a fingerprint of its header pages; the marker carries the
// same size and fingerprint. A copy is restored, counted, listed or removed only when its
// record says it is this target's, and its order is the record's sequence, never the clock.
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
        QString arquivo;          // the marker itself
        QString destino;          // the target's real path when the run started
        quint64 dispositivo = 0;  // and its identity
        quint64 inode = 0;
        QString copia;            // the copy that holds the file as it was before the run
        QString inicio;           // when the run started, dd/MM/yyyy hh:mm:ss
        qint64 pid = 0;           // the process of the run
        qint64 tamanho = -1;      // the copy's size in bytes once whole; -1 before
        QString resumo;           // the copy's fingerprint once whole
    };
    // A marker found for a target: none, one the net wrote, or something it cannot trust.
    struct MarcaLida {
        std::optional<Marca> marca;
        QString arquivo;  // where it stands (also when damaged)
        QString dano;     // why it cannot be trusted; empty when it can
        bool existe() const { return marca.has_value() || !dano.isEmpty(); }
    };

    // "<real file>.conversao" beside the target's real file.
    static QString caminhoMarca(const QString& destino);
    // The target's marker; failing that, a marker in its folder left by a run through another
    // name of the same file (a hard link).
    static MarcaLida procuraMarca(const QString& destino);
    // True while the run that wrote the marker lives: its process exists and holds the marker's
    // lock (a process of the same number that holds no lock is another program).
    static bool emAndamento(const Marca& marca);

    // The marker of this process's run: created in phase Copiando (never over a marker that
    // stands), locked for as long as the object lives, so that no other start takes the run
    // for an interrupted one. It stays on the disk when the object goes without remove(): a run
    // that ends badly leaves it behind.
    class MarcaDaExecucao {
    public:
        MarcaDaExecucao(const QString& destino, const QString& copia);
        // Takes over the marker of a run that ended badly (a restore of it), as this process's.
        explicit MarcaDaExecucao(const Marca& anterior);
        ~MarcaDaExecucao();
        MarcaDaExecucao(const MarcaDaExecucao&) = delete;
        MarcaDaExecucao& operator=(const MarcaDaExecucao&) = delete;
        void muda(Fase fase);
        // The copy is whole: its size and fingerprint, in phase Convertendo.
        void copiaInteira(qint64 tamanho, const QString& resumo);
        void remove();
        const Marca& marca() const { return m_marca; }

    private:
        void grava(bool nova);
        Marca m_marca;
        int m_fd = -1;
    };

    // A copy of this target, as its record tells.
    struct Copia {
        QString caminho;
        qint64 tamanho = 0;
        qint64 sequencia = 0;
        QString resumo;
        bool primeira = false;  // taken before the net first let a run change the file: kept
    };

    // Name of a new copy of the file in the folder (the real file's folder when empty):
    // "<file>.copia-AAAAMMDD-HHMMSS", never one that exists (nor its half copy or record).
    static QString nomeCopia(const QString& destino, const QString& pasta);
    // Raises AppError unless the folder has room for a copy of the file; the refusal names the
    // earlier copies of this target in that folder and their sizes.
    static void verificaEspaco(const QString& destino, const QString& pasta);
    // Copies the file (no attachment may hold it) to the name given (from nomeCopia), its
    // record first. Raises AppError when the file is in use or cannot be copied,
    // ConversaoInterrompida when the operator interrupts; nothing is left behind either way.
    static Copia copiaPara(const QString& destino, const QString& nome);
    // Writes the copy back over the file, in place (its owner and permissions stay), and makes
    // sure it reached the disk. Not interruptible. The file stays locked from before the first
    // byte written to the end; when another program holds it, the lock is tried again for a few
    // seconds. antesDeGravar runs once the lock is held, before anything is written.
    static void restaura(const QString& destino, const QString& copia,
                         const std::function<void()>& antesDeGravar = {});
    // Raises AppError (naming the copy) unless the marker's copy is one the net took of this
    // target for that run: its name, its record (this target, the same size and fingerprint as
    // the marker) and the file itself (that size and fingerprint, a whole database file).
    // With aceitaInspecionada, a copy whose only change since is its header's counters (the
    // engine opened it: gfix, isql-fb) is accepted.
    static void validaCopia(const Marca& marca, bool aceitaInspecionada = false);
    // Why the file now at the target is not the one the marker's run left, in words (another
    // database, an earlier state of it, a file smaller than the copy: a run never shrinks the
    // file nor lowers its transaction count); empty when it may be.
    static QString naoEhODeixado(const Marca& marca);
    // Copies the file's bytes, as they are, to "<real file>.posto-de-lado-AAAAMMDD-HHMMSS" in
    // its folder before anything is written over them; answers that name. Raises AppError
    // (nothing else done) when it cannot.
    static QString poeDeLado(const QString& destino);
    // Whether the copy a marker names is one the net took of that target for that run: its
    // name, and its record naming the target (and, once the copy is whole, the size and
    // fingerprint the marker holds). Only then is it restored, or its half copy removed.
    static bool copiaDaRede(const Marca& marca);
    // A run killed while copying: removes its half copy and the copy's record (checked above).
    static void descartaCopiaInterrompida(const Marca& marca);
    // What is wrong with a database file's size, in a sentence: empty, shorter than its pages
    // say, not made of whole pages, not a database at all. Empty when nothing is. `falta`, when
    // given, tells whether the problem is a file empty or cut short (the engine's own text for
    // such a file says nothing plain).
    static QString problemaDoArquivo(const QString& arquivo, bool* falta = nullptr);
    // A copy's fingerprint: the SHA-256 of every byte.
    static QString resumo(const QString& arquivo);
    // The SHA-256 of every byte but the header page's counters, which the engine moves whenever
    // it opens a file, even to read it.
    static QString resumoDoConteudo(const QString& arquivo);
    static QString caminhoRegistro(const QString& copia);

    // The copies of this target in the folder whose records say so, in the order they were
    // taken (the records' sequence).
    static std::vector<Copia> copias(const QString& destino, const QString& pasta);
    // Removes this target's copies in the folder but the `manter` most recent, never `propria`
    // (the copy of the run that just committed); answers the paths removed.
    static QStringList removeAntigas(const QString& destino, const QString& pasta, int manter,
                                     const QString& propria);
    // What of the net's a path names: the target, its marker or a copy of it (or the same file
    // as one of them), in words; empty when none. The outputs of a run or a check must never be
    // written there.
    static QString guardado(const QString& destino, const QString& pasta, const QString& caminho);

    // True when another process holds the file (an attachment of another program).
    static bool emUso(const QString& destino);
};
