#include "app/salvaguarda/SaidaProtegida.h"
#include "app/salvaguarda/CopiaDestino.h"
#include "db/DatabaseFile.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString erroSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

// A pipe or a terminal (/dev/stdout among them) is written into, as a shell redirection does;
// replacing it by a file would leave its reader waiting and the device gone.
bool escritoDentro(const struct stat& st) { return S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode); }
}  // namespace

QString SaidaProtegida::natureza(const QString& saida)
{
    const QByteArray nome = QFile::encodeName(saida);
    struct stat st {};
    if (::stat(nome.constData(), &st) != 0)
        return QString();  // nothing there (or a dangling link): a new file
    if (escritoDentro(st))
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("uma pasta");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("um socket (a porta de entrada de um servidor, como o do banco de origem)");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("um arquivo especial (um dispositivo), que não é uma saída");
    const int fd = ::open(nome.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("um arquivo que não pode ser lido para saber o que é (%1)").arg(erroSistema());
    char inicio[64] = {};
    ssize_t n = 0;
    while ((n = ::pread(fd, inicio, sizeof inicio, 0)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    // The net's own cards, of any target: a marker, a copy's record.
    static const QByteArray kFicha = "ostrevo-salvaguarda ";
    if (n >= kFicha.size() && QByteArray(inicio, kFicha.size()) == kFicha)
        return QStringLiteral("um arquivo da salvaguarda (a marca de uma conversão ou o registro de uma cópia)");
    // A database file: a store's target, a copy of one, a half copy.
    if (n > 0 && DatabaseFile::header(saida).valid)
        return QStringLiteral("um banco de dados (um destino ou a cópia de um)");
    return QString();
}

QString SaidaProtegida::recusa(const QString& opcao, const QString& saida, const QString& destino,
                               const QString& pastaCopia)
{
    if (saida.isEmpty())
        return QString();
    QString guardado = CopiaDestino::guardado(destino, pastaCopia, saida);
    if (guardado.isEmpty())
        guardado = natureza(saida);
    if (guardado.isEmpty())
        return QString();
    return QStringLiteral("O arquivo de saída de %1, %2, é %3: nada foi feito. Escolha outro nome para %1.")
        .arg(opcao, saida, guardado);
}

SaidaProtegida::Gravacao::Gravacao(const QString& saida, const QString& destino) : m_saida(saida)
{
    struct stat existente {};
    if (::stat(QFile::encodeName(saida).constData(), &existente) == 0 && escritoDentro(existente)) {
        // Without a reader a pipe would keep the run waiting for ever: said instead.
        m_fd = ::open(QFile::encodeName(saida).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) {
            m_falha = errno == ENXIO ? QStringLiteral("ninguém está lendo o pipe %1").arg(saida) : erroSistema();
            return;
        }
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        m_direto = true;
        return;
    }
    // Through a link, the file it names is the one replaced; the link stays.
    if (const QFileInfo link(saida); link.isSymLink() && !link.canonicalFilePath().isEmpty())
        m_saida = link.canonicalFilePath();
    mode_t modo = 0600;
    struct stat alvo {};
    if (::stat(QFile::encodeName(destino).constData(), &alvo) == 0) {
        modo = alvo.st_mode & 0666;
        if (!(alvo.st_mode & S_IROTH))
            modo &= 0600;
        modo |= S_IRUSR | S_IWUSR;
    }
    const QFileInfo info(m_saida);
    m_temporario = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                     QStringLiteral(".novo-XXXXXX"));
    m_fd = ::mkstemp(m_temporario.data());
    if (m_fd < 0) {
        m_falha = QStringLiteral("não foi possível criar um arquivo na pasta %1: %2").arg(info.absolutePath(), erroSistema());
        m_temporario.clear();
        return;
    }
    if (::fchmod(m_fd, modo) != 0)
        m_falha = erroSistema();
}

SaidaProtegida::Gravacao::~Gravacao()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporario.isEmpty())
        ::unlink(m_temporario.constData());
}

void SaidaProtegida::Gravacao::escreve(const QByteArray& dados)
{
    for (qint64 feito = 0; m_falha.isEmpty() && m_fd >= 0 && feito < dados.size();) {
        const ssize_t w = ::write(m_fd, dados.constData() + feito, static_cast<size_t>(dados.size() - feito));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            m_falha = erroSistema();
        else
            feito += w;
    }
}

QString SaidaProtegida::Gravacao::conclui()
{
    if (m_direto) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return m_falha;
    }
    if (m_falha.isEmpty() && ::fsync(m_fd) != 0)
        m_falha = erroSistema();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // What stands there may have changed since the start (a run takes a while): never replace
    // what is no output.
    if (const QString outra = m_falha.isEmpty() ? natureza(m_saida) : QString(); !outra.isEmpty())
        m_falha = QStringLiteral("%1 é agora %2, e não foi substituído").arg(m_saida, outra);
    if (m_falha.isEmpty() && ::rename(m_temporario.constData(), QFile::encodeName(m_saida).constData()) != 0)
        m_falha = erroSistema();
    if (m_falha.isEmpty())
        m_temporario.clear();  // it is the output now
    return m_falha;
}

QString SaidaProtegida::grava(const QString& saida, const QByteArray& dados, const QString& destino)
{
    Gravacao g(saida, destino);
    g.escreve(dados);
    return g.conclui();
}
