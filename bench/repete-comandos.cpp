// Replays the statements a run sent to the target (a file written with the runner's
// --registro-comandos) straight through the Firebird client, one by one, in one transaction and
// with nothing else: the floor that a conversion run of this design can reach. A run with
// literal statements (--comandos-literais) gives the literal floor; a run with bound values,
// the bound floor: each of its inserts prepared once and run with its typed values.
//   repete-comandos DESTINO.FB REGISTRO
#include "db/FbClient.h"
#include <QFile>
#include <QHash>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Firebird;

namespace {
// One replayed statement. kind is the record's leading byte: 'C' is skipped, 'E' without values
// runs directly, 'O' opens a cursor, 'B' runs with typed values, and anything else runs with its
// values as text. A NULL value is a null array in params.
struct Registro {
    char kind;
    QByteArray sql;
    QList<QByteArray> params;
};

// Reads the whole log and cuts it into records; an unreadable file exits with code 2. A record is
// the kind byte, the statement's length and a space, the statement and one byte, then the value
// count and a space. Each value is either 'N' plus one byte, or its length, a space, its bytes and
// one byte. One final byte closes the record.
std::vector<Registro> ler(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "repete-comandos: não foi possível ler %s\n", arquivo.toUtf8().constData());
        std::exit(2);
    }
    const QByteArray all = f.readAll();
    std::vector<Registro> out;
    qsizetype p = 0;
    // Reads the decimal number from p up to the next space and leaves p just past that space.
    auto numero = [&]() {
        const qsizetype sp = all.indexOf(' ', p);
        const int n = all.mid(p, sp - p).toInt();
        p = sp + 1;
        return n;
    };
    while (p < all.size()) {
        Registro r;
        r.kind = all[p++];
        const int len = numero();
        r.sql = all.mid(p, len);
        p += len + 1;
        const int np = numero();
        for (int i = 0; i < np; ++i) {
            if (all[p] == 'N') {
                r.params.append(QByteArray());
                p += 2;
                continue;
            }
            const int pl = numero();
            // An empty value must stay a non-null array, because a null array is what marks NULL
            // in the execution loop.
            r.params.append(all.mid(p, pl).isNull() ? QByteArray("") : all.mid(p, pl));
            p += pl + 1;
        }
        ++p;  // end of record
        out.push_back(r);
    }
    return out;
}

// One prepared statement and its messages. descrito is the server's input description, in is that
// description with every value made VARYING of 32765, out is the output description, and ligados
// holds the typed messages already built.
struct Preparado {
    IStatement* stmt;
    IMessageMetadata* in;
    IMessageMetadata* out;
    IMessageMetadata* descrito;
    QHash<QByteArray, IMessageMetadata*> ligados;  // by the values' types
};

// The message of bound values of these types ('t' text, 'i' integer, 'd' double, 'n' NULL,
// '0' + k an exact number of k digits after the point), text as long as its column holds or,
// when longer, 32765.
IMessageMetadata* mensagemLigada(Preparado& p, const QByteArray& tipos, const QList<QByteArray>& params)
{
    // A text value longer than its column gets key 'T'. The first byte is the type tag, hence size
    // - 1: for example, 'tABCDEFGHIJK' against a 10-byte column gives 11 > 10, so 'T'. A non-text
    // column counts as 64.
    QByteArray chave = tipos;
    FbClient::Status st;
    for (int i = 0; i < tipos.size(); ++i) {
        // Clearing the lowest bit drops Firebird's nullable flag and leaves the bare SQL type.
        const unsigned t = p.descrito->getType(&st, static_cast<unsigned>(i)) & ~1u;
        const unsigned cabe = t == SQL_TEXT || t == SQL_VARYING ? p.descrito->getLength(&st, static_cast<unsigned>(i)) : 64;
        if (tipos[i] == 't' && static_cast<unsigned>(params[i].size() - 1) > cabe)
            chave[i] = 'T';
    }
    // Each distinct key is built once per statement and reused by every later record with the same
    // types.
    if (IMessageMetadata* m = p.ligados.value(chave))
        return m;
    IMetadataBuilder* b = p.descrito->getBuilder(&st);
    for (int i = 0; i < chave.size(); ++i) {
        const unsigned k = static_cast<unsigned>(i);
        b->setSubType(&st, k, 0);
        b->setScale(&st, k, 0);
        if (chave[i] == 'i') {
            b->setType(&st, k, SQL_LONG);
            b->setLength(&st, k, 4);
        } else if (chave[i] == 'd') {
            b->setType(&st, k, SQL_DOUBLE);
            b->setLength(&st, k, 8);
        } else if (chave[i] >= '0' && chave[i] <= '0' + 18) {
            b->setType(&st, k, SQL_INT64);
            b->setLength(&st, k, 8);
            b->setScale(&st, k, -(chave[i] - '0'));
        } else {
            const unsigned t = p.descrito->getType(&st, k) & ~1u;
            unsigned n = t == SQL_TEXT || t == SQL_VARYING ? p.descrito->getLength(&st, k) : 64;
            if (chave[i] == 'T')
                n = 32765;
            b->setType(&st, k, SQL_VARYING);
            b->setLength(&st, k, n < 1 ? 1 : n);
            b->setCharSet(&st, k, 53);
        }
    }
    IMessageMetadata* m = b->getMetadata(&st);
    b->release();
    p.ligados.insert(chave, m);
    return m;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: repete-comandos DESTINO.FB REGISTRO\n");
        return 2;
    }
    const std::vector<Registro> registros = ler(QString::fromLocal8Bit(argv[2]));
    FbClient::Status st;
    try {
        IXpbBuilder* dpb = FbClient::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_password, "velorquin");
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        IAttachment* att = FbClient::provider()->attachDatabase(&st, argv[1], dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        // The clock starts after attaching, so the time covers every prepare, every statement and
        // the commit, but not the releases.
        const auto inicio = std::chrono::steady_clock::now();
        ITransaction* tra = att->startTransaction(&st, 0, nullptr);
        QHash<QByteArray, Preparado> cache;
        std::vector<unsigned char> buf, outBuf;
        QByteArray tipos;
        long executados = 0;
        for (const Registro& r : registros) {
            if (r.kind == 'C')
                continue;  // one transaction for the whole replay
            // A statement without values is executed directly, with no prepare and no cache entry.
            if (r.kind == 'E' && r.params.isEmpty()) {
                att->execute(&st, tra, static_cast<unsigned>(r.sql.size()), r.sql.constData(), 1, nullptr, nullptr, nullptr, nullptr);
                ++executados;
                continue;
            }
            auto it = cache.find(r.sql);
            if (it == cache.end()) {
                Preparado p{};
                p.stmt = att->prepare(&st, tra, static_cast<unsigned>(r.sql.size()), r.sql.constData(), 1,
                                      IStatement::PREPARE_PREFETCH_METADATA);
                p.descrito = p.stmt->getInputMetadata(&st);
                // For every kind but 'B', each input is declared as long VARYING text. The logged
                // literal texts are then passed as strings, and the server converts them to the
                // column types.
                IMetadataBuilder* b = p.descrito->getBuilder(&st);
                const unsigned n = p.descrito->getCount(&st);
                for (unsigned i = 0; i < n; ++i) {
                    b->setType(&st, i, SQL_VARYING);
                    b->setSubType(&st, i, 0);
                    b->setScale(&st, i, 0);
                    b->setLength(&st, i, 32765);
                    b->setCharSet(&st, i, 53);
                }
                p.in = b->getMetadata(&st);
                b->release();
                p.out = p.stmt->getOutputMetadata(&st);
                it = cache.insert(r.sql, p);
            }
            Preparado& p = it.value();
            IMessageMetadata* in = p.in;
            if (r.kind == 'B') {
                // The type string has one byte per value: 'n' for NULL, '0' + k for
                // 'e<k>:<digits>', and otherwise the value's own tag ('t', 'i' or 'd').
                tipos.resize(r.params.size());
                for (int i = 0; i < r.params.size(); ++i) {
                    const QByteArray& v = r.params[i];
                    tipos[i] = v.isNull() ? 'n' : v[0] == 'e' ? static_cast<char>('0' + v.mid(1, v.indexOf(':') - 1).toInt()) : v[0];
                }
                in = mensagemLigada(p, tipos, r.params);
            }
            // This buffer is reused across records and only resized. Every value below sets its
            // own null indicator (-1 for NULL, 0 otherwise) and its data.
            buf.resize(in->getMessageLength(&st));
            for (int i = 0; i < r.params.size(); ++i) {
                short* nul = reinterpret_cast<short*>(&buf[in->getNullOffset(&st, static_cast<unsigned>(i))]);
                unsigned char* d = &buf[in->getOffset(&st, static_cast<unsigned>(i))];
                if (r.params[i].isNull()) {
                    *nul = -1;
                    continue;
                }
                *nul = 0;
                const QByteArray& v = r.params[i];
                if (r.kind == 'B' && v[0] == 'i') {
                    const qint32 n = v.mid(1).toInt();
                    std::memcpy(d, &n, 4);
                } else if (r.kind == 'B' && v[0] == 'e') {
                    const qint64 n = v.mid(v.indexOf(':') + 1).toLongLong();
                    std::memcpy(d, &n, 8);
                } else if (r.kind == 'B' && v[0] == 'd') {
                    const double x = std::strtod(v.constData() + 1, nullptr);
                    std::memcpy(d, &x, 8);
                } else {
                    // Text is laid out as a 2-byte length followed by the bytes. A bound value
                    // skips its tag byte; a literal value has no tag.
                    const int desde = r.kind == 'B' ? 1 : 0;
                    const unsigned short len = static_cast<unsigned short>(v.size() - desde);
                    std::memcpy(d, &len, 2);
                    std::memcpy(d + 2, v.constData() + desde, len);
                }
            }
            outBuf.resize(p.out->getMessageLength(&st));
            if (r.kind == 'O') {
                // A select is read to its last row, and the rows are discarded, so the fetch cost
                // is part of the timing.
                IResultSet* rs = p.stmt->openCursor(&st, tra, in, buf.data(), p.out, 0);
                while (rs->fetchNext(&st, outBuf.data()) == IStatus::RESULT_OK) {
                }
                rs->close(&st);
            } else {
                p.stmt->execute(&st, tra, in, buf.data(), p.out, outBuf.data());
            }
            ++executados;
        }
        tra->commit(&st);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        for (const Preparado& p : cache) {
            for (IMessageMetadata* m : p.ligados)
                m->release();
            p.descrito->release();
            p.in->release();
            p.out->release();
            p.stmt->free(&st);
        }
        att->detach(&st);
        std::printf("repetidos %ld comandos em %.3f s\n", executados, s);
    } catch (const FbException& e) {
        std::fprintf(stderr, "repete-comandos: %s\n", FbClient::message(e).toUtf8().constData());
        return 1;
    }
    return 0;
}
