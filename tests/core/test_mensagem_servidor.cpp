// Server messages say which database they come from and, for the common cases, start with a
// plain sentence; the server's own text follows unchanged.
#include "SourceFixture.h"
#include "db/MensagemServidor.h"
#include "db/FalhaDestino.h"
#include <cerrno>
#include <ibase.h>
#include "db/EngineLockFolder.h"
#include "common/AppError.h"
#include "db/SourceConnection.h"
#include "db/SourceQuery.h"
#include "db/TargetDatabase.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ServerMessage, TargetFilesTheOperatorMeetsAreNamedInPlainWords)
{
    QTemporaryDir d;
    QFile texto(d.path() + QStringLiteral("/TEXTO.FB"));
    texto.open(QIODevice::WriteOnly);
    texto.write(QByteArray(8192, 'x'));
    texto.close();
    struct Caso {
        QString caminho;
        const char* frase;
    };
    const std::vector<Caso> casos = {
        {d.path() + QStringLiteral("/NAO-EXISTE.FB"), "Banco de destino: o arquivo não existe. "},
        {d.path(), "Banco de destino: o caminho é uma pasta, não um arquivo. "},
        {texto.fileName(), "Banco de destino: o arquivo não é um banco de dados. "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        TargetDatabase db;
        db.setDatabaseName(c.caminho);
        try {
            db.connect();
            ADD_FAILURE() << "attached";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.frase))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("I/O error")) || e.message().contains(QStringLiteral("valid")))
                << "the server's text is kept: " << e.message().toStdString();
        }
    }
}

// The engine's status vectors when the process reaches a limit, or when this user cannot write
// the engine's lock folder, laid out as the engine gives them (these limits are not provoked
// here: they would starve the other tests): the kind comes from the codes and the system's
// error number, and the sentence says what ran out and what to do.
TEST(ServerMessage, LimitsAndTheLockFolderSayWhatRanOutAndWhatToDo)
{
    const QByteArray travas = EngineLockFolder::path().toLocal8Bit();
    const QByteArray monitor = travas + "/fb12_monitor_00fe";
    const QByteArray init = travas + "/fb_init";
    struct Caso {
        std::vector<intptr_t> vetor;
        TipoFalha tipo;
        const char* contem;
    };
    const std::vector<Caso> casos = {
        {{isc_arg_gds, isc_io_error, isc_arg_string, reinterpret_cast<intptr_t>("open"), isc_arg_string,
          reinterpret_cast<intptr_t>(monitor.constData()), isc_arg_gds, isc_io_open_err, isc_arg_unix, EMFILE, isc_arg_end},
         TipoFalha::arquivosAbertos, "ulimit -n"},
        {{isc_arg_gds, isc_sys_request, isc_arg_string, reinterpret_cast<intptr_t>("pthread_create"), isc_arg_unix, EAGAIN,
          isc_arg_end},
         TipoFalha::memoria, "ulimit -v"},
        {{isc_arg_gds, isc_virmemexh, isc_arg_end}, TipoFalha::memoria, "ulimit -v"},
        {{isc_arg_gds, isc_bug_check, isc_arg_string, reinterpret_cast<intptr_t>("cannot start garbage collector thread"),
          isc_arg_end},
         TipoFalha::memoria, "ulimit -v"},
        {{isc_arg_gds, isc_io_error, isc_arg_string, reinterpret_cast<intptr_t>("open O_CREAT"), isc_arg_string,
          reinterpret_cast<intptr_t>(init.constData()), isc_arg_gds, isc_io_create_err, isc_arg_unix, EACCES, isc_arg_end},
         TipoFalha::pastaTravas, "FIREBIRD_LOCK"},
        // A target the user cannot open is still told as such.
        {{isc_arg_gds, isc_io_error, isc_arg_string, reinterpret_cast<intptr_t>("open"), isc_arg_string,
          reinterpret_cast<intptr_t>("/x/A.FB"), isc_arg_gds, isc_io_open_err, isc_arg_unix, EACCES, isc_arg_end},
         TipoFalha::semPermissao, "não há permissão para abrir o arquivo"},
    };
    for (const Caso& c : casos) {
        const QString texto = QStringLiteral("texto do motor %1").arg(c.vetor[1]);
        SCOPED_TRACE(texto.toStdString());
        const FalhaDestino f(c.vetor.data(), texto);
        EXPECT_EQ(f.tipo(), c.tipo);
        const QString m = MensagemServidor::destino(f);
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.contem))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(texto)) << "the server's text is kept";
    }
}

TEST(ServerMessage, SourceSideAndTheClientsNumberChooseTheSentence)
{
    EXPECT_EQ(MensagemServidor::origem(QStringLiteral("Access denied for user 'x'@'localhost'"), 1045),
              QStringLiteral("Banco de origem: o servidor recusou o usuário ou a senha. Access denied for user 'x'@'localhost'"));
    EXPECT_EQ(MensagemServidor::origem(QStringLiteral("Table 'p.T' doesn't exist"), 1146),
              QStringLiteral("Banco de origem: Table 'p.T' doesn't exist"));
    EXPECT_TRUE(MensagemServidor::origem(QStringLiteral("std::bad_alloc"), 2008).contains(QStringLiteral("ulimit -v")));
    // A real refused login, on the sandbox server.
    SourceSettings s;
    s.socket = SourceFixture::socket();
    s.user = QStringLiteral("ninguem");
    s.password = QStringLiteral("errada");
    SourceConnection c(s);
    try {
        c.connect();
        ADD_FAILURE() << "connected";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Banco de origem: o servidor recusou o usuário ou a senha. Access denied")))
            << e.message().toStdString();
    }
}
