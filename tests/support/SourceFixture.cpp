/*
 * Gives each test a throwaway MariaDB database. It finds the sandbox socket once per process,
 * connects as root, creates a uniquely named database in the requested character set and runs
 * every script of a fixtures folder into it. The destructor drops that database again. All SQL
 * goes through exec, which sends WIN1252 bytes when the connection is latin1 and UTF-8 otherwise.
 */
#include "SourceFixture.h"
#include "db/SqlScript.h"
#include "db/Win1252.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <mysql.h>
#include <stdexcept>

QString SourceFixture::socket()
{
    // Kept for the whole process, so the sandbox is started at most once and later fixtures reuse
    // its socket.
    static QString cached;
    if (!cached.isEmpty())
        return cached;
    const QByteArray env = qgetenv("OSTREVO_MYSQL_SOCKET");
    if (!env.isEmpty())
        return cached = QString::fromLocal8Bit(env);
    QProcess p;
    p.start(QStringLiteral(OSTREVO_SOURCE_DIR "/scripts/mariadb-sandbox"),
            {QStringLiteral("start"), QStringLiteral(OSTREVO_BINARY_DIR "/mariadb-sandbox")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error("cannot start the MariaDB sandbox: " + p.readAllStandardError().toStdString());
    return cached = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

SourceFixture::SourceFixture() : SourceFixture(QStringLiteral("source"), "utf8mb4") {}

SourceFixture::SourceFixture(const QString& pasta, const char* conjunto)
{
    // Twelve characters of a random UUID keep the databases of fixtures that run side by side
    // apart.
    m_database = QStringLiteral("pelbrix_t") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_handle = mysql_init(nullptr);
    const QByteArray sock = socket().toUtf8();
    if (!mysql_real_connect(m_handle, "localhost", "root", "", nullptr, 0, sock.constData(), 0))
        throw std::runtime_error(std::string("sandbox connection: ") + mysql_error(m_handle));
    mysql_set_character_set(m_handle, conjunto);
    // exec reads this flag to encode each statement in the same character set the connection was
    // just given.
    m_latin1 = QByteArray(conjunto) == "latin1";
    exec(QStringLiteral("CREATE DATABASE ") + m_database + QStringLiteral(" CHARACTER SET ") + QLatin1String(conjunto));
    exec(QStringLiteral("USE ") + m_database);
    for (const QString& file : SqlScript::filesIn(QStringLiteral(OSTREVO_SOURCE_DIR "/tests/fixtures/") + pasta)) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + file.toStdString());
        for (const QString& stmt : SqlScript::statements(QString::fromUtf8(f.readAll())))
            exec(stmt);
    }
}

SourceFixture::~SourceFixture()
{
    if (m_handle) {
        const QByteArray drop = ("DROP DATABASE IF EXISTS " + m_database).toUtf8();
        // The result is not checked, so a failed drop never raises from the destructor.
        mysql_real_query(m_handle, drop.constData(), static_cast<unsigned long>(drop.size()));
        mysql_close(m_handle);
    }
}

SourceSettings SourceFixture::settings() const
{
    SourceSettings s;
    s.socket = socket();
    s.database = m_database;
    return s;
}

void SourceFixture::exec(const QString& sql)
{
    const QByteArray bytes = m_latin1 ? Win1252::encode(sql) : sql.toUtf8();
    if (mysql_real_query(m_handle, bytes.constData(), static_cast<unsigned long>(bytes.size())))
        throw std::runtime_error(std::string(mysql_error(m_handle)) + "\n" + bytes.toStdString());
    // A statement that returns rows must have its result stored and freed before the next query on
    // this connection.
    if (MYSQL_RES* r = mysql_store_result(m_handle))
        mysql_free_result(r);
}
