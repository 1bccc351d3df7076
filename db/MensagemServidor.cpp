/*
 * Turns a database failure into the operator's message. The message starts with a prefix naming
 * the side (source or target), then a plain Portuguese sentence for known cases, then the server's
 * own text unchanged. The source side picks its sentence from the client library's error number.
 * The target side picks it from the TipoFalha of a FalhaDestino, and builds the lock-folder and
 * older-file cases here from more detail. Prefixes and fixed texts are function-local statics,
 * built once on first use and returned by reference.
 */
#include "db/MensagemServidor.h"
#include "db/EngineLockFolder.h"
#include "db/FalhaDestino.h"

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
    // Stays empty for a number with no case below, 0 included, so the message is then the prefix
    // and the text alone.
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
    // Code 1049 with text T gives "Banco de origem: o banco de dados não existe no servidor. T".
    // The blank after the sentence is added only when there is a sentence.
    return prefixoOrigem() + (frase.isEmpty() ? QString() : frase + QLatin1Char(' ')) + texto;
}

QString MensagemServidor::destino(const QString& texto) { return prefixoDestino() + texto; }

QString MensagemServidor::frase(TipoFalha tipo)
{
    // Kept as a narrow literal and read with fromUtf8, so its accented letters come through as
    // UTF-8.
    static const char* const kMemoria =
        "a memória acabou (ou o limite de linhas de execução): libere memória ou aumente o limite do processo "
        "(ulimit -v, ulimit -u) e tente de novo.";
    switch (tipo) {
    case TipoFalha::emUso: return QStringLiteral("o arquivo está em uso por outro programa.");
    case TipoFalha::bloqueio: return QStringLiteral("registros estão presos por outra conexão ao banco.");
    case TipoFalha::naoEBanco: return QStringLiteral("o arquivo não é um banco de dados.");
    case TipoFalha::odsAntigo: return QStringLiteral("o arquivo é de outra versão do Firebird.");
    case TipoFalha::login: return QStringLiteral("o servidor recusou o usuário ou a senha.");
    case TipoFalha::rede:
        return QStringLiteral("o servidor do banco não responde (veja se ele está no ar, o nome ou o endereço e a porta).");
    case TipoFalha::conexaoEncerrada: return QStringLiteral("a conexão com o banco foi encerrada.");
    case TipoFalha::somenteLeitura: return QStringLiteral("não há permissão para gravar no arquivo.");
    case TipoFalha::semPermissao: return QStringLiteral("não há permissão para abrir o arquivo.");
    case TipoFalha::naoExiste: return QStringLiteral("o arquivo não existe.");
    case TipoFalha::pasta: return QStringLiteral("o caminho é uma pasta, não um arquivo.");
    case TipoFalha::discoCheio: return QStringLiteral("o disco está cheio.");
    case TipoFalha::memoria: return QString::fromUtf8(kMemoria);
    case TipoFalha::arquivosAbertos:
        return QStringLiteral("acabou o limite de arquivos abertos do processo: aumente-o (ulimit -n) e tente de novo.");
    // These kinds have no sentence of their own: destino words the lock-folder case itself, and a
    // row's data or no kind leave only the server's text.
    case TipoFalha::pastaTravas:
    case TipoFalha::dados:
    case TipoFalha::nenhum:
        break;
    }
    return QString();
}

QString MensagemServidor::destino(const FalhaDestino& falha)
{
    const QString& texto = falha.texto();
    // A file of the engine's lock folder it could not use: the folder is the cause, not the target.
    if (falha.tipo() == TipoFalha::pastaTravas)
        return prefixoDestino() +
               EngineLockFolder::sentence(EngineLockFolder::path(), QStringLiteral("sem permissão de gravação para este usuário")) +
               QStringLiteral(". ") + texto;
    // Only a major of 1 to 11 is named in words. A major of 0, or of 12 and above, takes the
    // generic odsAntigo sentence from frase.
    if (falha.tipo() == TipoFalha::odsAntigo && falha.odsMaior() > 0 && falha.odsMaior() < 12)
        return prefixoDestino() + odsAnterior(falha.odsMaior(), falha.odsMenor()) + QLatin1Char(' ') + texto;
    const QString f = frase(falha.tipo());
    return prefixoDestino() + (f.isEmpty() ? QString() : f + QLatin1Char(' ')) + texto;
}

QString MensagemServidor::odsAnterior(int maior, int menor)
{
    // The on-disk structure of each older Firebird that wrote dialect-1 files still in use.
    QString versao;
    switch (maior) {
    case 11: versao = QStringLiteral("Firebird 2.x"); break;
    case 10: versao = QStringLiteral("Firebird 1.x"); break;
    default: versao = QStringLiteral("InterBase ou Firebird antigo"); break;
    }
    // Maior 11 and menor 2 give "ODS 11.2, Firebird 2.x". A major below 10 is named only as an
    // older InterBase or Firebird.
    return QStringLiteral("arquivo de uma versão anterior do Firebird (ODS %1.%2, %3), que o Firebird 3 deste "
                          "computador não abre.")
        .arg(maior)
        .arg(menor)
        .arg(versao);
}
