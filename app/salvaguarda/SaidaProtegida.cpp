#include "app/salvaguarda/SaidaProtegida.h"
#include "app/salvaguarda/CopiaDestino.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString SaidaProtegida::recusa(const QString& opcao, const QString& saida, const QString& destino,
                               const QString& pastaCopia)
{
    if (saida.isEmpty())
        return QString();
    const QString guardado = CopiaDestino::guardado(destino, pastaCopia, saida);
    if (guardado.isEmpty())
        return QString();
    return QStringLiteral("O arquivo de saída de %1, %2, é %3: nada foi feito. Escolha outro nome para %1.")
        .arg(opcao, saida, guardado);
}

namespace {
QString erroSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }
}  // namespace

SaidaProtegida::Gravacao::Gravacao(const QString& saida, const QString& destino) : m_saida(saida)
{
    mode_t modo = 0600;
    struct stat alvo {};
    if (::stat(QFile::encodeName(destino).constData(), &alvo) == 0) {
        modo = alvo.st_mode & 0666;
        if (!(alvo.st_mode & S_IROTH))
            modo &= 0600;
        modo |= S_IRUSR | S_IWUSR;
    }
    const QFileInfo info(saida);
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
    if (m_falha.isEmpty() && ::fsync(m_fd) != 0)
        m_falha = erroSistema();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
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
