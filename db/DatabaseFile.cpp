#include "db/DatabaseFile.h"
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A regular file opened for reading, closed with its scope; a named pipe or a device is
// refused before it can block the caller.
struct Leitura {
    int fd = -1;
    QString erro;
    bool comum = true;
    explicit Leitura(const QString& path)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            erro = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            comum = false;
            ::close(fd);
            fd = -1;
        }
    }
    ~Leitura()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Leitura(const Leitura&) = delete;
    Leitura& operator=(const Leitura&) = delete;
    QByteArray le(qint64 onde, qint64 n) const
    {
        QByteArray b(static_cast<qsizetype>(n), '\0');
        qint64 lidos = 0;
        while (lidos < n) {
            const ssize_t r = ::pread(fd, b.data() + lidos, static_cast<size_t>(n - lidos), onde + lidos);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            lidos += r;
        }
        b.truncate(static_cast<qsizetype>(lidos));
        return b;
    }
};

quint32 u16(const QByteArray& b, int at)
{
    return static_cast<quint32>(static_cast<uchar>(b[at])) | static_cast<quint32>(static_cast<uchar>(b[at + 1])) << 8;
}
quint32 u32(const QByteArray& b, int at) { return u16(b, at) | u16(b, at + 2) << 16; }
}  // namespace

DatabaseFile::Reading DatabaseFile::read(const QString& path)
{
    Reading r;
    const Leitura f(path);
    if (!f.comum) {
        r.fault = Fault::NotRegular;
        return r;
    }
    if (f.fd < 0) {
        r.fault = Fault::Unreadable;
        r.detail = f.erro;
        return r;
    }
    const QByteArray h = f.le(0, 64);
    // Header page: type 1; page size at byte 16; the engine's on-disk version at 18 (high bit set).
    if (h.size() < 64 || h[0] != 1 || !(u16(h, 18) & 0x8000)) {
        r.fault = Fault::NotADatabase;
        return r;
    }
    r.pageSize = u16(h, 16);
    if (r.pageSize < 1024 || (r.pageSize & (r.pageSize - 1)) != 0) {
        r.fault = Fault::OddPageSize;
        r.detail = QString::number(r.pageSize);
        return r;
    }
    // Page 1, the first page inventory: type 2; pages used from it at byte 24.
    const QByteArray p = f.le(r.pageSize, 32);
    if (p.isEmpty()) {
        r.fault = Fault::EndsInFirstPage;
        return r;
    }
    if (p.size() < 32 || p[0] != 2) {
        r.fault = Fault::SecondPageWrong;
        return r;
    }
    // One inventory covers its page's bits; a file that fills it has a next one further on.
    r.usedPages = std::min<qint64>(u32(p, 24), (r.pageSize - 28) * 8);
    return r;
}

DatabaseFile::Header DatabaseFile::header(const QString& path)
{
    Header r;
    const Leitura f(path);
    if (!f.comum || f.fd < 0)
        return r;
    const QByteArray h = f.le(0, 1024);
    if (h.size() < 128 || h[0] != 1 || !(u16(h, 18) & 0x8000))
        return r;
    r.valid = true;
    // The next transaction: its low word at 36, its high word the last of the four at 120.
    r.nextTransaction = u32(h, 36) | static_cast<quint64>(u16(h, 126)) << 32;
    r.creation = h.mid(44, 8);
    // Then the header's entries from 128 to its end (at 66): kind, length, bytes; the id is kind 10.
    const int fim = std::min<int>(static_cast<int>(u16(h, 66)), static_cast<int>(h.size()));
    for (int p = 128; p + 2 <= fim && h[p] != 0;) {
        const int kind = static_cast<uchar>(h[p]), n = static_cast<uchar>(h[p + 1]);
        if (kind == 10 && n == 16 && p + 2 + n <= fim)
            r.guid = h.mid(p + 2, n);
        p += 2 + n;
    }
    return r;
}

QByteArray DatabaseFile::firstBytes(const QString& path, qint64 n)
{
    const Leitura f(path);
    return f.fd < 0 ? QByteArray() : f.le(0, n);
}
