#pragma once
// Helpers of the window tests: a fresh target file to open, and a filler of the test's own that
// shows progress the way the real ones do.
#include "TargetFixture.h"
#include "conversion/Preenchedor.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include "platform/Gauge.h"
#include "platform/Platform.h"
#include "platform/ProgressLabel.h"
#include "app/salvaguarda/CopiaDestino.h"
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

// A copy of the fixture template under a name of the caller's choice.
class ArquivoDestino {
public:
    explicit ArquivoDestino(const QString& nome = QStringLiteral("DESTINO.FB"))
    {
        caminho = m_dir.path() + QLatin1Char('/') + nome;
        if (!QFile::copy(TargetFixture::templatePath(), caminho))
            throw std::runtime_error("cannot copy the fixture database");
        QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner);
    }
    QString pasta() const { return m_dir.path(); }
    QString caminho;

    // Reads one value through a connection of its own: what the file holds once committed.
    QString valor(const QString& select) const
    {
        TargetDatabase db;
        db.setDatabaseName(caminho);
        db.connect();
        TargetTransaction tr(&db);
        tr.start();
        TargetQuery q(db, tr);
        q.setSql(select);
        q.open();
        const QString v = q.isEmpty() ? QString() : q.field(QStringLiteral("N")).asString();
        q.close();
        tr.commit();
        db.disconnect();
        return v;
    }

private:
    QTemporaryDir m_dir;
};

// Walks `linhas` made-up rows with the label and gauge of a real filler, processing the
// pending events once per row; `aCadaLinha` runs inside the walk.
class PreenchedorDeTeste : public Preenchedor {
public:
    PreenchedorDeTeste(QString prefixo, int linhas, std::function<void(int linha)> aCadaLinha)
        : m_prefixo(std::move(prefixo)), m_linhas(linhas), m_aCadaLinha(std::move(aCadaLinha)) {}
    void preenche(SourceConnection&, TargetDatabase&, Gauge& barra, ProgressLabel& rotulo) override
    {
        barra.setMaximum(m_linhas);
        for (int i = 1; i <= m_linhas; ++i) {
            rotulo.setText(m_prefixo + QString::number(i) + QStringLiteral(" de ") +
                           QString::number(barra.maximum()));
            Platform::processEvents();
            if (m_aCadaLinha)
                m_aCadaLinha(i);
            barra.stepBy(1);
        }
        rotulo.setText(QString());
        barra.setPosition(0);
        barra.setMaximum(0);
    }

private:
    QString m_prefixo;
    int m_linhas;
    std::function<void(int)> m_aCadaLinha;
};

// What Firebird's own isql, another process with an engine of its own, makes of the file: the
// text it printed and whether it read from it. The engine opens a local file exclusively, so
// this fails while any other process holds the file.
struct LeituraExterna {
    bool leu = false;
    QString saida;
};
inline LeituraExterna leEmOutroProcesso(const QString& arquivo)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"), arquivo});
    if (!isql.waitForStarted(10000))
        return {false, QStringLiteral("isql-fb did not start")};
    isql.write("SELECT 'LIDO' || COUNT(*) FROM RDB$DATABASE;\nEXIT;\n");
    isql.closeWriteChannel();
    isql.waitForFinished(30000);
    const QString saida = QString::fromUtf8(isql.readAll());
    return {saida.contains(QStringLiteral("LIDO1")), saida};
}

// Another program holding the file open (isql-fb attached and idle) for as long as it lives.
class OutroProgramaComOArquivo {
public:
    explicit OutroProgramaComOArquivo(const QString& arquivo)
    {
        m_isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"), arquivo});
        m_isql.waitForStarted(10000);
        QElapsedTimer relogio;
        relogio.start();
        while (!CopiaDestino::emUso(arquivo) && relogio.elapsed() < 10000)
            QThread::msleep(20);
        segura = CopiaDestino::emUso(arquivo);
    }
    ~OutroProgramaComOArquivo()
    {
        m_isql.write("EXIT;\n");
        m_isql.closeWriteChannel();
        if (!m_isql.waitForFinished(10000))
            m_isql.kill();
        m_isql.waitForFinished(5000);
    }
    bool segura = false;

private:
    QProcess m_isql;
};
