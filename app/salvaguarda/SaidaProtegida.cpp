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

QString SaidaProtegida::grava(const QString& saida, const QByteArray& dados, const QString& destino)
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
    QByteArray modelo = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                          QStringLiteral(".novo-XXXXXX"));
    const int fd = ::mkstemp(modelo.data());
    auto erro = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    if (fd < 0)
        return QStringLiteral("não foi possível criar um arquivo na pasta %1: %2").arg(info.absolutePath(), erro());
    QString falha;
    if (::fchmod(fd, modo) != 0)
        falha = erro();
    for (qint64 feito = 0; falha.isEmpty() && feito < dados.size();) {
        const ssize_t w = ::write(fd, dados.constData() + feito, static_cast<size_t>(dados.size() - feito));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            falha = erro();
        else
            feito += w;
    }
    if (falha.isEmpty() && ::fsync(fd) != 0)
        falha = erro();
    ::close(fd);
    if (falha.isEmpty() && ::rename(modelo.constData(), QFile::encodeName(saida).constData()) != 0)
        falha = erro();
    if (!falha.isEmpty())
        ::unlink(modelo.constData());
    return falha;
}
