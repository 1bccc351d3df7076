#pragma once
// A Firebird server of the test's own (scripts/firebird-sandbox): the installed server binary
// with its own configuration, port, security database and lock folder, never the system's
// service. Databases it serves are copied into its files folder and named by Firebird's
// `localhost/port:path` syntax.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>

class ServidorFirebird {
public:
    ServidorFirebird()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder for the private Firebird server");
        inicia();
    }
    ~ServidorFirebird()
    {
        try {
            para();
        } catch (...) {
        }
    }
    ServidorFirebird(const ServidorFirebird&) = delete;
    ServidorFirebird& operator=(const ServidorFirebird&) = delete;

    // Starts it (again on the same port after para(), when one was given or picked before).
    void inicia()
    {
        QStringList args{QStringLiteral("start"), pasta()};
        if (m_porta > 0)
            args << QString::number(m_porta);
        m_porta = script(args).toInt();
        if (m_porta <= 0)
            throw std::runtime_error("firebird-sandbox printed no port");
    }
    void para() { script({QStringLiteral("stop"), pasta()}); }

    int porta() const { return m_porta; }
    QString pasta() const { return m_dir.path() + QStringLiteral("/firebird"); }
    // The file's name as the server's clients give it.
    QString endereco(const QString& caminho) const
    {
        return QStringLiteral("localhost/%1:%2").arg(m_porta).arg(caminho);
    }
    // A copy of `modelo` in the server's files folder, by its local path.
    QString copia(const QString& modelo, const QString& nome) const
    {
        const QString destino = pasta() + QStringLiteral("/dados/") + nome;
        QFile::remove(destino);
        if (!QFile::copy(modelo, destino))
            throw std::runtime_error("cannot copy " + modelo.toStdString() + " for the server");
        QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
        return destino;
    }

private:
    static QString script(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(OSTREVO_SOURCE_DIR "/scripts/firebird-sandbox"), args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("firebird-sandbox " + args.join(QLatin1Char(' ')).toStdString() + ": " +
                                     p.readAllStandardError().toStdString());
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir m_dir;
    int m_porta = 0;
};
