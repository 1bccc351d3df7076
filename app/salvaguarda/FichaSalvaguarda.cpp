/*
 * Reads and writes the cards the header describes. le looks at the path with lstat before opening
 * it, refuses links, non-regular and oversized files, reads at most one byte past kTamanhoMaximo,
 * then demands LF-terminated text with the exact first line and known, unique, well-escaped
 * fields; any refusal clears the fields and gives the reason in dano. grava builds the same text,
 * writes it under an exclusively created temporary name, syncs it, puts it in place by link when
 * nova is set or by rename otherwise, then syncs the folder. desescapa undoes escapa's %XX
 * escapes.
 */
#include "app/salvaguarda/FichaSalvaguarda.h"
#include "common/AppError.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kAssinatura = "ostrevo-salvaguarda";
constexpr int kVersao = 1;

// Reads errno when called, so it must run before any other call can change it; falha below
// restores errno for this reason.
QString erroSistema() { return QString::fromLocal8Bit(std::strerror(errno)); }

QByteArray desescapa(const QByteArray& v, bool* ok)
{
    QByteArray r;
    r.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c != '%') {
            r.append(c);
            continue;
        }
        bool certo = false;
        // Both characters after '%' must be hex digits, and a lone "%" or "%4" at the end fails:
        // "a%0Ab" gives 'a', byte 0x0A, 'b'.
        const int b = i + 2 < v.size() ? v.mid(i + 1, 2).toInt(&certo, 16) : 0;
        if (!certo) {
            *ok = false;
            return {};
        }
        r.append(static_cast<char>(b));
        i += 2;
    }
    *ok = true;
    return r;
}

void sincronizaPasta(const QString& pasta)
{
    // Syncing the folder makes the new name itself last through a crash, not only the file's
    // bytes; a folder that cannot be opened is passed over.
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

QByteArray FichaSalvaguarda::escapa(const QByteArray& valor)
{
    QByteArray r;
    r.reserve(valor.size());
    for (const char c : valor) {
        const auto u = static_cast<unsigned char>(c);
        // Escaping '%' keeps a literal percent from reading as an escape, and control bytes can
        // never end a line: "a\nb%" becomes "a%0Ab%25". Bytes from 0x80 up pass unchanged.
        if (c == '%' || u < 0x20 || u == 0x7F)
            r.append('%').append(QByteArray::number(u, 16).rightJustified(2, '0').toUpper());
        else
            r.append(c);
    }
    return r;
}

QByteArray FichaSalvaguarda::caminho(const QString& arquivo) { return QFile::encodeName(arquivo); }

QByteArray FichaSalvaguarda::Leitura::valor(const QByteArray& nome) const
{
    // The first field of that name; a missing field answers an empty value, like a field that is
    // present but empty.
    for (const auto& [n, v] : campos)
        if (n == nome)
            return v;
    return {};
}

QString FichaSalvaguarda::Leitura::caminho(const QByteArray& nome) const { return QFile::decodeName(valor(nome)); }

qint64 FichaSalvaguarda::Leitura::numero(const QByteArray& nome, qint64 seFaltar) const
{
    for (const auto& [n, v] : campos)
        if (n == nome)
            return v.toLongLong();
    return seFaltar;
}

FichaSalvaguarda::Leitura FichaSalvaguarda::le(const QString& arquivo, const QByteArray& tipo,
                                               const std::vector<QByteArray>& obrigatorios,
                                               const std::vector<QByteArray>& opcionais)
{
    Leitura r;
    const QByteArray nome = QFile::encodeName(arquivo);
    struct stat st {};
    // lstat does not follow a link, so a link is seen as one and refused below; any lstat failure
    // reads as nothing there, with no dano.
    if (::lstat(nome.constData(), &st) != 0)
        return r;  // nothing there
    r.existe = true;
    // Every refusal clears the fields so no caller can use part of a card, and returns r with its
    // reason.
    auto danificada = [&](const QString& porque) {
        r.dano = porque;
        r.campos.clear();
        return r;
    };
    if (S_ISLNK(st.st_mode))
        return danificada(QStringLiteral("é um link simbólico, não um arquivo que a conversão gravou"));
    if (!S_ISREG(st.st_mode))
        return danificada(QStringLiteral("não é um arquivo comum"));
    if (st.st_size > kTamanhoMaximo)
        return danificada(QStringLiteral("tem %1 bytes, muito mais do que a conversão grava").arg(st.st_size));
    // O_NOFOLLOW refuses a link put in place after the lstat; O_NONBLOCK keeps a FIFO put there
    // from blocking the open.
    const int fd = ::open(nome.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return danificada(QStringLiteral("não pode ser lida: ") + erroSistema());
    // One byte more than the maximum is read, so a file that grew after the lstat is caught by the
    // size check below.
    QByteArray dados(kTamanhoMaximo + 1, '\0');
    qint64 lidos = 0;
    for (;;) {
        const ssize_t n = ::read(fd, dados.data() + lidos, static_cast<size_t>(dados.size() - lidos));
        // An interrupted read is retried; end of file or an error stops the loop with what was
        // read.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        lidos += n;
        if (lidos == dados.size())
            break;
    }
    ::close(fd);
    dados.truncate(static_cast<qsizetype>(lidos));
    if (dados.isEmpty())
        return danificada(QStringLiteral("está vazia"));
    if (dados.size() > kTamanhoMaximo)
        return danificada(QStringLiteral("é muito maior do que a conversão grava"));
    if (dados.contains('\r'))
        return danificada(QStringLiteral("tem fins de linha que a conversão não grava (CR)"));
    if (!dados.endsWith('\n'))
        return danificada(QStringLiteral("está incompleta (a última linha não termina)"));
    // Dropping the final LF first keeps it from making an empty last line; an empty line in the
    // middle has no '=' and is refused.
    const QList<QByteArray> linhas = dados.left(dados.size() - 1).split('\n');
    const QByteArray cabecalho = kAssinatura + ' ' + QByteArray::number(kVersao) + ' ' + tipo;
    if (linhas.first() != cabecalho)
        return danificada(QStringLiteral("não começa pela linha \"%1\"").arg(QString::fromLatin1(cabecalho)));
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QByteArray& l = linhas[i];
        const qsizetype igual = l.indexOf('=');
        const QByteArray campo = igual < 0 ? l : l.left(igual);
        const bool conhecido = std::find(obrigatorios.begin(), obrigatorios.end(), campo) != obrigatorios.end() ||
                               std::find(opcionais.begin(), opcionais.end(), campo) != opcionais.end();
        // The field name shown is cut to 40 bytes and escaped, so a message never carries a
        // control byte from the file.
        const QString mostra = QString::fromLatin1(FichaSalvaguarda::escapa(campo.left(40)));
        if (igual < 0 || !conhecido)
            return danificada(QStringLiteral("a linha %1 (\"%2\") não é um campo que a conversão grava").arg(i + 1).arg(mostra));
        // A repeated name is refused rather than letting either value win.
        if (std::any_of(r.campos.begin(), r.campos.end(), [&](const auto& c) { return c.first == campo; }))
            return danificada(QStringLiteral("o campo %1 aparece mais de uma vez").arg(mostra));
        bool ok = false;
        QByteArray v = desescapa(l.mid(igual + 1), &ok);
        if (!ok)
            return danificada(QStringLiteral("o campo %1 tem um escape inválido").arg(mostra));
        r.campos.emplace_back(campo, std::move(v));
    }
    // Required fields are checked only after every line has been accepted.
    for (const QByteArray& o : obrigatorios)
        if (std::none_of(r.campos.begin(), r.campos.end(), [&](const auto& c) { return c.first == o; }))
            return danificada(QStringLiteral("falta o campo %1").arg(QString::fromLatin1(o)));
    return r;
}

int FichaSalvaguarda::grava(const QString& arquivo, const QByteArray& tipo, const Campos& campos, bool nova, bool trava)
{
    // The same first line that le demands, followed by each field in the order given.
    QByteArray texto = kAssinatura + ' ' + QByteArray::number(kVersao) + ' ' + tipo + '\n';
    for (const auto& [n, v] : campos)
        texto += n + '=' + escapa(v) + '\n';
    // A name of this process's own, created exclusively and never through a link: whatever
    // stands at a name someone could guess is not written through.
    static std::atomic<int> contador{0};
    const QByteArray final = QFile::encodeName(arquivo);
    QByteArray temporario;
    int fd = -1;
    // Up to 100 names are tried; only EEXIST moves on to the next, and any other error stops at
    // once.
    for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
        temporario = final + ".novo-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(contador++);
        fd = ::open(temporario.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw AppError(QStringLiteral("Não foi possível criar %1: %2").arg(QFile::decodeName(temporario), erroSistema()));
    // errno is saved before close and unlink can change it, so the message shows the failed call's
    // error; the temporary is removed and the error is returned for throwing.
    auto falha = [&](const QString& texto) {
        const int e = errno;
        ::close(fd);
        ::unlink(temporario.constData());
        errno = e;
        return AppError(texto.arg(arquivo, erroSistema()));
    };
    if (trava)
        ::flock(fd, LOCK_EX | LOCK_NB);
    for (qint64 feito = 0; feito < texto.size();) {
        const ssize_t w = ::write(fd, texto.constData() + feito, static_cast<size_t>(texto.size() - feito));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            throw falha(QStringLiteral("Não foi possível gravar %1: %2"));
        feito += w;
    }
    // Syncing before the card takes its name keeps the name from ever pointing at bytes not yet on
    // disk.
    if (::fsync(fd) != 0)
        throw falha(QStringLiteral("Não foi possível gravar %1 no disco: %2"));
    if (nova) {
        // link() refuses an existing name, a link included: a card never replaces one it did
        // not read.
        int r = ::link(temporario.constData(), final.constData());
        // When hard links are not supported, an existing name is reported as EEXIST, and otherwise
        // the temporary is renamed into place.
        if (r != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
            // A file system without hard links (a share of another system): look, then rename.
            struct stat st {};
            if (::lstat(final.constData(), &st) == 0)
                errno = EEXIST;
            else
                r = ::rename(temporario.constData(), final.constData());
        }
        if (r != 0) {
            if (errno == EEXIST)
                throw falha(QStringLiteral("Não foi possível criar %1: já existe um arquivo com esse nome (%2)"));
            throw falha(QStringLiteral("Não foi possível criar %1: %2"));
        }
        ::unlink(temporario.constData());
    } else if (::rename(temporario.constData(), final.constData()) != 0) {
        // rename replaces the card at the final name in one step; a reader sees the old whole card
        // or the new one.
        throw falha(QStringLiteral("Não foi possível gravar %1: %2"));
    }
    sincronizaPasta(QFileInfo(arquivo).absolutePath());
    // The descriptor stays open and keeps the lock on the file now under the final name; closing
    // it is the caller's job.
    if (trava)
        return fd;
    ::close(fd);
    return -1;
}
