// Text shown to a person: control characters written out, never sent raw; the standard
// exceptions of a limit reached worded with what to do.
#include "common/AppError.h"
#include "common/ExceptionText.h"
#include "common/VisibleText.h"
#include "db/EngineLockFolder.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <ostream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
QString com(std::initializer_list<char16_t> codigos)
{
    QString t;
    for (const char16_t c : codigos)
        t.append(QChar(c));
    return t;
}
}  // namespace

TEST(VisibleText, WritesOutEveryControlCharacterAndKeepsAMessagesLines)
{
    struct Caso {
        const char* nome;
        QString texto;
        QString mensagem;  // as a whole message shows it
        QString valor;     // as a quoted value shows it
    };
    const std::vector<Caso> casos = {
        {"texto comum, acentos e símbolos", QStringLiteral("José € “x” <b>&"), QStringLiteral("José € “x” <b>&"),
         QStringLiteral("José € “x” <b>&")},
        {"NUL no meio", QStringLiteral("Ana") + QChar(0) + QStringLiteral("Maria"), QStringLiteral("Ana<U+0000>Maria"),
         QStringLiteral("Ana<U+0000>Maria")},
        {"ESC de uma sequência de terminal", QStringLiteral("\x1b[2Jx"), QStringLiteral("<U+001B>[2Jx"),
         QStringLiteral("<U+001B>[2Jx")},
        {"backspace e DEL", QStringLiteral("a\bb\x7f"), QStringLiteral("a<U+0008>b<U+007F>"),
         QStringLiteral("a<U+0008>b<U+007F>")},
        {"controles C1", com({u'x', 0x80, 0x9B, 0x9F, 0xA0}), com({u'x'}) + QStringLiteral("<U+0080><U+009B><U+009F>") + QChar(0xA0),
         com({u'x'}) + QStringLiteral("<U+0080><U+009B><U+009F>") + QChar(0xA0)},
        // A message keeps its lines (CR joins them) and tabs; a value never breaks a line.
        {"quebras de linha e tabulação", QStringLiteral("a\rb\nc\td"), QStringLiteral("a\rb\nc\td"),
         QStringLiteral("a<U+000D>b<U+000A>c<U+0009>d")},
        {"vazio", QString(), QString(), QString()},
        // Invisible format characters: a right-to-left override turns a name around on the
        // screen, zero-width ones hide a difference, a stray byte order mark hides itself.
        {"controles bidirecionais", QStringLiteral("Ana\u202Eanem\u202C \u2066x\u2069"),
         QStringLiteral("Ana<U+202E>anem<U+202C> <U+2066>x<U+2069>"), QStringLiteral("Ana<U+202E>anem<U+202C> <U+2066>x<U+2069>")},
        {"espaço e ligadores de largura zero, BOM", QStringLiteral("a\u200Bb\u200Dc\uFEFFd\u2060"),
         QStringLiteral("a<U+200B>b<U+200D>c<U+FEFF>d<U+2060>"), QStringLiteral("a<U+200B>b<U+200D>c<U+FEFF>d<U+2060>")},
        {"marca de formato fora do plano básico, e um emoji que fica", QStringLiteral("x\U000E0001y\U0001F600"),
         QStringLiteral("x<U+E0001>y\U0001F600"), QStringLiteral("x<U+E0001>y\U0001F600")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(VisibleText::escape(c.texto), c.mensagem);
        EXPECT_EQ(VisibleText::escape(c.texto, VisibleText::Kind::Value), c.valor);
        // Written out once is written out for good: shown again, it reads the same.
        EXPECT_EQ(VisibleText::escape(c.valor, VisibleText::Kind::Value), c.valor);
    }
}

TEST(ExceptionText, SaysWhatRanOutAndWhatToDo)
{
    struct Caso {
        const char* nome;
        std::function<void()> lanca;
        QString contem;
    };
    const std::vector<Caso> casos = {
        {"memória", [] { throw std::bad_alloc(); }, QStringLiteral("ulimit -v")},
        {"linha de execução recusada", [] { throw std::system_error(EAGAIN, std::generic_category()); },
         QStringLiteral("ulimit -u")},
        {"arquivos abertos", [] { throw std::system_error(EMFILE, std::generic_category()); },
         QStringLiteral("ulimit -n")},
        {"mensagem própria", [] { throw AppError(QStringLiteral("Nada foi gravado no destino.")); },
         QStringLiteral("Nada foi gravado no destino.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            c.lanca();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception& e) {
            const QString texto = ExceptionText::of(e);
            EXPECT_TRUE(texto.contains(c.contem)) << texto.toStdString();
        }
    }
}

// A user who cannot write the engine's lock folder is told which folder and what to do; the
// folder follows FIREBIRD_LOCK.
TEST(EngineLockFolder, NamesTheFolderAnOperatorCannotWriteAndTheWayOut)
{
    const QByteArray antes = qgetenv("FIREBIRD_LOCK");
    QTemporaryDir pasta;
    const QString travas = pasta.filePath(QStringLiteral("travas"));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(travas));
    EXPECT_EQ(EngineLockFolder::path(), travas);
    if (antes.isNull())
        qunsetenv("FIREBIRD_LOCK");
    else
        qputenv("FIREBIRD_LOCK", antes);

    // Missing in a folder this user writes: the engine creates it.
    EXPECT_EQ(EngineLockFolder::problem(travas), QString());
    ASSERT_TRUE(QDir().mkdir(travas));
    EXPECT_EQ(EngineLockFolder::problem(travas), QString());
    // A file where the folder should be.
    const QString arquivo = pasta.filePath(QStringLiteral("arquivo"));
    QFile(arquivo).open(QIODevice::WriteOnly);
    EXPECT_EQ(EngineLockFolder::problem(arquivo), QStringLiteral("não é uma pasta"));

    // Another user, as a store's operator is: a folder of root's, closed to others, and one that
    // is missing inside it.
    ::chmod(QFile::encodeName(pasta.path()).constData(), 0755);
    ::chmod(QFile::encodeName(travas).constData(), 0770);
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(tubo[0]);
        bool recusou = true;
        if (::geteuid() == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
            recusou = !EngineLockFolder::problem(travas).isEmpty() &&
                      !EngineLockFolder::problem(travas + QStringLiteral("/sub")).isEmpty();
        }
        const char r = recusou ? '1' : '0';
        (void)!::write(tubo[1], &r, 1);
        ::_exit(0);
    }
    ::close(tubo[1]);
    char r = '?';
    (void)!::read(tubo[0], &r, 1);
    ::close(tubo[0]);
    ::waitpid(filho, nullptr, 0);
    EXPECT_EQ(r, '1') << "another user is not told of a lock folder closed to it";

    const QString frase = EngineLockFolder::sentence(travas, QStringLiteral("sem permissão de gravação para este usuário"));
    EXPECT_TRUE(frase.contains(travas));
    EXPECT_TRUE(frase.contains(QStringLiteral("FIREBIRD_LOCK")));
    EXPECT_TRUE(frase.contains(QStringLiteral("chmod")));
    EXPECT_TRUE(frase.contains(QStringLiteral("não abre o destino")));
}
