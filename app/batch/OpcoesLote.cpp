/*
 * Turns the batch runner's command line into an OpcoesLote and supplies its help text. `ler` reads
 * the two password environment variables first and then registers every option with a
 * QCommandLineParser. It copies each option that was set over the defaults and expands and checks
 * the group list. Last it rejects option combinations that contradict each other. Any malformed or
 * contradictory input is raised as an AppError whose text names the option as typed. `verificacao`
 * then hands the check only the part of these options it shares.
 */
#include "app/batch/OpcoesLote.h"
#include "app/UClassesConversaoController.h"
#include "common/AppError.h"
#include <QCommandLineParser>
#include <QFileInfo>
#include <algorithm>

// Returns the whole help text as one string; options such as registro-comandos, eventos-qt and
// comandos-literais are accepted by `ler` but not listed here.
QString OpcoesLote::uso()
{
    return QStringLiteral(
        "uso: FarmaciaOstrevoLote --destino ARQUIVO.FB [opções]\n"
        "Não pede confirmação (é feito para scripts): esvazia e regrava as tabelas dos grupos logo ao começar.\n"
        "Guia do operador: /usr/share/doc/conversor-farmacia-ostrevo/guia-do-operador.html\n"
        "  -h, --help               mostra esta ajuda e sai\n"
        "  --version                mostra a versão do conversor e sai\n"
        "  --destino ARQUIVO.FB     banco de destino (dialeto 1), aberto pelo caminho local\n"
        "  --grupos LISTA           clientes,fornecedores,gruposprodutos,classificacaofiscal,produtos\n"
        "                           ou todos (padrão: todos); a ordem da conversão é sempre a mesma\n"
        "  --host NOME              servidor de origem (padrão: localhost)\n"
        "  --porta N                porta do servidor de origem\n"
        "  --socket CAMINHO         socket do servidor de origem (padrão: o do cliente, ou MYSQL_UNIX_PORT)\n"
        "  --usuario NOME           usuário de origem (padrão: root)\n"
        "  --senha SENHA            senha de origem (padrão: vazia; prefira OSTREVO_SENHA_ORIGEM)\n"
        "  --banco NOME             banco de origem (padrão: pelbrix)\n"
        "  --usuario-destino NOME   usuário do destino (padrão: SYSDBA)\n"
        "  --senha-destino SENHA    senha do destino (padrão da instalação; ou OSTREVO_SENHA_DESTINO)\n"
        "  --check                  verifica origem e destino sem gravar nada\n"
        "  --relatorio ARQUIVO      com --check: grava cada achado em CSV (UTF-8), uma linha por achado\n"
        "  --mapa-referencias ARQUIVO\n"
        "                           com --check: grava em CSV (UTF-8) cada cidade, fabricante e classificação\n"
        "                           fiscal que a conversão criaria, com a linha do destino proposta (decisão\n"
        "                           usar) ou nenhuma (criar); sem --check: lê esse arquivo e manda cada\n"
        "                           grafia de decisão usar à linha do código dado, sem criar nenhuma\n"
        "  --resumo-json ARQUIVO    grava o resumo da execução em JSON (para scripts), em toda saída\n"
        "  --pasta-copia PASTA      onde guardar a cópia do destino feita antes da conversão\n"
        "                           (padrão: a pasta do destino)\n"
        "  --sem-copia              converte sem cópia (uma falha perde o que o destino continha)\n"
        "  --mantem-parcial         numa falha, mantém o resultado parcial em vez de restaurar a cópia\n"
        "  --restaura               restaura a cópia de uma conversão interrompida deste destino e sai\n"
        "  --aceita-copia-inspecionada\n"
        "                           com --restaura: restaura também uma cópia aberta depois de feita\n"
        "                           (gfix), em que só os contadores do cabeçalho mudaram\n"
        "  --mantem-atual           esquece a conversão interrompida e segue com o destino como está\n"
        "                           (recusado quando o destino ficou danificado por uma restauração interrompida)\n"
        "  --mantem-copias          não remove as cópias antigas do destino (padrão: ficam a primeira\n"
        "                           e as duas mais recentes)\n"
        "  --sem-reparo             lê os textos com codificação dupla como vêm, sem corrigi-los\n"
        "                           (a verificação os aponta como erro)\n"
        "  --remove-controles       remove dos textos da origem os caracteres de controle (menos\n"
        "                           tabulação e quebras de linha), contando-os no resumo; sem ela, um\n"
        "                           texto que os tenha faz a conversão parar\n"
        // One line per exit status, file and variable: the manual page and the README are checked
        // against these lists.
        "Saída:\n"
        "  0    conversão gravada, verificação sem problemas, ou restauração feita\n"
        "  1    a conversão falhou (o destino foi restaurado, salvo --sem-copia ou --mantem-parcial),\n"
        "       ou a verificação achou problemas\n"
        "  2    linha de comando errada, destino que não abre, conversão interrompida pendente, marca\n"
        "       danificada, arquivo de saída que nomeia o destino, a sua marca ou uma cópia, ou que\n"
        "       não é uma saída (pasta, socket, dispositivo, banco de dados, arquivo da salvaguarda),\n"
        "       ou conversão deste destino em andamento em outro processo\n"
        "  3    a conversão falhou e o destino NÃO pôde ser restaurado (a cópia e a marca ficam), ou\n"
        "       --restaura não pôde pôr a cópia de volta\n"
        "  130  conversão interrompida (Ctrl-C, SIGTERM, SIGHUP ou SIGQUIT; o destino foi restaurado),\n"
        "       ou verificação interrompida\n"
        "Arquivos:\n"
        "  ARQUIVO.FB.copia-AAAAMMDD-HHMMSS\n"
        "       cópia do destino feita antes da conversão, ao lado dele (ou em --pasta-copia); depois\n"
        "       de uma conversão gravada ficam a primeira e as duas mais recentes (todas com\n"
        "       --mantem-copias)\n"
        "  ARQUIVO.FB.copia-AAAAMMDD-HHMMSS.registro\n"
        "       registro de cada cópia: de que arquivo é, a sua ordem entre as cópias dele, tamanho e\n"
        "       SHA-256 de todos os bytes; só a cópia que o registro confirma é restaurada, contada ou\n"
        "       removida\n"
        "  ARQUIVO.FB.posto-de-lado-AAAAMMDD-HHMMSS\n"
        "       o arquivo que --restaura achou no lugar do destino e que não era o que a conversão\n"
        "       interrompida deixou, guardado intacto antes de a cópia ser posta de volta\n"
        "  ARQUIVO.FB.conversao\n"
        "       marca ao lado do destino enquanto a conversão dura (fase, cópia, processo); se ficou,\n"
        "       a conversão não terminou\n"
        "Ambiente:\n"
        "  OSTREVO_SENHA_ORIGEM     senha de origem, em vez de --senha (fica fora da lista de processos)\n"
        "  OSTREVO_SENHA_DESTINO    senha do destino, em vez de --senha-destino\n"
        "  MYSQL_UNIX_PORT          socket do servidor de origem quando não há --socket\n");
}

namespace {
// The parser's own texts are English and may quote a value; the operator reads ours, which name
// the option as typed and never its value (a mistyped password option would print the password).
QString erroDeUso(const QCommandLineParser& p, const QStringList& argumentos, const QStringList& semValor)
{
    // Walks the arguments in order and reports only the first one that explains the failure, so a
    // later bad option is not mentioned.
    const QStringList desconhecidas = p.unknownOptionNames();
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // Values such as the file after --destino do not start with a dash and are skipped.
        if (!a.startsWith(QLatin1Char('-')))
            continue;
        // Keeps only the part before '=' and strips every leading dash, because single-dash words
        // are parsed as long options: '-senha=x' and '--senha=x' both give 'senha', and the
        // printed name stays '-senha' or '--senha' without the value.
        const QString nome = a.section(QLatin1Char('='), 0, 0);
        QString simples = nome;
        while (simples.startsWith(QLatin1Char('-')))
            simples.remove(0, 1);
        const bool comIgual = a.contains(QLatin1Char('='));
        // A no-value switch given a value counts as unknown: '--check=1' yields 'Opção
        // desconhecida: --check'.
        if (desconhecidas.contains(simples) || (comIgual && semValor.contains(simples)))
            return QStringLiteral("Opção desconhecida: ") + nome;
        // A value option with no '=' that is the last argument has nothing to read: ['--destino',
        // 'x.fb', '--senha'] yields 'Falta o valor de --senha'.
        if (!comIgual && !semValor.contains(simples) && i + 1 >= argumentos.size())
            return QStringLiteral("Falta o valor de ") + a;
    }
    // Reached only when no argument matched the two cases above; the parser's own text is then
    // shown.
    return QStringLiteral("Linha de comando inválida: ") + p.errorText();
}
}  // namespace

// Later settings win: environment passwords are stored first, and a --senha or --senha-destino on
// the command line overwrites them.
OpcoesLote OpcoesLote::ler(const QStringList& argumentos)
{
    OpcoesLote o;
    // qgetenv gives a null array only when the variable is unset, so a variable set to an empty
    // string still sets an empty password.
    const QByteArray senhaOrigem = qgetenv("OSTREVO_SENHA_ORIGEM");
    if (!senhaOrigem.isNull())
        o.origem.password = QString::fromUtf8(senhaOrigem);
    const QByteArray senhaDestino = qgetenv("OSTREVO_SENHA_DESTINO");
    if (!senhaDestino.isNull())
        o.senhaDestino = QString::fromUtf8(senhaDestino);
    // Options that take a value; each is registered with a value name so the parser demands one.
    const QStringList comValor = {
        QStringLiteral("destino"), QStringLiteral("grupos"), QStringLiteral("host"), QStringLiteral("porta"),
        QStringLiteral("socket"), QStringLiteral("usuario"), QStringLiteral("senha"), QStringLiteral("banco"),
        QStringLiteral("usuario-destino"), QStringLiteral("senha-destino"), QStringLiteral("pasta-copia"),
        QStringLiteral("resumo-json"), QStringLiteral("relatorio"), QStringLiteral("registro-comandos"),
        QStringLiteral("mapa-referencias")};
    // Switches; 'h' is registered as its own word so '-h' works alongside '--help'. `erroDeUso`
    // also uses this list to tell switches from value options.
    const QStringList semValor = {QStringLiteral("check"),        QStringLiteral("sem-copia"),
                                  QStringLiteral("mantem-parcial"), QStringLiteral("restaura"),
                                  QStringLiteral("mantem-atual"), QStringLiteral("eventos-qt"), QStringLiteral("comandos-literais"),
                                  QStringLiteral("sem-reparo"),            QStringLiteral("mantem-copias"),
                                  QStringLiteral("remove-controles"), QStringLiteral("aceita-copia-inspecionada"),
                                  QStringLiteral("help"),         QStringLiteral("h"), QStringLiteral("version")};
    QCommandLineParser p;
    // Lets '-destino x' stand for '--destino x'; a single dash never bundles letters here.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QString& nome : comValor)
        p.addOption(QCommandLineOption(nome, QString(), QStringLiteral("valor")));
    for (const QString& nome : semValor)
        p.addOption(QCommandLineOption(nome));
    // The parser treats the first element as the program name, so a placeholder is put in front of
    // the real arguments.
    if (!p.parse(QStringList{QStringLiteral("FarmaciaOstrevoLote")} + argumentos))
        throw AppError(erroDeUso(p, argumentos, semValor));
    // The runner takes no bare arguments; a stray word such as a file name without --destino is
    // refused as an unknown option.
    if (!p.positionalArguments().isEmpty())
        throw AppError(QStringLiteral("Opção desconhecida: ") + p.positionalArguments().first());
    // Copies an option only when it was given, so fields keep their defaults or environment values
    // otherwise.
    auto texto = [&p](const char* opcao, QString& campo) {
        if (p.isSet(QLatin1String(opcao)))
            campo = p.value(QLatin1String(opcao));
    };
    auto chave = [&p](const char* opcao) { return p.isSet(QLatin1String(opcao)); };

    // Without --grupos every group is converted.
    QStringList grupos = {QStringLiteral("todos")};
    if (p.isSet(QStringLiteral("grupos"))) {
        // Empty pieces are dropped, but a piece of blanks survives the split. '--grupos ,' gives
        // an empty list and '--grupos " , "' gives two blank pieces; all_of is true in both cases,
        // so both are refused here.
        grupos = p.value(QStringLiteral("grupos")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // An empty list would convert nothing and still report success.
        if (std::all_of(grupos.begin(), grupos.end(), [](const QString& g) { return g.trimmed().isEmpty(); }))
            throw AppError(QStringLiteral("Nenhum grupo em --grupos: informe um ou mais de clientes, fornecedores, "
                                          "gruposprodutos, classificacaofiscal, produtos, ou todos."));
    }
    // Checked before any other option so that a bad port stops the run with its own message.
    if (p.isSet(QStringLiteral("porta"))) {
        bool ok = false;
        o.origem.port = p.value(QStringLiteral("porta")).toUInt(&ok);
        // toUInt fails on text and on negative numbers; '0' and '70000' parse but fall outside 1
        // to 65535.
        if (!ok || o.origem.port < 1 || o.origem.port > 65535)
            throw AppError(QStringLiteral("Porta inválida: use um número de 1 a 65535."));
    }
    texto("destino", o.destino);
    texto("host", o.origem.host);
    texto("socket", o.origem.socket);
    texto("usuario", o.origem.user);
    texto("senha", o.origem.password);
    texto("banco", o.origem.database);
    texto("usuario-destino", o.usuarioDestino);
    texto("senha-destino", o.senhaDestino);
    texto("pasta-copia", o.pastaCopia);
    texto("resumo-json", o.resumoJson);
    texto("relatorio", o.relatorio);
    texto("registro-comandos", o.registroComandos);
    texto("mapa-referencias", o.mapaReferencias);
    o.verificar = chave("check");
    o.semCopia = chave("sem-copia");
    o.mantemParcial = chave("mantem-parcial");
    o.restaura = chave("restaura");
    o.mantemAtual = chave("mantem-atual");
    o.aceitaCopiaInspecionada = chave("aceita-copia-inspecionada");
    o.mantemCopias = chave("mantem-copias");
    o.eventosQt = chave("eventos-qt");
    o.comandosLiterais = chave("comandos-literais");
    // Repair of double-encoded text is on by default; --sem-reparo is the only way to turn it off.
    o.origem.repairDoubleEncoding = !chave("sem-reparo");
    o.origem.removeControls = chave("remove-controles");
    o.ajuda = chave("help") || chave("h");
    o.versao = chave("version");
    // Each piece is trimmed and upper-cased and then matched against the controller's group keys,
    // so 'Clientes ' and 'CLIENTES' name the same group. A repeated group is added once.
    for (const QString& g : grupos) {
        const QString chave = g.trimmed().toUpper();
        if (chave == QLatin1String("TODOS")) {
            for (const auto& grupo : TClassesConversaoController::grupos())
                if (!o.grupos.contains(grupo.chave))
                    o.grupos.append(grupo.chave);
            continue;
        }
        bool conhecido = false;
        // A group counts as known when any of the controller's keys equals it.
        for (const auto& grupo : TClassesConversaoController::grupos())
            conhecido = conhecido || grupo.chave == chave;
        if (!conhecido)
            throw AppError(QStringLiteral("Grupo desconhecido: ") + g);
        if (!o.grupos.contains(chave))
            o.grupos.append(chave);
    }
    // --help and --version need no target, so their runs can skip it; every other run must name
    // one.
    if (!o.ajuda && !o.versao && o.destino.isEmpty())
        throw AppError(QStringLiteral("Informe o banco de destino com --destino."));
    // The report and the JSON summary belong to different modes: the report is the check's output
    // and the summary is a conversion's.
    if (!o.relatorio.isEmpty() && !o.verificar)
        throw AppError(QStringLiteral("--relatorio vale só com --check: o relatório é o da verificação."));
    if (!o.resumoJson.isEmpty() && o.verificar)
        throw AppError(QStringLiteral("--resumo-json não vale com --check: a verificação não converte; o seu relatório "
                                      "é o de --relatorio."));
    // Compares absolute paths, so 'a.csv' and './a.csv' are caught as the same file; the test
    // applies only when both options are given.
    if (!o.mapaReferencias.isEmpty() && !o.relatorio.isEmpty() &&
        QFileInfo(o.mapaReferencias).absoluteFilePath() == QFileInfo(o.relatorio).absoluteFilePath())
        throw AppError(QStringLiteral("--mapa-referencias e --relatorio nomeiam o mesmo arquivo: um gravaria por cima do outro."));
    // Each of these rules refuses a combination whose options would contradict or ignore each
    // other, rather than silently letting one option win.
    if (o.aceitaCopiaInspecionada && !o.restaura)
        throw AppError(QStringLiteral("--aceita-copia-inspecionada vale só com --restaura."));
    if (o.restaura && o.mantemAtual)
        throw AppError(QStringLiteral("Use --restaura ou --mantem-atual, não os dois."));
    if (o.semCopia && o.mantemParcial)
        throw AppError(QStringLiteral("--mantem-parcial não tem efeito com --sem-copia: sem cópia não há o que restaurar."));
    return o;
}

// Returns a copy of the OpcoesVerificacao part only; the batch-only fields such as restaura or
// resumoJson are dropped.
OpcoesVerificacao OpcoesLote::verificacao() const { return *this; }
