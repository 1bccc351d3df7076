#pragma once
#include <QString>
#include <QtGlobal>

// What the first two pages of a database file of the target's engine say about the file: its
// page size and how many pages its first page inventory counts as used (the file holds at least
// that many). Read without the engine, so that a file can be judged before anything attaches
// to it: a file the engine would loop on, or a copy that is not a database at all.
class DatabaseFile {
public:
    enum class Fault {
        None,
        Unreadable,       // cannot be opened or read (detail: the system's text)
        NotRegular,       // a folder, a named pipe, a device: never opened for reading
        NotADatabase,     // the header page is not one
        OddPageSize,      // a header whose page size no database has (detail: the size)
        EndsInFirstPage,  // cut short: nothing after the header page
        SecondPageWrong,  // cut short or damaged: the second page is not the first inventory
    };
    struct Reading {
        Fault fault = Fault::None;
        QString detail;
        qint64 pageSize = 0;
        qint64 usedPages = 0;
    };
    // What the header page says of which database this is and how far it has gone: its unique
    // id and creation stamp (a file made again, or restored from a backup, has others), and the
    // number of the next transaction (a state of the same database put back from before has a
    // lower one; a run never lowers it).
    struct Header {
        bool valid = false;
        QByteArray guid;      // empty when the header holds none
        QByteArray creation;  // the creation stamp's eight bytes
        quint64 nextTransaction = 0;
    };
    static Header header(const QString& path);
    // Opens the file without blocking (a named pipe would wait for a writer) and reads its
    // first two pages.
    static Reading read(const QString& path);
    // The first bytes of a file (up to n), for a fingerprint of a database's header pages;
    // empty when the file cannot be read.
    static QByteArray firstBytes(const QString& path, qint64 n);
};
