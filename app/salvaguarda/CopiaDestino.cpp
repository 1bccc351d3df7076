#include "app/salvaguarda/CopiaDestino.h"
#include "common/AppError.h"
#include "platform/Interrupcao.h"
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
QString erroSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

// An open file descriptor, closed with its scope.
struct Descritor {
    int fd = -1;
    explicit Descritor(int f) : fd(f) {}
    ~Descritor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
};

// The file opened and locked exclusively, so that no attachment can take it meanwhile; raises
// when another process holds it (after `tentativas` tries a quarter of a second apart).
int abreTravado(const QString& caminho, int modo, int tentativas = 1)
{
    const QByteArray nome = QFile::encodeName(caminho);
    const int fd = ::open(nome.constData(), modo | O_CLOEXEC);
    if (fd < 0)
        throw AppError(QStringLiteral("Não foi possível abrir %1: %2").arg(caminho, erroSistema()));
    for (int i = 1;; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        const int e = errno;
        if (e == EWOULDBLOCK && i < tentativas) {
            QThread::msleep(250);
            continue;
        }
        ::close(fd);
        if (e == EWOULDBLOCK)
            throw AppError(QStringLiteral("O arquivo %1 está em uso por outro programa.").arg(caminho));
        errno = e;
        throw AppError(QStringLiteral("Não foi possível travar %1: %2").arg(caminho, erroSistema()));
    }
}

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

// Copies every byte of de into para from their current offsets; answers the bytes copied.
qint64 copiaBytes(int de, int para, const QString& origem, const QString& destino, bool interrompivel)
{
    std::vector<char> buf(1 << 20);
    qint64 total = 0;
    for (;;) {
        if (interrompivel)
            Interrupcao::verifica();
        const ssize_t r = ::read(de, buf.data(), buf.size());
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw AppError(QStringLiteral("Não foi possível ler %1: %2").arg(origem, erroSistema()));
        }
        if (r == 0)
            return total;
        gravaTudo(para, buf.data(), r, destino);
        total += r;
    }
}

void sincroniza(int fd, const QString& caminho)
{
    if (::fsync(fd) != 0)
        throw AppError(QStringLiteral("Não foi possível gravar %1 no disco: %2").arg(caminho, erroSistema()));
}

void sincronizaPasta(const QString& pasta)
{
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString pastaDe(const QString& destino, const QString& pasta)
{
    return pasta.isEmpty() ? QFileInfo(destino).absolutePath() : QDir(pasta).absolutePath();
}

const char* nomeFase(CopiaDestino::Fase f)
{
    switch (f) {
    case CopiaDestino::Fase::Copiando: return "copiando";
    case CopiaDestino::Fase::Convertendo: return "convertendo";
    case CopiaDestino::Fase::Restaurando: return "restaurando";
    }
    return "convertendo";
}

// Written whole under another name, then renamed: a marker is either complete or absent. When
// trava is set the new marker is locked before it takes the name, and the descriptor stays
// open in *trava (the earlier one is closed once the new one stands).
void escreveMarca(const QString& destino, const CopiaDestino::Marca& m, int* trava)
{
    const QString final = CopiaDestino::caminhoMarca(destino), temporario = final + QStringLiteral(".novo");
    QString texto = QStringLiteral("fase=%1\ncopia=%2\ninicio=%3\npid=%4\n")
                        .arg(QLatin1String(nomeFase(m.fase)), m.copia, m.inicio)
                        .arg(m.pid);
    if (m.tamanho >= 0)
        texto += QStringLiteral("tamanho=%1\n").arg(m.tamanho);
    const QByteArray bytes = texto.toUtf8();
    const int fd = ::open(QFile::encodeName(temporario).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw AppError(QStringLiteral("Não foi possível criar %1: %2").arg(temporario, erroSistema()));
    Descritor novo(fd);
    if (trava)
        ::flock(fd, LOCK_EX | LOCK_NB);
    gravaTudo(fd, bytes.constData(), bytes.size(), temporario);
    sincroniza(fd, temporario);
    if (::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(final).constData()) != 0)
        throw AppError(QStringLiteral("Não foi possível criar %1: %2").arg(final, erroSistema()));
    sincronizaPasta(QFileInfo(final).absolutePath());
    if (trava) {
        if (*trava >= 0)
            ::close(*trava);
        *trava = novo.fd;
        novo.fd = -1;
    }
}

bool processoVivo(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Whether some open description of the marker holds its lock.
bool marcaTravada(const QString& destino)
{
    const int fd = ::open(QFile::encodeName(CopiaDestino::caminhoMarca(destino)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool travada = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return travada;
}

QString megabytes(qint64 bytes)
{
    return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1) + QStringLiteral(" MB");
}
}  // namespace

QString CopiaDestino::caminhoMarca(const QString& destino) { return destino + QStringLiteral(".conversao"); }

std::optional<CopiaDestino::Marca> CopiaDestino::leMarca(const QString& destino)
{
    QFile f(caminhoMarca(destino));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Marca m;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(linha);
        const QString chave = l.section(QLatin1Char('='), 0, 0), valor = l.section(QLatin1Char('='), 1);
        if (chave == QLatin1String("copia")) m.copia = valor;
        else if (chave == QLatin1String("inicio")) m.inicio = valor;
        else if (chave == QLatin1String("pid")) m.pid = valor.toLongLong();
        else if (chave == QLatin1String("tamanho")) m.tamanho = valor.toLongLong();
        else if (chave == QLatin1String("fase")) {
            // A marker without a phase comes from before phases were recorded: a run under way.
            if (valor == QLatin1String("copiando")) m.fase = Fase::Copiando;
            else if (valor == QLatin1String("restaurando")) m.fase = Fase::Restaurando;
        }
    }
    return m;
}

void CopiaDestino::gravaMarca(const QString& destino, const QString& copia)
{
    Marca m;
    m.copia = QFileInfo(copia).absoluteFilePath();
    m.inicio = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    m.pid = ::getpid();
    escreveMarca(destino, m, nullptr);
}

void CopiaDestino::removeMarca(const QString& destino)
{
    const QString m = caminhoMarca(destino);
    if (QFile::exists(m) && !QFile::remove(m))
        throw AppError(QStringLiteral("Não foi possível remover %1.").arg(m));
    sincronizaPasta(QFileInfo(m).absolutePath());
}

bool CopiaDestino::emAndamento(const QString& destino, const Marca& marca)
{
    if (!processoVivo(marca.pid))
        return false;
    if (marcaTravada(destino))
        return true;
    // The run may have just put a new marker in place of the one opened: look once more.
    QThread::msleep(50);
    const auto outra = leMarca(destino);
    return outra && outra->pid == marca.pid && marcaTravada(destino);
}

CopiaDestino::MarcaDaExecucao::MarcaDaExecucao(const QString& destino, const QString& copia) : m_destino(destino)
{
    m_marca.fase = Fase::Copiando;
    m_marca.copia = QFileInfo(copia).absoluteFilePath();
    m_marca.inicio = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    m_marca.pid = ::getpid();
    grava();
}

CopiaDestino::MarcaDaExecucao::MarcaDaExecucao(const QString& destino, const Marca& anterior)
    : m_destino(destino), m_marca(anterior)
{
    m_marca.pid = ::getpid();
    grava();
}

CopiaDestino::MarcaDaExecucao::~MarcaDaExecucao()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CopiaDestino::MarcaDaExecucao::grava() { escreveMarca(m_destino, m_marca, &m_fd); }

void CopiaDestino::MarcaDaExecucao::muda(Fase fase, qint64 tamanho)
{
    m_marca.fase = fase;
    if (tamanho >= 0)
        m_marca.tamanho = tamanho;
    grava();
}

void CopiaDestino::MarcaDaExecucao::remove()
{
    removeMarca(m_destino);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

QString CopiaDestino::nomeCopia(const QString& destino, const QString& pasta)
{
    const QString base = pastaDe(destino, pasta) + QLatin1Char('/') + QFileInfo(destino).fileName() +
                         QStringLiteral(".copia-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString nome = base;
    for (int i = 2; QFileInfo::exists(nome) || QFileInfo::exists(nome + QStringLiteral(".parcial")); ++i)
        nome = base + QLatin1Char('-') + QString::number(i);
    return nome;
}

void CopiaDestino::verificaEspaco(const QString& destino, const QString& pasta)
{
    const QString onde = pastaDe(destino, pasta);
    const qint64 tamanho = QFileInfo(destino).size();
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(onde).constData(), &s) != 0)
        throw AppError(QStringLiteral("Não foi possível ler o espaço livre em %1: %2").arg(onde, erroSistema()));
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
    // Earlier runs' copies are what most often fills the folder.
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

QString CopiaDestino::copia(const QString& destino, const QString& pasta)
{
    const QString nome = nomeCopia(destino, pasta);
    copiaPara(destino, nome);
    return nome;
}

void CopiaDestino::copiaPara(const QString& destino, const QString& nome)
{
    const QString parcial = nome + QStringLiteral(".parcial");
    Descritor de(abreTravado(destino, O_RDONLY));
    struct stat st {};
    ::fstat(de.fd, &st);
    {
        Descritor para(::open(QFile::encodeName(parcial).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              st.st_mode & 0777));
        if (para.fd < 0)
            throw AppError(QStringLiteral("Não foi possível criar a cópia %1: %2").arg(parcial, erroSistema()));
        try {
            const qint64 n = copiaBytes(de.fd, para.fd, destino, parcial, true);
            if (n != st.st_size)
                throw AppError(QStringLiteral("A cópia de %1 ficou incompleta.").arg(destino));
            sincroniza(para.fd, parcial);
        } catch (...) {
            QFile::remove(parcial);
            throw;
        }
    }
    if (::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(nome).constData()) != 0) {
        QFile::remove(parcial);
        throw AppError(QStringLiteral("Não foi possível criar a cópia %1: %2").arg(nome, erroSistema()));
    }
    sincronizaPasta(QFileInfo(nome).absolutePath());
}

void CopiaDestino::restaura(const QString& destino, const QString& copia, const std::function<void()>& antesDeGravar)
{
    Descritor de(::open(QFile::encodeName(copia).constData(), O_RDONLY | O_CLOEXEC));
    if (de.fd < 0)
        throw AppError(QStringLiteral("Não foi possível abrir a cópia %1: %2").arg(copia, erroSistema()));
    // Another program may take the file for a moment (a tool that looks at it, a server that
    // lets go): wait for it a few seconds rather than give up the restore.
    Descritor para(abreTravado(destino, O_WRONLY, 20));
    if (antesDeGravar)
        antesDeGravar();
    const qint64 n = copiaBytes(de.fd, para.fd, copia, destino, false);
    // The file may have grown during the run: what lies beyond the copy's end goes.
    if (::ftruncate(para.fd, n) != 0)
        throw AppError(QStringLiteral("Não foi possível gravar %1: %2").arg(destino, erroSistema()));
    sincroniza(para.fd, destino);
}

namespace {
// What the first two pages of a database file say: its page size and the pages its first page
// inventory counts as used (the file holds at least that many pages).
struct Cabecalho {
    qint64 pagina = 0;
    qint64 paginasUsadas = 0;
};

std::optional<Cabecalho> leCabecalho(const QString& arquivo, QString* porque, bool* cortado)
{
    *cortado = false;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        *porque = QStringLiteral("não pode ser lido: ") + f.errorString();
        return std::nullopt;
    }
    const QByteArray h = f.read(64);
    auto u16 = [](const QByteArray& b, int at) {
        return static_cast<quint32>(static_cast<uchar>(b[at])) | static_cast<quint32>(static_cast<uchar>(b[at + 1])) << 8;
    };
    auto u32 = [&](const QByteArray& b, int at) { return u16(b, at) | u16(b, at + 2) << 16; };
    // Header page: type 1; page size at byte 16; the engine's on-disk version at 18 (high bit set).
    if (h.size() < 64 || h[0] != 1 || !(u16(h, 18) & 0x8000)) {
        *porque = QStringLiteral("não é um banco de dados");
        return std::nullopt;
    }
    Cabecalho c;
    c.pagina = u16(h, 16);
    if (c.pagina < 1024 || (c.pagina & (c.pagina - 1)) != 0) {
        *porque = QStringLiteral("não é um banco de dados (tamanho de página %1)").arg(c.pagina);
        return std::nullopt;
    }
    // Page 1, the first page inventory: type 2; pages used from it at byte 24.
    if (!f.seek(c.pagina)) {
        *porque = QStringLiteral("está truncado: termina na primeira página");
        *cortado = true;
        return std::nullopt;
    }
    const QByteArray p = f.read(32);
    if (p.size() < 32 || p[0] != 2) {
        *porque = QStringLiteral("está truncado ou danificado: a segunda página não é a que deveria");
        *cortado = true;
        return std::nullopt;
    }
    c.paginasUsadas = u32(p, 24);
    // One inventory covers its page's bits; a file that fills it has a next one further on.
    c.paginasUsadas = std::min<qint64>(c.paginasUsadas, (c.pagina - 28) * 8);
    return c;
}
}  // namespace

QString CopiaDestino::problemaDoArquivo(const QString& arquivo, bool* falta)
{
    bool semParte = false;
    if (!falta)
        falta = &semParte;
    *falta = false;
    const QFileInfo info(arquivo);
    if (!info.exists())
        return QStringLiteral("o arquivo %1 não existe.").arg(arquivo);
    *falta = info.size() == 0;
    if (*falta)
        return QStringLiteral("o arquivo %1 está vazio (0 bytes): não é um banco de dados.").arg(arquivo);
    QString porque;
    const auto c = leCabecalho(arquivo, &porque, falta);
    if (!c)
        return QStringLiteral("o arquivo %1 %2.").arg(arquivo, porque);
    const qint64 paginas = info.size() / c->pagina;
    *falta = info.size() % c->pagina != 0 || paginas < c->paginasUsadas;
    if (*falta)
        return QStringLiteral("o arquivo %1 está truncado ou danificado: tem %2 bytes, e as suas páginas de %3 bytes "
                              "pedem pelo menos %4.")
            .arg(arquivo)
            .arg(info.size())
            .arg(c->pagina)
            .arg(std::max(c->paginasUsadas, paginas + 1) * c->pagina);
    return QString();
}

void CopiaDestino::validaCopia(const QString& copia, qint64 tamanho)
{
    const QFileInfo info(copia);
    if (!info.exists())
        throw AppError(QStringLiteral("A cópia %1 não existe.").arg(copia));
    if (tamanho >= 0 && info.size() != tamanho)
        throw AppError(QStringLiteral("A cópia %1 não está inteira: tem %2 bytes, e tinha %3 quando foi feita.")
                           .arg(copia)
                           .arg(info.size())
                           .arg(tamanho));
    const QString problema = problemaDoArquivo(copia);
    if (!problema.isEmpty())
        throw AppError(QStringLiteral("A cópia não serve para restaurar: ") + problema);
}

std::vector<CopiaDestino::Copia> CopiaDestino::copias(const QString& destino, const QString& pasta)
{
    const QDir dir(pastaDe(destino, pasta));
    const QString prefixo = QFileInfo(destino).fileName() + QStringLiteral(".copia-");
    // Only names as nomeCopia() makes them: a file of the operator's own that merely starts so
    // (a half copy, "DADOS.FB.copia-antiga") is none of ours.
    static const QRegularExpression feita(QStringLiteral("^\\d{8}-\\d{6}(-\\d+)?$"));
    std::vector<Copia> r;
    for (const QFileInfo& f : dir.entryInfoList({prefixo + QLatin1Char('*')}, QDir::Files, QDir::Name))
        if (feita.match(f.fileName().mid(prefixo.size())).hasMatch())
            r.push_back({f.absoluteFilePath(), f.size()});
    // The names carry the time they were taken (a suffix -2, -3 … within one second).
    auto chave = [&](const Copia& c) {
        const QString resto = QFileInfo(c.caminho).fileName().mid(prefixo.size());
        const qsizetype traco = resto.indexOf(QLatin1Char('-'), 9);
        return std::make_pair(traco < 0 ? resto : resto.left(traco), traco < 0 ? 1 : resto.mid(traco + 1).toInt());
    };
    std::sort(r.begin(), r.end(), [&](const Copia& a, const Copia& b) { return chave(a) < chave(b); });
    return r;
}

QStringList CopiaDestino::removeAntigas(const QString& destino, const QString& pasta, int manter)
{
    // A folder of copies apart from the target (--pasta-copia) may hold the copies of other
    // targets of the same name, which the names cannot tell apart: nothing is removed there.
    if (QFileInfo(pastaDe(destino, pasta)).canonicalFilePath() !=
        QFileInfo(QFileInfo(destino).absolutePath()).canonicalFilePath())
        return {};
    const std::vector<Copia> todas = copias(destino, pasta);
    QStringList removidas;
    for (size_t i = 0; i + static_cast<size_t>(manter) < todas.size(); ++i)
        if (QFile::remove(todas[i].caminho))
            removidas << todas[i].caminho;
    if (!removidas.isEmpty())
        sincronizaPasta(pastaDe(destino, pasta));
    return removidas;
}

bool CopiaDestino::emUso(const QString& destino)
{
    const int fd = ::open(QFile::encodeName(destino).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool livre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !livre;
}
