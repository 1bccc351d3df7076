// Each kind of refusal the target gives, provoked on the real engines (the embedded one and a
// private server): the kind comes from the error's codes, the sentence and the advice from the
// kind, and the engine's own text follows unchanged.
#include "ServidorFirebird.h"
#include "TargetFixture.h"
#include "app/salvaguarda/PosseDestino.h"
#include "common/AppError.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Runs one statement in a transaction of its own and commits it at once. A refusal reaches the
// caller as the AppError thrown inside, and then the commit is skipped.
void executa(TargetDatabase& db, const QString& sql)
{
    TargetTransaction tr(&db);
    TargetQuery q(db, tr);
    q.setSql(sql);
    q.execSql();
    tr.commit();
}

// The name and password are set before connect() because the attachment uses them. The
// wrong-password case is the only caller that passes a password other than the default.
void conecta(TargetDatabase& db, const QString& nome, const QString& senha = QStringLiteral("velorquin"))
{
    db.setDatabaseName(nome);
    db.setPassword(senha);
    db.connect();
}

// Each refusal that needs its own file gets a copy of the target template in the temporary folder.
// The copy is readable and writable only by its owner.
QString copiaLocal(const QTemporaryDir& d, const QString& nome)
{
    const QString c = d.path() + QLatin1Char('/') + nome;
    QFile::copy(TargetFixture::templatePath(), c);
    QFile::setPermissions(c, QFile::ReadOwner | QFile::WriteOwner);
    return c;
}

// The header of an older Firebird's file: on-disk structure `maior`.`menor` (bytes 18 and 64).
void marcaOds(const QString& arquivo, int maior, int menor)
{
    // The file is opened read-write, so the header bytes are overwritten in place and nothing is
    // truncated; both seeks are absolute offsets.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(18);
    // The top bit is set and maior goes in the low bits. The raw bytes of the quint16 are written,
    // so they land in the host's byte order.
    const quint16 ods = static_cast<quint16>(0x8000 | maior);
    f.write(reinterpret_cast<const char*>(&ods), 2);
    f.seek(64);
    const quint16 m = static_cast<quint16>(menor);
    f.write(reinterpret_cast<const char*>(&m), 2);
}
}  // namespace

// Builds one source for each refusal, then checks each case's kind, sentence and advice.
TEST(TiposDeFalha, CadaRecusaProvocadaTemOSeuTipoFraseEConselho)
{
    ServidorFirebird servidor;
    QTemporaryDir d;
    // A file of 8192 'x' bytes that exists but holds no database, used by the "não é banco" case.
    QFile texto(d.path() + QStringLiteral("/TEXTO.FB"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write(QByteArray(8192, 'x'));
    texto.close();
    // The header says 11.0; the odsAntigo case expects that number, "ODS 11.0", in its sentence.
    const QString antigo = copiaLocal(d, QStringLiteral("ANTIGO.FB"));
    marcaOds(antigo, 11, 0);
    const QString somenteLeitura = copiaLocal(d, QStringLiteral("LEITURA.FB"));
    {
        // gfix marks the copy read-only. The assertion stops the test if gfix does not finish
        // within 60 s or exits with an error, and prints its stderr.
        QProcess gfix;
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-mode"),
                                           QStringLiteral("read_only"), somenteLeitura});
        ASSERT_TRUE(gfix.waitForFinished(60000) && gfix.exitCode() == 0) << gfix.readAllStandardError().toStdString();
    }
    // While servidorSegura stays attached through the server, the server holds the file. An
    // embedded attach to the same path is then refused as emUso. The same attachment deletes the
    // other attachments in the "conexão derrubada" case.
    const QString servido = servidor.copia(TargetFixture::templatePath(), QStringLiteral("LOJA.FB"));
    TargetDatabase servidorSegura;  // the server holds the file while this attachment lives
    conecta(servidorSegura, servidor.endereco(servido));

    // An empty frase means only the "Banco de destino: " prefix is checked. An empty conselho
    // means the advice itself must be empty.
    struct Caso {
        const char* nome;
        TipoFalha tipo;
        std::function<void(TargetDatabase&)> provoca;
        const char* frase;     // the sentence after "Banco de destino: " (empty: none)
        const char* conselho;  // a piece of the advice (empty: none)
    };
    const std::vector<Caso> casos = {
        {"não existe", TipoFalha::naoExiste, [&](TargetDatabase& db) { conecta(db, d.path() + QStringLiteral("/NAO.FB")); },
         "o arquivo não existe.", "Confira o caminho"},
        {"pasta", TipoFalha::pasta, [&](TargetDatabase& db) { conecta(db, d.path()); },
         "o caminho é uma pasta, não um arquivo.", "não a sua pasta"},
        {"não é banco", TipoFalha::naoEBanco, [&](TargetDatabase& db) { conecta(db, texto.fileName()); },
         "o arquivo não é um banco de dados.", "cópia boa"},
        {"ODS 11", TipoFalha::odsAntigo, [&](TargetDatabase& db) { conecta(db, antigo); },
         "arquivo de uma versão anterior do Firebird (ODS 11.0, Firebird 2.x)", "gbak"},
        {"somente leitura", TipoFalha::somenteLeitura,
         [&](TargetDatabase& db) {
             // Attaching to the read-only file succeeds; the refusal comes from the insert.
             conecta(db, somenteLeitura);
             executa(db, QStringLiteral("INSERT INTO PAISES (CODPAIS, NOMEPAIS) VALUES ('77', 'X')"));
         },
         "não há permissão para gravar no arquivo.", "permissão de gravação"},
        {"em uso pelo servidor", TipoFalha::emUso, [&](TargetDatabase& db) { conecta(db, servido); },
         "o arquivo está em uso por outro programa.", "Feche"},
        {"senha errada", TipoFalha::login,
         [&](TargetDatabase& db) { conecta(db, servidor.endereco(servido), QStringLiteral("errada")); },
         "o servidor recusou o usuário ou a senha.", "--usuario-destino"},
        {"servidor fora do ar", TipoFalha::rede,
         [&](TargetDatabase& db) { conecta(db, QStringLiteral("localhost/1:") + servido); },
         "o servidor do banco não responde", "no ar"},
        {"conexão derrubada", TipoFalha::conexaoEncerrada,
         [&](TargetDatabase& db) {
             // db attaches through the server. servidorSegura then deletes every other remote user
             // attachment, which drops db's connection, so the next statement on db is refused.
             conecta(db, servidor.endereco(servido));
             executa(servidorSegura, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                                    "AND MON$REMOTE_PROTOCOL IS NOT NULL AND MON$SYSTEM_FLAG = 0"));
             executa(db, QStringLiteral("DELETE FROM PAISES"));
         },
         "a conexão com o banco foi encerrada.", ""},
        {"valor longo", TipoFalha::dados,
         [&](TargetDatabase& db) {
             conecta(db, servidor.endereco(servido));
             executa(db, QStringLiteral("INSERT INTO PAISES (CODPAIS, NOMEPAIS) VALUES ('12345678', 'X')"));
         },
         "", ""},
        {"chave repetida", TipoFalha::dados,
         [&](TargetDatabase& db) {
             // The first insert commits. The second uses the same key and is refused as dados, so
             // only the prefix and an empty advice are checked.
             conecta(db, servidor.endereco(servido));
             executa(db, QStringLiteral("INSERT INTO PAISES (CODPAIS, NOMEPAIS) VALUES ('77', 'X')"));
             executa(db, QStringLiteral("INSERT INTO PAISES (CODPAIS, NOMEPAIS) VALUES ('77', 'Y')"));
         },
         "", ""},
    };
    // A fresh TargetDatabase for each case keeps a failed attachment from carrying into the next
    // one. Reaching ADD_FAILURE means provoca returned without any refusal.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TargetDatabase db;
        try {
            c.provoca(db);
            ADD_FAILURE() << "no refusal";
        } catch (const AppError& e) {
            EXPECT_EQ(e.tipo(), c.tipo) << e.message().toStdString();
            const QString esperado = QStringLiteral("Banco de destino: ") + QString::fromUtf8(c.frase);
            EXPECT_TRUE(e.message().startsWith(esperado)) << e.message().toStdString();
            // The advice is derived from the kind alone, not from the engine's message.
            const QString conselho = PosseDestino::conselho(e.tipo());
            EXPECT_TRUE(conselho.contains(QString::fromUtf8(c.conselho))) << conselho.toStdString();
            // contains("") always holds, so this line is what checks the empty-advice cases:
            // advice must be empty exactly when the case gives none.
            EXPECT_EQ(conselho.isEmpty(), *c.conselho == 0) << conselho.toStdString();
        }
    }
}
