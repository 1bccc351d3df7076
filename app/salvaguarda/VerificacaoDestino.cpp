#include "app/salvaguarda/VerificacaoDestino.h"
#include "app/salvaguarda/CopiaDestino.h"
#include "app/salvaguarda/PendenciaDestino.h"
#include "common/AppError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString erroSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Opening for writing changes nothing and tells whether a run could write (groups and access
// lists included). The engine refuses a file whose permissions give no write access at all even
// to a superuser, whom the system lets open anything: for the superuser the bits are looked at.
QString gravacao(const QString& destino)
{
    const QByteArray nome = QFile::encodeName(destino);
    const int fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("o arquivo não pode ser aberto para gravação: ") + erroSistema();
    struct stat st {};
    const bool lido = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!lido)
        return QString();
    if (::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return QStringLiteral("o arquivo não pode ser aberto para gravação: as suas permissões (%1) não dão "
                              "gravação, e o banco de dados o recusa assim mesmo para o administrador")
            .arg(QString::number(st.st_mode & 07777, 8));
    return QString();
}

// The copy's folder takes a file: one is created and removed again.
QString pastaAceita(const QString& destino, const QString& pastaCopia)
{
    const QString pasta = pastaCopia.isEmpty() ? QFileInfo(destino).absolutePath() : QDir(pastaCopia).absolutePath();
    if (!QFileInfo(pasta).isDir())
        return QStringLiteral("a pasta da cópia %1 não existe").arg(pasta);
    const QString teste = pasta + QStringLiteral("/.") + QFileInfo(destino).fileName() +
                          QStringLiteral(".verifica-%1").arg(::getpid());
    const int fd = ::open(QFile::encodeName(teste).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return QStringLiteral("a cópia do destino não pode ser gravada na pasta %1: %2").arg(pasta, erroSistema());
    const bool gravou = ::write(fd, "x", 1) == 1;
    const QString porque = gravou ? QString() : erroSistema();
    ::close(fd);
    ::unlink(QFile::encodeName(teste).constData());
    if (!gravou)
        return QStringLiteral("a cópia do destino não pode ser gravada na pasta %1: %2").arg(pasta, porque);
    return QString();
}
}  // namespace

QStringList VerificacaoDestino::erros(const QString& destino, const QString& pastaCopia, bool semCopia)
{
    QStringList r;
    const PendenciaDestino pendencia(destino);
    if (pendencia.estado() != PendenciaDestino::Estado::Nenhuma) {
        const QString conselho = pendencia.conselho();
        r << (conselho.isEmpty() ? pendencia.texto() : pendencia.texto() + QLatin1Char(' ') + conselho);
    }
    if (!QFileInfo(destino).isFile())
        return r;
    if (CopiaDestino::emUso(destino))
        r << QStringLiteral("o arquivo está em uso por outro programa; a conversão não poderia abri-lo");
    const QString escrita = gravacao(destino);
    if (!escrita.isEmpty())
        r << escrita;
    const QString problema = CopiaDestino::problemaDoArquivo(destino);
    if (!problema.isEmpty())
        r << problema;
    if (!semCopia) {
        const QString pasta = pastaAceita(destino, pastaCopia);
        if (!pasta.isEmpty()) {
            r << pasta;
        } else {
            try {
                CopiaDestino::verificaEspaco(destino, pastaCopia);
            } catch (const AppError& e) {
                r << e.message();
            }
        }
    }
    return r;
}
