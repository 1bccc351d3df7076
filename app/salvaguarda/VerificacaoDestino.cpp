#include "app/salvaguarda/VerificacaoDestino.h"
#include "app/salvaguarda/CopiaDestino.h"
#include "app/salvaguarda/PendenciaDestino.h"
#include "common/AppError.h"
#include "common/VisibleText.h"
#include "db/EngineLockFolder.h"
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

namespace {
// What a file is, for a sentence: "um FIFO", "uma pasta"...
QString tipoDe(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(mode))
        return QStringLiteral("um FIFO (pipe nomeado)");
    if (S_ISSOCK(mode))
        return QStringLiteral("um socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("um dispositivo");
    return QStringLiteral("um arquivo especial");
}

// A name as a sentence shows it: a byte the terminal would act on is written out.
QString nome(const QString& caminho) { return VisibleText::escape(caminho, VisibleText::Kind::Value); }

// The marker exists and is no regular file (a folder, a FIFO): it cannot be the net's, and
// reading it could wait for ever.
bool marcaEstranha(const QString& destino, mode_t* mode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(CopiaDestino::caminhoMarca(destino)).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return false;
    *mode = st.st_mode;
    return true;
}
}  // namespace

QStringList VerificacaoDestino::recusas(const QString& destino, const QString& pastaCopia, bool semCopia)
{
    QStringList r;
    const QByteArray bytes = QFile::encodeName(destino);
    struct stat st {};
    // stat never opens the file: a FIFO is told apart without waiting for a writer.
    const bool existe = ::stat(bytes.constData(), &st) == 0;
    if (!existe && destino.contains(QChar(0xFFFD)))
        r << QStringLiteral("o nome do destino %1 não é UTF-8 válido: o programa não consegue escrevê-lo de volta "
                            "para achar o arquivo. Renomeie o arquivo com um nome em UTF-8 (por exemplo, só letras "
                            "sem acento, números, . - _) e tente de novo")
                 .arg(nome(destino));
    if (existe && !S_ISREG(st.st_mode))
        r << QStringLiteral("%1 não é um arquivo comum (é %2): o destino deve ser o arquivo .FB do banco de dados")
                 .arg(nome(destino), tipoDe(st.st_mode));
    mode_t marca = 0;
    if (marcaEstranha(destino, &marca))
        r << QStringLiteral("a marca %1 está danificada: é %2, não a marca que uma conversão grava. Se nenhuma "
                            "conversão deste arquivo está em andamento, remova-a (rm -r '%1') e tente de novo")
                 .arg(nome(CopiaDestino::caminhoMarca(destino)), tipoDe(marca));
    if (!semCopia) {
        // The copy "<file>.copia-AAAAMMDD-HHMMSS…" and its ".parcial" while it is written must
        // fit the folders' longest name, as the marker "<file>.conversao.novo" must.
        const QByteArray arquivo = QFile::encodeName(QFileInfo(destino).fileName());
        QStringList pastas = {QFileInfo(destino).absolutePath()};
        if (!pastaCopia.isEmpty())
            pastas << QDir(pastaCopia).absolutePath();
        for (const QString& pasta : pastas) {
            const long maximo = ::pathconf(QFile::encodeName(pasta).constData(), _PC_NAME_MAX);
            if (maximo > 0 && arquivo.size() + kAcrescimoNomes > maximo) {
                r << QStringLiteral("o nome do arquivo %1 tem %2 bytes: longo demais para os nomes da cópia e da "
                                    "marca, que lhe acrescentam até %3, na pasta %4 (nomes de até %5 bytes). "
                                    "Renomeie o arquivo com um nome mais curto e tente de novo")
                         .arg(nome(QFileInfo(destino).fileName()))
                         .arg(arquivo.size())
                         .arg(kAcrescimoNomes)
                         .arg(nome(pasta))
                         .arg(maximo);
                break;
            }
        }
    }
    const QString travas = EngineLockFolder::path();
    if (const QString problema = EngineLockFolder::problem(travas); !problema.isEmpty())
        r << EngineLockFolder::sentence(travas, problema);
    return r;
}

QStringList VerificacaoDestino::erros(const QString& destino, const QString& pastaCopia, bool semCopia)
{
    QStringList r;
    // A marker that is no regular file is one of the refusals (recusas): reading it could wait
    // for ever.
    mode_t marca = 0;
    if (!marcaEstranha(destino, &marca)) {
        const PendenciaDestino pendencia(destino);
        if (pendencia.estado() != PendenciaDestino::Estado::Nenhuma) {
            const QString conselho = pendencia.conselho();
            r << (conselho.isEmpty() ? pendencia.texto() : pendencia.texto() + QLatin1Char(' ') + conselho);
        }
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
