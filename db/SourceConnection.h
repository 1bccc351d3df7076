#pragma once
#include <QString>

struct st_mysql;

// Where the legacy database lives. Defaults: localhost, database pelbrix, root, empty password.
struct SourceSettings {
    QString host = QStringLiteral("localhost");
    unsigned port = 0;     // 0: the client's default
    QString socket;        // empty: the client's default (MYSQL_UNIX_PORT or the built-in path)
    QString user = QStringLiteral("root");
    QString password;
    QString database = QStringLiteral("pelbrix");
    unsigned connectTimeout = 60;  // seconds
    // Double-encoded texts (DoubleEncoding) are read repaired; off, they are read as sent.
    bool repairDoubleEncoding = true;
    // Control characters in texts (C0 but tab, CR and LF; DEL) are removed as the rows are read;
    // off, a text holding one is refused where it is read (SourceQuery::fieldText).
    bool removeControls = false;
};

// The double-encoded texts of the rows read on a connection (see DoubleEncoding).
struct DoubleEncodedCounts {
    qint64 repaired = 0;    // read repaired
    qint64 unrepaired = 0;  // wholly double-encoded, read as sent because the repair was off
    qint64 partial = 0;     // only partly double-encoded: read as sent
};

// The source connection: connects by itself when the first query opens and stays connected.
class SourceConnection {
public:
    SourceConnection() = default;
    explicit SourceConnection(SourceSettings settings) : m_settings(std::move(settings)) {}
    ~SourceConnection();
    SourceConnection(const SourceConnection&) = delete;
    SourceConnection& operator=(const SourceConnection&) = delete;

    SourceSettings& settings() { return m_settings; }
    const SourceSettings& settings() const { return m_settings; }

    void connect();  // raises AppError with the server's message; a no-op when connected
    void disconnect();
    bool connected() const { return m_handle != nullptr; }
    st_mysql* handle();  // connects first when needed

    // After an error: when it says the server went away, the next use connects again, so a
    // run after a restarted server works with the same connection object.
    void noteError();
    // The error noteError() last saw was the server's "no such table".
    bool lastErrorWasMissingTable() const;
    // The connection is known to be broken (its socket was shut down): the next use connects
    // again, and until then usable() says no.
    void noteLost() { m_lost = m_handle != nullptr; }
    bool usable() const { return m_handle != nullptr && !m_lost; }

    // Counted as the rows are taken, for the run's summary.
    DoubleEncodedCounts& doubleEncoded() { return m_doubleEncoded; }
    // Control characters removed from the texts read (SourceSettings::removeControls).
    qint64& controlsRemoved() { return m_controlsRemoved; }
    // The check's trial run only: a value that cannot be read as a number or date reads as NULL
    // does, and a text holding a control character is handed out as it stands (the check names
    // both from its own reading of the rows), so the trial goes on to the other fields of the row.
    void setLenientReading(bool lenient) { m_lenient = lenient; }
    bool lenientReading() const { return m_lenient; }

private:
    SourceSettings m_settings;
    DoubleEncodedCounts m_doubleEncoded;
    qint64 m_controlsRemoved = 0;
    bool m_lenient = false;
    st_mysql* m_handle = nullptr;
    bool m_lost = false;
    unsigned m_lastError = 0;
};
