/*
 * Takes a byte-exact copy of the target database file before a run, and can later write that copy
 * back over it. A marker file beside the target records the run's phase, the copy's path, its size
 * and SHA-256, and the running pid, and is held under a lock. Together with each copy's record, it
 * lets a later start tell a live run from an abandoned one and a sound copy from a changed one. A
 * run goes through nomeCopia, verificaEspaco, MarcaDaExecucao (phase copiando), copiaPara and
 * copiaInteira (convertendo). A failed run adds validaCopia, then restaura, which switches the
 * marker to restaurando before writing. copias, removeAntigas and guardado work from the records
 * that copiaPara leaves.
 */
#include "app/salvaguarda/CopiaDestino.h"
#include "app/salvaguarda/PosseDestino.h"
#include "common/AppError.h"
#include "app/salvaguarda/FichaSalvaguarda.h"
#include "db/DatabaseFile.h"
#include "platform/Interrupcao.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {
// Reads errno when called, so it must come before any other call that may change errno;
// abreTravado restores errno before using it for that reason.
QString erroSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

// An open file descriptor, closed with its scope.
struct Descritor {
    // Holds whatever ::open returned, -1 included, so each caller checks fd < 0 itself; -1 also
    // means there is nothing to close.
    int fd = -1;
    explicit Descritor(int f) : fd(f) {}
    ~Descritor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Not copyable, so each descriptor is closed exactly once.
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
};

// The file opened and locked exclusively, so that no attachment can take it meanwhile; raises
// when another process holds it (after `tentativas` tries a quarter of a second apart).
int abreTravado(const QString& caminho, int modo, int tentativas = 1)
{
    const QByteArray nome = QFile::encodeName(caminho);
    // O_NONBLOCK keeps the open from waiting; O_CLOEXEC keeps child processes from inheriting the
    // descriptor.
    const int fd = ::open(nome.constData(), modo | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw AppError(QStringLiteral("Não foi possível abrir %1: %2").arg(caminho, erroSistema()));
    // With the default of one try, the first refusal falls through at once. With 20 tries, as
    // restaura asks, up to 19 waits of 250 ms pass, about 4.75 s, before it gives up.
    for (int i = 1;; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        // Kept aside because close and seguroPeloServidor below may overwrite errno.
        const int e = errno;
        if (e == EWOULDBLOCK && i < tentativas) {
            QThread::msleep(250);
            continue;
        }
        ::close(fd);
        if (e == EWOULDBLOCK) {
            // When PosseDestino says a server holds the file, its own error is raised. Otherwise
            // the error is tagged TipoFalha::emUso.
            if (std::optional<AppError> servidor = PosseDestino::seguroPeloServidor(caminho))
                throw *servidor;
            throw AppError(QStringLiteral("O arquivo %1 está em uso por outro programa.").arg(caminho), TipoFalha::emUso);
        }
        // Put back so that erroSistema reports the flock failure and not something left by close.
        errno = e;
        throw AppError(QStringLiteral("Não foi possível travar %1: %2").arg(caminho, erroSistema()));
    }
}

// write may take fewer bytes than asked, so the pointer and count advance until all n bytes are
// written. An EINTR retries without advancing.
void gravaTudo(int fd, const char* dados, qint64 n, const QString& caminho)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, dados, static_cast<size_t>(n));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw AppError(QStringLiteral("Não foi possível gravar %1: %2").arg(caminho, erroSistema()));
        }
        dados += w;
        n -= w;
    }
}

// The bytes of a database's header page that an attachment moves even to read (its page
// generation, the transaction and attachment counters), zeroed in a fingerprint of the content.
void semContadores(QByteArray& inicio)
{
    // Each pair is a half-open range of offsets. The bound on inicio.size() keeps a buffer shorter
    // than the header from being written past its end.
    for (const auto& [de, ate] : {std::pair{2, 16}, {28, 40}, {52, 56}, {72, 76}, {116, 128}})
        for (int i = de; i < ate && i < inicio.size(); ++i)
            inicio[i] = 0;
}

// Every byte of a file but its header's counters.
struct ImpressaoConteudo {
    // Fed chunk by chunk. visto counts the bytes already added, so the header ranges are zeroed at
    // their file offsets however the reads split the first 128 bytes.
    QCryptographicHash hash{QCryptographicHash::Sha256};
    qint64 visto = 0;
    void acrescenta(const char* dados, qint64 n)
    {
        if (visto < 128) {
            QByteArray inicio(dados, static_cast<qsizetype>(std::min<qint64>(n, 128 - visto)));
            QByteArray todo = QByteArray(static_cast<qsizetype>(visto), '\0') + inicio;
            semContadores(todo);
            hash.addData(QByteArrayView(todo).sliced(static_cast<qsizetype>(visto)));
            hash.addData(QByteArrayView(dados + inicio.size(), n - inicio.size()));
        } else {
            hash.addData(QByteArrayView(dados, n));
        }
        visto += n;
    }
};

// Copies every byte of de into para from their current offsets; answers the bytes copied.
// With `impressao`, every byte copied is also added to it; with `conteudo`, every byte but the
// header's counters.
qint64 copiaBytes(int de, int para, const QString& origem, const QString& destino, bool interrompivel,
                  QCryptographicHash* impressao = nullptr, ImpressaoConteudo* conteudo = nullptr)
{
    // A 1 MiB buffer on the heap, reused for every read.
    std::vector<char> buf(1 << 20);
    qint64 total = 0;
    for (;;) {
        // Only the copy into the backup passes true. restaura and poeDeLado pass false, so a write
        // over the target, once begun, is not cut short by an interruption here.
        if (interrompivel)
            Interrupcao::verifica();
        const ssize_t r = ::read(de, buf.data(), buf.size());
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw AppError(QStringLiteral("Não foi possível ler %1: %2").arg(origem, erroSistema()));
        }
        // A read of 0 is end of file. Callers compare the total with the size from fstat to catch
        // a short copy.
        if (r == 0)
            return total;
        if (impressao)
            impressao->addData(QByteArrayView(buf.data(), r));
        if (conteudo)
            conteudo->acrescenta(buf.data(), r);
        gravaTudo(para, buf.data(), r, destino);
        total += r;
    }
}

// Forces the written bytes to disk before the copy is named or the target is called restored.
void sincroniza(int fd, const QString& caminho)
{
    if (::fsync(fd) != 0)
        throw AppError(QStringLiteral("Não foi possível gravar %1 no disco: %2").arg(caminho, erroSistema()));
}

// Syncs the folder so that creations, links and removals in it survive a crash. A folder that
// cannot be opened is skipped without error.
void sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The copies' folder: the real file's own, unless another is given.
QString pastaDe(const IdentidadeDestino& alvo, const QString& pasta)
{
    // canonicalFilePath resolves links but is empty for a path that does not exist, so the plain
    // absolute path is used then.
    if (pasta.isEmpty())
        return alvo.pasta();
    const QString real = QFileInfo(pasta).canonicalFilePath();
    return real.isEmpty() ? QDir(pasta).absolutePath() : real;
}


const char* nomeFase(CopiaDestino::Fase f)
{
    switch (f) {
    case CopiaDestino::Fase::Copiando: return "copiando";
    case CopiaDestino::Fase::Convertendo: return "convertendo";
    case CopiaDestino::Fase::Restaurando: return "restaurando";
    }
    // Reached only for a value outside the three enumerators.
    return "convertendo";
}

// Type tags and field lists passed to FichaSalvaguarda. Each second list holds the fields written
// only once the copy is whole, as camposDaMarca and copiaPara add them.
const QByteArray kTipoMarca = "marca";
const QByteArray kTipoRegistro = "copia";
const std::vector<QByteArray> kCamposMarca = {"fase", "destino", "dispositivo", "inode", "copia", "inicio", "pid"};
const std::vector<QByteArray> kCamposMarcaDepois = {"tamanho", "resumo"};
const std::vector<QByteArray> kCamposRegistro = {"destino", "dispositivo", "inode", "sequencia", "inicio"};
const std::vector<QByteArray> kCamposRegistroDepois = {"tamanho", "resumo", "conteudo", "primeira"};

// Only ASCII digits, from one to 20 of them, so signs, spaces and hex are refused before
// toULongLong or numero reads the value.
bool numeroValido(const QByteArray& v)
{
    if (v.isEmpty() || v.size() > 20)
        return false;
    return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The marker as the net wrote it, or why it is not.
CopiaDestino::MarcaLida leMarcaEm(const QString& arquivo)
{
    CopiaDestino::MarcaLida r;
    r.arquivo = arquivo;
    const FichaSalvaguarda::Leitura f = FichaSalvaguarda::le(arquivo, kTipoMarca, kCamposMarca, kCamposMarcaDepois);
    if (!f.existe)
        return r;
    // A marker that exists but cannot be read as one is reported as damaged, not as absent.
    if (!f.dano.isEmpty()) {
        r.dano = f.dano;
        return r;
    }
    CopiaDestino::Marca m;
    m.arquivo = arquivo;
    const QByteArray fase = f.valor("fase");
    if (fase == "copiando") m.fase = CopiaDestino::Fase::Copiando;
    else if (fase == "convertendo") m.fase = CopiaDestino::Fase::Convertendo;
    else if (fase == "restaurando") m.fase = CopiaDestino::Fase::Restaurando;
    else {
        // The unknown phase is cut to 40 bytes and escaped before it goes into the message.
        r.dano = QStringLiteral("a fase \"%1\" não é uma que a conversão grava")
                     .arg(QString::fromLatin1(FichaSalvaguarda::escapa(fase.left(40))));
        return r;
    }
    for (const QByteArray& n : {QByteArray("dispositivo"), QByteArray("inode"), QByteArray("pid")})
        if (!numeroValido(f.valor(n))) {
            r.dano = QStringLiteral("o campo %1 não é um número").arg(QString::fromLatin1(n));
            return r;
        }
    // tamanho and resumo arrive together from copiaInteira, so either one present means both must
    // be well formed: the size in digits, and the resumo as 64 characters, a SHA-256 in hex.
    const bool inteira = !f.valor("tamanho").isEmpty() || !f.valor("resumo").isEmpty();
    if (inteira && (!numeroValido(f.valor("tamanho")) || f.valor("resumo").size() != 64)) {
        r.dano = QStringLiteral("o tamanho ou o resumo da cópia não são os que a conversão grava");
        return r;
    }
    m.destino = f.caminho("destino");
    m.dispositivo = f.valor("dispositivo").toULongLong();
    m.inode = f.valor("inode").toULongLong();
    m.copia = f.caminho("copia");
    m.inicio = QString::fromUtf8(f.valor("inicio"));
    m.pid = f.numero("pid", 0);
    m.tamanho = inteira ? f.numero("tamanho") : -1;
    m.resumo = QString::fromLatin1(f.valor("resumo"));
    // copiaInteira writes the size before any later phase, so a convertendo or restaurando marker
    // without it did not come from this order of writes.
    if (m.fase != CopiaDestino::Fase::Copiando && m.tamanho < 0) {
        r.dano = QStringLiteral("a fase é \"%1\", mas a cópia não tem tamanho registrado").arg(QLatin1String(fase));
        return r;
    }
    // Relative paths are refused, so the copy named by a marker can never resolve against the
    // current folder of whoever reads it.
    if (QFileInfo(m.copia).isRelative() || QFileInfo(m.destino).isRelative()) {
        r.dano = QStringLiteral("os caminhos registrados não são absolutos");
        return r;
    }
    r.marca = m;
    return r;
}

FichaSalvaguarda::Campos camposDaMarca(const CopiaDestino::Marca& m)
{
    FichaSalvaguarda::Campos c = {{"fase", nomeFase(m.fase)},
                                  {"destino", FichaSalvaguarda::caminho(m.destino)},
                                  {"dispositivo", QByteArray::number(m.dispositivo)},
                                  {"inode", QByteArray::number(m.inode)},
                                  {"copia", FichaSalvaguarda::caminho(m.copia)},
                                  {"inicio", m.inicio.toUtf8()},
                                  {"pid", QByteArray::number(m.pid)}};
    // A marker written before the copy is whole, with tamanho below zero, leaves both fields out
    // and reads back with tamanho -1.
    if (m.tamanho >= 0) {
        c.emplace_back("tamanho", QByteArray::number(m.tamanho));
        c.emplace_back("resumo", m.resumo.toLatin1());
    }
    return c;
}

// A copy's record as the net wrote it for this target; nullopt when it is not one.
struct Registro {
    qint64 sequencia = 0;
    qint64 tamanho = -1;
    QString resumo;
    QString conteudo;  // SHA-256 of every byte but the header's counters
    bool primeira = false;
};

// Accepts a record only for this exact file: the path, device and inode written in it must equal
// those given. A record written before its copy was finished has no tamanho, and keeps -1.
std::optional<Registro> leRegistro(const QString& copia, const QString& destino, quint64 dispositivo, quint64 inode)
{
    const FichaSalvaguarda::Leitura f = FichaSalvaguarda::le(CopiaDestino::caminhoRegistro(copia), kTipoRegistro,
                                                             kCamposRegistro, kCamposRegistroDepois);
    if (!f.existe || !f.dano.isEmpty())
        return std::nullopt;
    if (f.caminho("destino") != destino || f.valor("dispositivo") != QByteArray::number(dispositivo) ||
        f.valor("inode") != QByteArray::number(inode) || !numeroValido(f.valor("sequencia")))
        return std::nullopt;
    Registro r;
    r.sequencia = f.numero("sequencia");
    if (!f.valor("tamanho").isEmpty()) {
        if (!numeroValido(f.valor("tamanho")))
            return std::nullopt;
        r.tamanho = f.numero("tamanho");
        r.resumo = QString::fromLatin1(f.valor("resumo"));
    }
    // Only the exact value "sim" marks the first copy.
    r.primeira = f.valor("primeira") == "sim";
    r.conteudo = QString::fromLatin1(f.valor("conteudo"));
    return r;
}

FichaSalvaguarda::Campos camposDoRegistro(const IdentidadeDestino& alvo, qint64 sequencia, const QString& inicio)
{
    return {{"destino", FichaSalvaguarda::caminho(alvo.caminho())},
            {"dispositivo", QByteArray::number(alvo.dispositivo())},
            {"inode", QByteArray::number(alvo.inode())},
            {"sequencia", QByteArray::number(sequencia)},
            {"inicio", inicio.toUtf8()}};
}

// Whether a file name is one nomeCopia() makes for that file name.
bool nomeDeCopia(const QString& nomeArquivo, const QString& nomeDestino)
{
    // The rest of the name must be eight digits, a dash and six digits, with an optional -N, the
    // pattern nomeCopia builds.
    static const QRegularExpression feita(QStringLiteral("^\\d{8}-\\d{6}(-\\d+)?$"));
    const QString prefixo = nomeDestino + QStringLiteral(".copia-");
    return nomeArquivo.startsWith(prefixo) && feita.match(nomeArquivo.mid(prefixo.size())).hasMatch();
}

// Local time, kept only as text in markers and records.
QString agora() { return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

bool processoVivo(qint64 pid)
{
    // Signal 0 only tests that the pid exists; EPERM means it exists under another user. A pid of
    // 0 or below is refused, since kill would address a process group.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Whether some open description of the marker holds its lock.
bool marcaTravada(const QString& arquivo)
{
    // O_NOFOLLOW keeps a link under the marker's name from being read. A missing file counts as
    // not locked.
    const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared try-lock fails with EWOULDBLOCK only while another description holds a lock that
    // conflicts with it.
    const bool travada = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return travada;
}

QString megabytes(qint64 bytes)
{
    // Example: 1572864 bytes gives "1.5 MB".
    return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MB");
}

// Failures are ignored: used on cleanup paths where the file may not exist.
void removeSePuder(const QString& caminho)
{
    ::unlink(QFile::encodeName(caminho).constData());
}
}  // namespace

QString CopiaDestino::caminhoMarca(const QString& destino)
{
    return IdentidadeDestino(destino).caminho() + QStringLiteral(".conversao");
}

QString CopiaDestino::caminhoRegistro(const QString& copia) { return copia + QStringLiteral(".registro"); }

CopiaDestino::MarcaLida CopiaDestino::procuraMarca(const QString& destino)
{
    const IdentidadeDestino alvo(destino);
    // The marker under the target's own name is tried first. When it exists, or when the target is
    // gone and has no inode to compare, that answer stands.
    MarcaLida propria = leMarcaEm(alvo.caminho() + QStringLiteral(".conversao"));
    if (propria.existe() || !alvo.existe())
        return propria;
    // A run through a hard link left its marker under that name: it is this file's all the same.
    const QDir pasta(alvo.pasta());
    // Hidden and system files are included. Links are skipped, so a link to some other file's
    // marker is never taken as this file's.
    for (const QFileInfo& f : pasta.entryInfoList({QStringLiteral("*.conversao")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.isSymLink())
            continue;
        MarcaLida outra = leMarcaEm(f.absoluteFilePath());
        if (outra.marca && alvo.mesmoArquivo(outra.marca->dispositivo, outra.marca->inode))
            return outra;
    }
    return propria;
}

bool CopiaDestino::emAndamento(const Marca& marca)
{
    // A dead pid is never a live run, whatever the lock says.
    if (!processoVivo(marca.pid))
        return false;
    // The lock tells a live run from an unrelated process that now has the same pid.
    if (marcaTravada(marca.arquivo))
        return true;
    // The run may have just put a new marker in place of the one opened: look once more.
    QThread::msleep(50);
    const MarcaLida outra = leMarcaEm(marca.arquivo);
    return outra.marca && outra.marca->pid == marca.pid && marcaTravada(marca.arquivo);
}

CopiaDestino::MarcaDaExecucao::MarcaDaExecucao(const QString& destino, const QString& copia)
{
    // Device and inode identify the target even when a later start reaches it by another name.
    const IdentidadeDestino alvo(destino);
    m_marca.fase = Fase::Copiando;
    m_marca.arquivo = alvo.caminho() + QStringLiteral(".conversao");
    m_marca.destino = alvo.caminho();
    m_marca.dispositivo = alvo.dispositivo();
    m_marca.inode = alvo.inode();
    m_marca.copia = QFileInfo(copia).absoluteFilePath();
    m_marca.inicio = agora();
    m_marca.pid = ::getpid();
    // Written as a new file in phase copiando, before the first byte is copied, and locked from
    // then on.
    grava(true);
}

// Takes over a marker left by an earlier run; only the pid changes, and the file is rewritten, not
// created.
CopiaDestino::MarcaDaExecucao::MarcaDaExecucao(const Marca& anterior) : m_marca(anterior)
{
    m_marca.pid = ::getpid();
    grava(false);
}

CopiaDestino::MarcaDaExecucao::~MarcaDaExecucao()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// m_fd owns the descriptor that holds the lock. It is released only when it is replaced, in
// remove, or in the destructor, so the lock lasts as long as this object.
void CopiaDestino::MarcaDaExecucao::grava(bool nova)
{
    // The new marker is locked before it takes the name; the earlier one is let go after.
    const int fd = FichaSalvaguarda::grava(m_marca.arquivo, kTipoMarca, camposDaMarca(m_marca), nova, true);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

void CopiaDestino::MarcaDaExecucao::muda(Fase fase)
{
    // Each change of phase rewrites the whole marker with every field kept.
    m_marca.fase = fase;
    grava(false);
}

void CopiaDestino::MarcaDaExecucao::copiaInteira(qint64 tamanho, const QString& resumo)
{
    // From here on the marker reads as a whole copy, whose size and SHA-256 validaCopia will
    // check.
    m_marca.fase = Fase::Convertendo;
    m_marca.tamanho = tamanho;
    m_marca.resumo = resumo;
    grava(false);
}

void CopiaDestino::MarcaDaExecucao::remove()
{
    // ENOENT is accepted, so a marker that is already gone is not an error. The folder is synced
    // before the lock is let go.
    const QByteArray nome = QFile::encodeName(m_marca.arquivo);
    if (::unlink(nome.constData()) != 0 && errno != ENOENT)
        throw AppError(QStringLiteral("Não foi possível remover %1: %2").arg(m_marca.arquivo, erroSistema()));
    sincronizaPasta(QFileInfo(m_marca.arquivo).absolutePath());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString CopiaDestino::nomeCopia(const QString& destino, const QString& pasta)
{
    const IdentidadeDestino alvo(destino);
    // Example: a target base.FB gets folder/base.FB.copia-yyyyMMdd-hhmmss; a second run in the
    // same second gets the suffix -2, then -3.
    const QString base = pastaDe(alvo, pasta) + QLatin1Char('/') + alvo.nome() + QStringLiteral(".copia-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    auto ocupado = [](const QString& n) {
        // lstat finds even a dangling link, so no name is picked that already exists as the copy,
        // its half copy or its record.
        for (const QString& s : {QString(), QStringLiteral(".parcial"), QStringLiteral(".registro")}) {
            struct stat st {};
            if (::lstat(QFile::encodeName(n + s).constData(), &st) == 0)
                return true;
        }
        return false;
    };
    QString nome = base;
    for (int i = 2; ocupado(nome); ++i)
        nome = base + QLatin1Char('-') + QString::number(i);
    return nome;
}

void CopiaDestino::verificaEspaco(const QString& destino, const QString& pasta)
{
    const IdentidadeDestino alvo(destino);
    const QString onde = pastaDe(alvo, pasta);
    const qint64 tamanho = QFileInfo(alvo.caminho()).size();
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(onde).constData(), &s) != 0)
        throw AppError(QStringLiteral("Não foi possível ler o espaço livre em %1: %2").arg(onde, erroSistema()));
    // f_bavail counts the blocks available to unprivileged users.
    const qint64 livre = static_cast<qint64>(s.f_bavail) * static_cast<qint64>(s.f_frsize);
    // Some room beyond the copy itself, so that the disk is not left full for the run.
    const qint64 necessario = tamanho + std::max<qint64>(tamanho / 20, 16 << 20);
    if (livre >= necessario)
        return;
    QString texto = QStringLiteral("Espaço insuficiente em %1 para a cópia do destino: são necessários %2 MB "
                                   "e há %3 MB livres.")
                        .arg(onde)
                        .arg((necessario + (1 << 20) - 1) >> 20)
                        .arg(livre >> 20);
    // Earlier runs' copies are what most often fills the folder; only this target's are named.
    const std::vector<Copia> anteriores = copias(destino, pasta);
    if (!anteriores.empty()) {
        qint64 soma = 0;
        QStringList nomes;
        for (const Copia& c : anteriores) {
            nomes << QStringLiteral("%1 (%2)").arg(c.caminho, megabytes(c.tamanho));
            soma += c.tamanho;
        }
        texto += QStringLiteral(" Cópias anteriores deste destino nessa pasta (%1 no total), que podem ser removidas "
                                "se não forem mais necessárias: %2.")
                     .arg(megabytes(soma), nomes.join(QStringLiteral(", ")));
    }
    throw AppError(texto);
}

CopiaDestino::Copia CopiaDestino::copiaPara(const QString& destino, const QString& nome)
{
    const IdentidadeDestino alvo(destino);
    const QString parcial = nome + QStringLiteral(".parcial"), registro = caminhoRegistro(nome);
    // Locked exclusively, with a single try, so no attachment can write the target while it is
    // read; a target in use fails at once.
    Descritor de(abreTravado(alvo.caminho(), O_RDONLY));
    // Gives the size that the byte count is checked against and the permission bits the copy
    // takes.
    struct stat st {};
    ::fstat(de.fd, &st);
    // The record first: a half copy left by a killed run is known as the net's by it.
    qint64 sequencia = 1;
    // The sequence is one past the highest among this target's copies in the copy's folder,
    // starting at 1. Copies numbered 3 and 7 give 8.
    const std::vector<Copia> anteriores = copias(destino, QFileInfo(nome).absolutePath());
    for (const Copia& c : anteriores)
        sequencia = std::max(sequencia, c.sequencia + 1);
    // The copy taken before this tool first changed the file holds the data as the ERP left it:
    // rotation never removes it.
    const bool primeira = anteriores.empty();
    const QString inicio = agora();
    // Written new and without a size: copias skips such a record, and copiaDaRede accepts it only
    // for a marker still in phase copiando.
    FichaSalvaguarda::grava(registro, kTipoRegistro, camposDoRegistro(alvo, sequencia, inicio), true, false);
    Copia feita;
    QCryptographicHash impressao(QCryptographicHash::Sha256);
    ImpressaoConteudo conteudo;
    try {
        // O_EXCL and O_NOFOLLOW: an existing file or a link under the half copy's name is never
        // written through.
        Descritor para(::open(QFile::encodeName(parcial).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0777));
        if (para.fd < 0)
            throw AppError(QStringLiteral("Não foi possível criar a cópia %1: %2").arg(parcial, erroSistema()));
        try {
            // Every byte is fingerprinted as it is copied: a restore later puts back only a copy
            // whose every byte is still the one read here.
            const qint64 n = copiaBytes(de.fd, para.fd, alvo.caminho(), parcial, true, &impressao, &conteudo);
            if (n != st.st_size)
                throw AppError(QStringLiteral("A cópia de %1 ficou incompleta.").arg(destino));
            sincroniza(para.fd, parcial);
        } catch (...) {
            removeSePuder(parcial);
            throw;
        }
        // link fails when the final name exists, so nothing that appeared there meanwhile is
        // replaced. rename is tried only when link fails, and on success leaves no .parcial
        // behind.
        if (::link(QFile::encodeName(parcial).constData(), QFile::encodeName(nome).constData()) != 0 &&
            ::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(nome).constData()) != 0) {
            removeSePuder(parcial);
            throw AppError(QStringLiteral("Não foi possível criar a cópia %1: %2").arg(nome, erroSistema()));
        }
        // After a successful link both names point to the copy, so the half copy's name is
        // dropped.
        removeSePuder(parcial);
        // resumo covers every byte copied; the record's conteudo covers every byte except the
        // header counters, so a copy that was only opened later can still be recognised.
        feita = Copia{nome, static_cast<qint64>(st.st_size), sequencia,
                      QString::fromLatin1(impressao.result().toHex()), primeira};
        FichaSalvaguarda::Campos campos = camposDoRegistro(alvo, sequencia, inicio);
        campos.emplace_back("tamanho", QByteArray::number(feita.tamanho));
        campos.emplace_back("resumo", feita.resumo.toLatin1());
        campos.emplace_back("conteudo", conteudo.hash.result().toHex());
        if (primeira)
            campos.emplace_back("primeira", "sim");
        // Rewritten, not created, now with the size, both fingerprints and, for the first copy,
        // the mark that keeps it from rotation.
        FichaSalvaguarda::grava(registro, kTipoRegistro, campos, false, false);
    } catch (...) {
        // feita is set only once the final name exists, so the named copy is removed only then;
        // the record goes on any failure.
        if (!feita.caminho.isEmpty())
            removeSePuder(nome);
        removeSePuder(registro);
        throw;
    }
    sincronizaPasta(QFileInfo(nome).absolutePath());
    return feita;
}

void CopiaDestino::restaura(const QString& destino, const QString& copia, const std::function<void()>& antesDeGravar)
{
    // The copy is opened without following a link under its name.
    Descritor de(::open(QFile::encodeName(copia).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (de.fd < 0)
        throw AppError(QStringLiteral("Não foi possível abrir a cópia %1: %2").arg(copia, erroSistema()));
    // Another program may take the file for a moment (a tool that looks at it, a server that
    // lets go): wait for it a few seconds rather than give up the restore.
    Descritor para(abreTravado(IdentidadeDestino(destino).caminho(), O_WRONLY, 20));
    // Called after the target is locked and before its first byte is written; ConversaoProtegida
    // uses it to switch the marker to restaurando.
    if (antesDeGravar)
        antesDeGravar();
    // Not interruptible: once writing has begun, the restore runs to its end or fails.
    const qint64 n = copiaBytes(de.fd, para.fd, copia, destino, false);
    // The file may have grown during the run: what lies beyond the copy's end goes.
    if (::ftruncate(para.fd, n) != 0)
        throw AppError(QStringLiteral("Não foi possível gravar %1: %2").arg(destino, erroSistema()));
    sincroniza(para.fd, destino);
}

// Returns an empty string when the file cannot be opened or read.
QString CopiaDestino::resumo(const QString& arquivo)
{
    // Every byte: a copy cut short and grown back, or changed anywhere, is another copy.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return QString();
    return QString::fromLatin1(h.result().toHex());
}

// Reads in 1 MiB chunks, as the copy loop does, so the result equals the conteudo that copiaPara
// recorded. An empty string means a read failed.
QString CopiaDestino::resumoDoConteudo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    ImpressaoConteudo c;
    while (!f.atEnd()) {
        const QByteArray b = f.read(1 << 20);
        if (b.isEmpty())
            return QString();
        c.acrescenta(b.constData(), b.size());
    }
    return QString::fromLatin1(c.hash.result().toHex());
}

// The checks run from cheapest to deepest. falta is set only when data is missing, as with an
// empty or truncated file, and stays false for a file that is not a database at all.
QString CopiaDestino::problemaDoArquivo(const QString& arquivo, bool* falta)
{
    bool semParte = false;
    if (!falta)
        falta = &semParte;
    *falta = false;
    const QFileInfo info(arquivo);
    if (!info.exists())
        return QStringLiteral("o arquivo %1 não existe.").arg(arquivo);
    const DatabaseFile::Reading c = DatabaseFile::read(arquivo);
    if (c.fault == DatabaseFile::Fault::NotRegular)
        return QStringLiteral("%1 não é um arquivo comum (é uma pasta, um pipe ou um dispositivo): não é um banco de "
                              "dados.").arg(arquivo);
    *falta = info.size() == 0;
    if (*falta)
        return QStringLiteral("o arquivo %1 está vazio (0 bytes): não é um banco de dados.").arg(arquivo);
    switch (c.fault) {
    case DatabaseFile::Fault::None:
    // NotRegular has already returned above; it is listed only so that every fault is handled.
    case DatabaseFile::Fault::NotRegular:
        break;
    case DatabaseFile::Fault::Unreadable:
        return QStringLiteral("o arquivo %1 não pode ser lido: %2.").arg(arquivo, c.detail);
    case DatabaseFile::Fault::NotADatabase:
        return QStringLiteral("o arquivo %1 não é um banco de dados.").arg(arquivo);
    case DatabaseFile::Fault::OddPageSize:
        return QStringLiteral("o arquivo %1 não é um banco de dados (tamanho de página %2).").arg(arquivo, c.detail);
    case DatabaseFile::Fault::EndsInFirstPage:
        *falta = true;
        return QStringLiteral("o arquivo %1 está truncado: termina na primeira página.").arg(arquivo);
    case DatabaseFile::Fault::SecondPageWrong:
        *falta = true;
        return QStringLiteral("o arquivo %1 está truncado ou danificado: a segunda página não é a que deveria.")
            .arg(arquivo);
    }
    // Example: with pages of 8192 bytes, a size of 81920 gives 10 pages. If 12 are in use, the
    // message asks for max(12, 11) × 8192 = 98304 bytes.
    const qint64 paginas = info.size() / c.pageSize;
    *falta = info.size() % c.pageSize != 0 || paginas < c.usedPages;
    if (*falta)
        return QStringLiteral("o arquivo %1 está truncado ou danificado: tem %2 bytes, e as suas páginas de %3 bytes "
                              "pedem pelo menos %4.")
            .arg(arquivo)
            .arg(info.size())
            .arg(c.pageSize)
            .arg(std::max(c.usedPages, paginas + 1) * c.pageSize);
    return QString();
}

// Order of refusals: name and record, existence, a regular file, size, SHA-256 of every byte, and
// last the database structure. aceitaInspecionada lets through a copy that differs only in its
// header counters.
void CopiaDestino::validaCopia(const Marca& marca, bool aceitaInspecionada)
{
    const QString& copia = marca.copia;
    auto recusa = [&](const QString& porque) {
        return AppError(QStringLiteral("A cópia %1 não é uma que a conversão fez deste destino: %2.").arg(copia, porque));
    };
    // copiaDaRede ties the copy to this target's record, so a marker pointing at some other file
    // is refused before any byte of it is trusted.
    if (!copiaDaRede(marca))
        throw recusa(QStringLiteral("o seu nome ou o seu registro (%1) não são os desta conversão deste destino")
                         .arg(caminhoRegistro(copia)));
    struct stat st {};
    if (::lstat(QFile::encodeName(copia).constData(), &st) != 0)
        throw AppError(QStringLiteral("A cópia %1, que a marca %2 nomeia, não existe mais (foi removida ou movida): "
                                      "ponha-a de volta nesse caminho e repita --restaura.")
                           .arg(copia, marca.arquivo));
    if (!S_ISREG(st.st_mode))
        throw recusa(QStringLiteral("não é um arquivo comum"));
    // Not the bytes copied: never put back as if it were. The way out is the operator's.
    const QString saida = QStringLiteral(" Ela não foi restaurada, e o arquivo %1 não foi alterado. Confira a cópia "
                                         "com gfix -v -full -n (numa cópia dela: cp '%2' /tmp/conferir.FB); se "
                                         "houver outra cópia deste arquivo em que confie (%3.copia-…), ponha-a de "
                                         "volta à mão com cp e então remova a marca: rm '%4'.")
                              .arg(marca.destino, copia, marca.destino, marca.arquivo);
    if (st.st_size != marca.tamanho)
        throw AppError(QStringLiteral("A cópia %1 não está inteira: tem %2 bytes, e tinha %3 quando foi feita.")
                           .arg(copia)
                           .arg(st.st_size)
                           .arg(marca.tamanho) +
                       saida);
    // Opened by the engine since (gfix, isql-fb), a copy's header counters move and nothing
    // else: said so, and put back only when the operator says it may.
    const auto registro = leRegistro(copia, marca.destino, marca.dispositivo, marca.inode);
    // Lazy: the content fingerprint is computed only when the full one differs. A record without
    // conteudo never counts as header-only.
    const auto soCabecalho = [&] {
        return registro && !registro->conteudo.isEmpty() && resumoDoConteudo(copia) == registro->conteudo;
    };
    // Equal resumo: accepted. Different but header-only with aceitaInspecionada: accepted.
    // Header-only without it: refused with the option named. Anything else: refused as changed.
    if (resumo(copia) != marca.resumo && !(aceitaInspecionada && soCabecalho())) {
        if (soCabecalho())
            throw AppError(QStringLiteral("A cópia %1 foi aberta por um programa depois de feita (gfix, por exemplo): só "
                                          "os contadores do seu cabeçalho mudaram, e todas as suas outras páginas "
                                          "são as copiadas. Ela não foi restaurada, e o arquivo %2 não foi alterado. "
                                          "Para restaurá-la assim mesmo: --restaura --aceita-copia-inspecionada.")
                               .arg(copia, marca.destino));
        throw AppError(QStringLiteral("A cópia %1 mudou depois de feita: os seus bytes não são os que foram copiados "
                                      "(a impressão SHA-256 de todos eles não confere com a registrada).")
                           .arg(copia) +
                       saida);
    }
    // Bytes that match are still checked as a database before they go back.
    const QString problema = problemaDoArquivo(copia);
    if (!problema.isEmpty())
        throw AppError(QStringLiteral("A cópia não serve para restaurar: ") + problema);
}

// Empty when the current file could be the one the run left behind. Otherwise it gives the reason,
// from size, header validity, database identity or a transaction counter behind the copy's.
QString CopiaDestino::naoEhODeixado(const Marca& marca)
{
    const QString arquivo = IdentidadeDestino(marca.destino).caminho();
    const qint64 tamanho = QFileInfo(arquivo).size();
    if (tamanho < marca.tamanho)
        return QStringLiteral("tem %1 bytes, menos que os %2 da cópia, e uma conversão nunca diminui o arquivo")
            .arg(tamanho)
            .arg(marca.tamanho);
    const DatabaseFile::Header atual = DatabaseFile::header(arquivo), copia = DatabaseFile::header(marca.copia);
    // An unreadable header in the copy gives no basis for comparing, so the answer stays empty
    // here.
    if (!copia.valid)
        return QString();  // nothing to compare with: the copy's own check says why
    if (!atual.valid)
        return QStringLiteral("o seu começo não é o de um banco de dados");
    if (atual.guid != copia.guid || atual.creation != copia.creation)
        return QStringLiteral("é outro banco de dados (a identificação e a data de criação no cabeçalho não são as "
                              "da cópia)");
    if (atual.nextTransaction < copia.nextTransaction)
        return QStringLiteral("é um estado anterior do mesmo banco (o seu cabeçalho conta %1 transações, e o da "
                              "cópia %2)")
            .arg(atual.nextTransaction)
            .arg(copia.nextTransaction);
    return QString();
}

// Copies the current target, without changing it, to a new name under .posto-de-lado-, with a
// suffix -N when the name is taken, and returns that name.
QString CopiaDestino::poeDeLado(const QString& destino)
{
    const IdentidadeDestino alvo(destino);
    const QString base = alvo.caminho() + QStringLiteral(".posto-de-lado-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString nome = base;
    // exists is false for a dangling link, so isSymLink is also checked before a name is taken.
    for (int i = 2; QFileInfo::exists(nome) || QFileInfo(nome).isSymLink(); ++i)
        nome = base + QLatin1Char('-') + QString::number(i);
    // Read through a descriptor of its own: the caller may hold the file's lock already.
    Descritor de(::open(QFile::encodeName(alvo.caminho()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (de.fd < 0 || ::fstat(de.fd, &st) != 0)
        throw AppError(QStringLiteral("Não foi possível ler %1 para pô-lo de lado: %2").arg(alvo.caminho(), erroSistema()));
    struct statvfs s {};
    // Needs the file's size plus 16 MiB free in the target's folder. When statvfs fails, the space
    // check is skipped.
    if (::statvfs(QFile::encodeName(alvo.pasta()).constData(), &s) == 0 &&
        static_cast<qint64>(s.f_bavail) * static_cast<qint64>(s.f_frsize) < static_cast<qint64>(st.st_size) + (16 << 20))
        throw AppError(QStringLiteral("Não há espaço em %1 para pôr de lado o arquivo que está em %2 (%3 são "
                                      "necessários).")
                           .arg(alvo.pasta(), alvo.caminho(), megabytes(st.st_size + (16 << 20))));
    Descritor para(::open(QFile::encodeName(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          st.st_mode & 0777));
    if (para.fd < 0)
        throw AppError(QStringLiteral("Não foi possível criar %1: %2").arg(nome, erroSistema()));
    try {
        if (copiaBytes(de.fd, para.fd, alvo.caminho(), nome, false) != st.st_size)
            throw AppError(QStringLiteral("A cópia de %1 para %2 ficou incompleta.").arg(alvo.caminho(), nome));
        sincroniza(para.fd, nome);
    } catch (...) {
        removeSePuder(nome);
        throw;
    }
    sincronizaPasta(alvo.pasta());
    return nome;
}

// The name must be one nomeCopia makes for the target's file name, and the record must belong to
// the same target. Outside phase copiando, the record's size and resumo must also equal the
// marker's.
bool CopiaDestino::copiaDaRede(const Marca& marca)
{
    if (!nomeDeCopia(QFileInfo(marca.copia).fileName(), QFileInfo(marca.destino).fileName()))
        return false;
    const std::optional<Registro> r = leRegistro(marca.copia, marca.destino, marca.dispositivo, marca.inode);
    return r && (marca.fase == Fase::Copiando || (r->tamanho == marca.tamanho && r->resumo == marca.resumo));
}

// Removes only the half copy and the record, and only for a copy that copiaDaRede accepts. A file
// under the final name is left alone.
void CopiaDestino::descartaCopiaInterrompida(const Marca& marca)
{
    if (!copiaDaRede(marca))
        return;
    removeSePuder(marca.copia + QStringLiteral(".parcial"));
    removeSePuder(caminhoRegistro(marca.copia));
}

// Only copies with a completed record that is this target's, and that are regular files, are
// listed, sorted by sequence, oldest first. A target that does not exist lists none.
std::vector<CopiaDestino::Copia> CopiaDestino::copias(const QString& destino, const QString& pasta)
{
    const IdentidadeDestino alvo(destino);
    std::vector<Copia> r;
    if (!alvo.existe())
        return r;
    const QDir dir(pastaDe(alvo, pasta));
    const QString sufixo = QStringLiteral(".registro");
    for (const QFileInfo& f : dir.entryInfoList({alvo.nome() + QStringLiteral(".copia-*") + sufixo}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString copia = f.absoluteFilePath().chopped(sufixo.size());
        if (f.isSymLink() || !nomeDeCopia(QFileInfo(copia).fileName(), alvo.nome()))
            continue;
        const auto reg = leRegistro(copia, alvo.caminho(), alvo.dispositivo(), alvo.inode());
        struct stat st {};
        if (!reg || reg->tamanho < 0 || ::lstat(QFile::encodeName(copia).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The size comes from lstat, not from the record.
        r.push_back({copia, static_cast<qint64>(st.st_size), reg->sequencia, reg->resumo, reg->primeira});
    }
    std::sort(r.begin(), r.end(), [](const Copia& a, const Copia& b) { return a.sequencia < b.sequencia; });
    return r;
}

// Example: sequences 1 (first), 2, 3, 4 and 5, with manter 2 and propria 5. Only indexes 0 to 2
// are considered: 1 is kept as first, 2 and 3 are removed, and 1, 4 and 5 remain.
QStringList CopiaDestino::removeAntigas(const QString& destino, const QString& pasta, int manter, const QString& propria)
{
    std::vector<Copia> todas = copias(destino, pasta);
    QStringList removidas;
    for (size_t i = 0; i + static_cast<size_t>(manter) < todas.size(); ++i) {
        if (todas[i].caminho == propria || todas[i].primeira)
            continue;
        // A record is removed only after its copy is, so a copy that could not be unlinked keeps
        // its record.
        if (::unlink(QFile::encodeName(todas[i].caminho).constData()) == 0) {
            removeSePuder(caminhoRegistro(todas[i].caminho));
            removidas << todas[i].caminho;
        }
    }
    if (!removidas.isEmpty())
        sincronizaPasta(pastaDe(IdentidadeDestino(destino), pasta));
    return removidas;
}

// Names what an output written to caminho would overwrite: the target, its marker, a copy or
// record of it, or the copy a pending run depends on. An empty result means none of these.
QString CopiaDestino::guardado(const QString& destino, const QString& pasta, const QString& caminho)
{
    const IdentidadeDestino alvo(destino);
    const QString oDestino = QStringLiteral("o próprio destino %1").arg(alvo.caminho());
    const QString aMarca = QStringLiteral("a marca de conversão do destino %1").arg(alvo.caminho());
    const QString umaCopia = QStringLiteral("uma cópia do destino %1 (ou o seu registro)").arg(alvo.caminho());
    // The output as it would be written: its real folder and its name.
    const QFileInfo saida(caminho);
    const QString pastaReal = QFileInfo(saida.absolutePath()).canonicalFilePath();
    // The folder as resolved when it exists, or its absolute path when it does not exist yet.
    const QString onde = pastaReal.isEmpty() ? saida.absolutePath() : pastaReal;
    const QString nome = saida.fileName();
    // Compared both by path and by file identity, so a hard link to the target is caught too.
    if (onde + QLatin1Char('/') + nome == alvo.caminho() || alvo.mesmoArquivo(caminho))
        return oDestino;
    // The marker and its temporary names, the copies, their half copies and records, by name:
    // in the target's folder or the copies' folder.
    if (onde == alvo.pasta() && nome.startsWith(alvo.nome() + QStringLiteral(".conversao")))
        return aMarca;
    if ((onde == alvo.pasta() || onde == pastaDe(alvo, pasta)) && nome.startsWith(alvo.nome() + QStringLiteral(".copia-")))
        return umaCopia;
    // Another name of the marker or of a copy (a link to one of them).
    const MarcaLida marca = procuraMarca(destino);
    if (marca.existe() && IdentidadeDestino(marca.arquivo).mesmoArquivo(caminho))
        return aMarca;
    // The copy a pending run relies on, wherever it lies: its folder may be one this start was
    // not told of (a recovery typed without --pasta-copia).
    if (marca.marca && !marca.marca->copia.isEmpty()) {
        const QString& pendente = marca.marca->copia;
        for (const QString& s : {QString(), QStringLiteral(".parcial"), QStringLiteral(".registro")})
            if (onde + QLatin1Char('/') + nome == pendente + s || IdentidadeDestino(pendente + s).mesmoArquivo(caminho))
                return QStringLiteral("a cópia de que depende a conversão interrompida do destino %1 (%2, ou o seu "
                                      "registro)")
                    .arg(alvo.caminho(), pendente);
    }
    for (const Copia& c : copias(destino, pasta))
        if (IdentidadeDestino(c.caminho).mesmoArquivo(caminho) ||
            IdentidadeDestino(caminhoRegistro(c.caminho)).mesmoArquivo(caminho))
            return umaCopia;
    return QString();
}

bool CopiaDestino::emUso(const QString& destino)
{
    const int fd = ::open(QFile::encodeName(destino).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Closing the descriptor releases the probe's lock. A file that cannot be opened is reported
    // as not in use.
    const bool livre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !livre;
}
