#include "db/MensagemServidor.h"
#include "db/EngineLockFolder.h"

const QString& MensagemServidor::prefixoOrigem()
{
    static const QString p = QStringLiteral("Banco de origem: ");
    return p;
}

const QString& MensagemServidor::prefixoDestino()
{
    static const QString p = QStringLiteral("Banco de destino: ");
    return p;
}

const QString& MensagemServidor::paradaOrigem()
{
    static const QString t = QStringLiteral("o servidor de origem parou de responder.");
    return t;
}

QString MensagemServidor::origem(const QString& texto, unsigned codigo)
{
    QString frase;
    switch (codigo) {
    case 1044: case 1045: case 1698:
        frase = QStringLiteral("o servidor recusou o usuário ou a senha.");
        break;
    case 1049:
        frase = QStringLiteral("o banco de dados não existe no servidor.");
        break;
    case 2002: case 2003: case 2005:
        frase = QStringLiteral("o servidor não responde (veja se ele está no ar, e o endereço, a porta ou o socket).");
        break;
    case 2006: case 2013:
        frase = QStringLiteral("a conexão com o servidor caiu.");
        break;
    case 2008:  // out of memory in the client, while reading rows (std::bad_alloc)
        frase = QStringLiteral("a memória acabou ao ler as linhas: libere memória ou aumente o limite do processo "
                               "(ulimit -v) e tente de novo.");
        break;
    default:
        break;
    }
    return prefixoOrigem() + (frase.isEmpty() ? QString() : frase + QLatin1Char(' ')) + texto;
}

QString MensagemServidor::destino(const QString& texto)
{
    struct Caso {
        const char* trecho;
        const char* frase;
    };
    // A file of the engine's lock folder it could not open: the folder is the cause, not the target.
    const QString travas = EngineLockFolder::path();
    if (texto.contains(travas + QLatin1Char('/')) &&
        (texto.contains(QLatin1String("Permission denied")) || texto.contains(QLatin1String("Read-only file system"))))
        return prefixoDestino() +
               EngineLockFolder::sentence(travas, QStringLiteral("sem permissão de gravação para este usuário")) +
               QStringLiteral(". ") + texto;
    static const char* const kMemoria =
        "a memória acabou (ou o limite de linhas de execução): libere memória ou aumente o limite do processo "
        "(ulimit -v, ulimit -u) e tente de novo.";
    // The engine's texts for the failures an operator meets when choosing a file, and for the
    // limits of the process (memory, threads, open files) it meets first.
    static const Caso casos[] = {
        {"Too many open files", "acabou o limite de arquivos abertos do processo: aumente-o (ulimit -n) e tente de novo."},
        {"pthread_create failed", kMemoria},
        {"unable to allocate memory", kMemoria},
        {"cannot start garbage collector thread", kMemoria},
        {"Resource temporarily unavailable", kMemoria},
        {"No such file or directory", "o arquivo não existe."},
        {"Is a directory", "o caminho é uma pasta, não um arquivo."},
        {"is not a valid database", "o arquivo não é um banco de dados."},
        {"Database already opened with engine instance", "o arquivo está em uso por outro programa."},
        {"no permission for read-write access", "não há permissão para gravar no arquivo."},
        {"Permission denied", "não há permissão para abrir o arquivo."},
        {"connection shutdown", "a conexão com o banco foi encerrada."},
        {"No space left on device", "o disco está cheio."},
    };
    for (const Caso& c : casos)
        if (texto.contains(QLatin1String(c.trecho), Qt::CaseInsensitive))
            return prefixoDestino() + QString::fromUtf8(c.frase) + QLatin1Char(' ') + texto;
    return prefixoDestino() + texto;
}
