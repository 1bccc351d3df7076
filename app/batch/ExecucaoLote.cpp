/*
 * Carries out one batch conversion from start to exit code. It refuses unsafe output paths and
 * targets, reads the operator's reference map, and settles any earlier unfinished run. It then
 * opens the target, checks the map's codes against it and runs the controller under
 * TConversaoProtegida, which copies the target and restores it on failure. Finally it reads back
 * the results and prints the table, with an optional JSON summary. Each refusal happens before
 * anything later in that order is touched. Exit codes: 0 success, 1 failed run, 2 refused or
 * stopped before converting, 3 the target could not be restored, 130 interrupted.
 */
#include "app/batch/ExecucaoLote.h"
#include "app/salvaguarda/ConversaoProtegida.h"
#include "app/salvaguarda/EstruturaConversao.h"
#include "app/salvaguarda/PendenciaDestino.h"
#include "app/salvaguarda/SaidaProtegida.h"
#include "app/salvaguarda/VerificacaoDestino.h"
#include "app/salvaguarda/PosseDestino.h"
#include "app/ListaParametros.h"
#include "app/UClassesConversaoController.h"
#include "app/batch/ProgressoTerminal.h"
#include "app/batch/RegistroComandos.h"
#include "app/verificacao/MapaReferencias.h"
#include "db/ReferenceMap.h"
#include "platform/InstalacaoPlataforma.h"
#include "common/AppError.h"
#include "common/Version.h"
#include "common/VisibleText.h"
#include "conversion/ColunasComando.h"
#include "entities/GruposConversao.h"
#include "db/SourceConnection.h"
#include "db/SourceQuery.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include "platform/QtEventPump.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <optional>
#include <sys/resource.h>

namespace {
// A run that did not commit: 3 when its copy could not be put back, 130 when the operator
// interrupted it, 1 otherwise.
int codigoDeFalha(const TConversaoProtegida& p)
{
    // A failed restore takes precedence, so an interrupted run whose restore also failed exits
    // with 3, not 130.
    if (p.restauracaoFalhou())
        return 3;
    return p.desfecho() == TConversaoProtegida::Desfecho::Interrompida ? 130 : 1;
}

double memoriaMaxima()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    // ru_maxrss is read as kilobytes and divided by 1024 to give MB; for example, 524288 gives
    // 512.0.
    return uso.ru_maxrss / 1024.0;
}
}  // namespace

int ExecucaoLote::executar(std::FILE* out, bool terminal)
{
    ProgressoTerminal progresso(out, terminal);
    // With --eventos-qt the window's own event processing runs once per row as well.
    struct EventosQt : QtEventPump {
        EventPump* proximo;
        explicit EventosQt(EventPump* p) : proximo(p) {}
        void processEvents() override { QtEventPump::processEvents(); proximo->processEvents(); }
    } eventosQt(&progresso);
    ColunasComando::setLiterais(m_opcoes.comandosLiterais);
    InstalacaoPlataforma plataforma(&progresso,
                                    m_opcoes.eventosQt ? static_cast<EventPump*>(&eventosQt) : &progresso);
    // A summary named like the target, its marker or a copy would be written over what the
    // net guards: nothing runs.
    const QString recusada = SaidaProtegida::recusa(QStringLiteral("--resumo-json"), m_opcoes.resumoJson,
                                                    m_opcoes.destino, m_opcoes.pastaCopia);
    // A refused summary path stops the run before anything is opened, and no JSON file is written.
    if (!recusada.isEmpty()) {
        progresso.error(recusada);
        return 2;
    }
    QElapsedTimer relogio;
    relogio.start();
    // Stays 2 only when executaConversao throws; otherwise its return value replaces it.
    int saida = 2;
    try {
        saida = executaConversao(out, progresso);
    } catch (const std::exception& e) {
        // Whatever stopped the runner, the summary must not keep the run before this one.
        if (!m_opcoes.resumoJson.isEmpty())
            gravaResumoJson(m_opcoes.resumoJson, relogio.elapsed() / 1000.0, 2, QString::fromUtf8(e.what()), progresso);
        throw;
    }
    if (!m_opcoes.resumoJson.isEmpty())
        gravaResumoJson(m_opcoes.resumoJson, relogio.elapsed() / 1000.0, saida,
                        saida == 0 ? QString() : progresso.ultimoErro(), progresso);
    return saida;
}

int ExecucaoLote::executaConversao(std::FILE* out, ProgressoTerminal& progresso)
{
    // Declared before destino, so the recorder outlives the target that holds a pointer to it.
    std::optional<RegistroComandos> registro;
    if (!m_opcoes.registroComandos.isEmpty())
        registro.emplace(m_opcoes.registroComandos);

    // What would stop the run before it touches anything, said plainly before the engine or the
    // marker is met (a FIFO would keep the engine's open waiting for ever).
    if (const QStringList recusas = VerificacaoDestino::recusas(m_opcoes.destino, m_opcoes.pastaCopia, m_opcoes.semCopia);
        !recusas.isEmpty()) {
        QStringList frases;
        for (const QString& r : recusas)
            frases << QStringLiteral("O destino não pode ser convertido: ") + r + QLatin1Char('.');
        // All refusals are reported together, one sentence each, joined by a carriage return.
        progresso.error(frases.join(QChar(13)));
        return 2;
    }
    // The operator's map is read whole before anything is touched: a line the program cannot
    // take stops the run here, naming it.
    std::shared_ptr<MapaReferencias> mapa;
    if (!m_opcoes.restaura) {  // putting a copy back converts nothing: no map is read
        try {
            mapa = m_opcoes.mapa;
            // A map already given in the options is used as it is, and its own refusal text
            // becomes an AppError. Otherwise a map is read from --mapa-referencias when that path
            // is set.
            if (!mapa && !m_opcoes.mapaReferencias.isEmpty())
                mapa = std::make_shared<MapaReferencias>(MapaReferencias::le(m_opcoes.mapaReferencias));
            else if (mapa && !mapa->recusa().isEmpty())
                throw AppError(mapa->recusa());
        } catch (const AppError& e) {
            progresso.error(e.message());
            return 2;
        }
    }
    // Any pending state of the target is settled before the target is opened. A returned value is
    // the exit code; nullopt means the run can go on.
    if (const std::optional<int> saida = resolvePendente(progresso))
        return *saida;

    ReferenceMap consultas;  // outlives the attachment that points to it
    TargetDatabase destino;
    if (registro)
        destino.setRecorder(&*registro);
    // The transaction is bound to destino before it is opened, because PosseDestino::conecta uses
    // both.
    TargetTransaction transacao(&destino);
    if (!abreDestino(destino, transacao, progresso))
        return 2;
    // Every code the map names must be a row of this target, before the run writes anything.
    if (mapa) {
        QStringList recusas;
        try {
            // An AppError raised while checking is turned into one more refusal line, so both
            // cases stop the run the same way.
            recusas = mapa->confere(destino);
        } catch (const AppError& e) {
            recusas.append(QStringLiteral("Mapa de referências: não foi possível conferir os códigos no destino: ") + e.message());
        }
        if (!recusas.isEmpty()) {
            progresso.error(recusas.join(QChar(13)));
            return 2;
        }
        // destino keeps only a pointer, which is why consultas is declared above destino.
        consultas = mapa->paraConsultas();
        destino.setReferenceMap(&consultas);
    }
    SourceConnection origem(m_opcoes.origem);

    // parametros() also calls m_resumo.inicia, which must happen before acompanha can match the
    // groups' keys.
    ListaParametros params = parametros();
    // true marks these fillers as reading the real source tables.
    TClassesConversaoController controller(&TClassesConversaoController::preenchedorReal, true);
    m_resumo.acompanha(
        controller, [&](const QString& chave) { progresso.iniciaGrupo(GruposConversao::busca(chave)->nome); },
        [&] { progresso.terminaGrupo(); });
    // What the lookups insert during this run, whatever the tables held before.
    destino.zeraInsercoes();
    TConversaoProtegida::Opcoes protecao;
    protecao.pastaCopia = m_opcoes.pastaCopia;
    protecao.semCopia = m_opcoes.semCopia;
    protecao.mantemParcial = m_opcoes.mantemParcial;
    protecao.mantemCopias = m_opcoes.mantemCopias;
    // The protection's informational texts go to the same terminal output as the progress.
    protecao.informa = [&](const QString& t) { progresso.information(t); };
    if (m_opcoes.semCopia)
        progresso.warning(QStringLiteral("Conversão sem cópia do destino: se ela falhar, o que o destino continha "
                                         "nas tabelas dos grupos escolhidos se perde."));
    TConversaoProtegida protegida(controller, protecao);
    bool ok = false;
    QElapsedTimer relogio;
    relogio.start();
    try {
        // progresso serves both as the gauge and as the progress label.
        ok = protegida.FEfetuaConversao(params, origem, destino, transacao, progresso, progresso);
    } catch (const AppError& e) {
        progresso.error(e.message());
        m_copia = protegida.copia();
        m_restaurado = protegida.restaurado();
        return codigoDeFalha(protegida);
    }
    m_copia = protegida.copia();
    m_restaurado = protegida.restaurado();
    // What the target now holds and the source rows, table by table, and the references created.
    m_resumo.leDeVolta(destino, origem, ok, protegida.desfecho() == TConversaoProtegida::Desfecho::Interrompida);
    return relata(out, relogio.elapsed() / 1000.0, ok, protegida);
}

std::optional<int> ExecucaoLote::resolvePendente(ProgressoTerminal& progresso)
{
    // A run of this file that did not end: nothing goes on without the operator's word, and a
    // run that still lives is left alone whatever the word.
    PendenciaDestino pendencia(m_opcoes.destino);
    using Estado = PendenciaDestino::Estado;
    const Estado estado = pendencia.estado();
    // A run that is still alive, or a damaged marker, stops the runner whatever the options say.
    if (estado == Estado::EmAndamento) {
        progresso.error(pendencia.texto());
        return 2;
    }
    if (estado == Estado::MarcaDanificada) {
        progresso.error(pendencia.texto() + QChar(13) + pendencia.conselho());
        return 2;
    }
    // --restaura only puts a copy back and never goes on to convert; it ends with 0, 2 or 3.
    if (m_opcoes.restaura) {
        if (estado == Estado::Nenhuma) {
            progresso.error(PendenciaDestino::textoSemPendencia(m_opcoes.destino));
            return 2;
        }
        QString copia;
        try {
            // An empty path means the interrupted run had not yet changed the target, so nothing
            // was copied back.
            copia = pendencia.restaura(m_opcoes.aceitaCopiaInspecionada);
        } catch (const AppError& e) {
            // The copy's own text names it; where it lies is said only when it is there.
            const QString& c = pendencia.marca()->copia;
            progresso.error(QStringLiteral("O destino NÃO foi restaurado: ") + e.message() +
                            (QFileInfo::exists(c) && !e.message().contains(c)
                                 ? QStringLiteral(" A cópia de antes da conversão está em %1.").arg(c)
                                 : QString()));
            return 3;
        }
        // Whatever restaura set aside is reported as a warning before the outcome line.
        if (const QString aLado = pendencia.textoPostoDeLado(); !aLado.isEmpty())
            progresso.warning(aLado);
        if (copia.isEmpty())
            progresso.information(QStringLiteral("A conversão interrompida não tinha chegado a alterar o destino; "
                                                 "nada foi restaurado."));
        else
            progresso.information(QStringLiteral("O destino foi restaurado a partir de %1 (conferida: tamanho, "
                                                 "SHA-256 de todos os bytes%2 e páginas) e contém o que continha antes "
                                                 "da conversão interrompida.")
                                      .arg(copia, m_opcoes.aceitaCopiaInspecionada
                                                      ? QStringLiteral(" menos os contadores do cabeçalho")
                                                      : QString()));
        return 0;
    }
    switch (estado) {
    case Estado::Nenhuma:
        return std::nullopt;
    // The pending marker is dropped and the run goes on; a failure to drop it stops with 2.
    case Estado::CopiaInterrompida:
        // Killed while copying: the file was never written, the half copy is worth nothing.
        try {
            pendencia.esquece();
        } catch (const AppError& e) {
            progresso.error(e.message());
            return 2;
        }
        progresso.information(pendencia.texto() + QStringLiteral(" A cópia incompleta foi descartada."));
        return std::nullopt;
    // A damaged target never continues, not even with --mantem-atual, which is refused here by
    // name.
    case Estado::Danificado:
        progresso.error(pendencia.texto() + QChar(13) +
                        (m_opcoes.mantemAtual ? QStringLiteral("--mantem-atual é recusado: o arquivo como está não é um "
                                                               "banco de dados íntegro. Use --restaura.")
                                              : pendencia.conselho()));
        return 2;
    // Only Interrompida reaches past the switch; the other two were already returned above and are
    // listed so that every state is named.
    case Estado::Interrompida:
    case Estado::EmAndamento:
    case Estado::MarcaDanificada:
        break;
    }
    // Without --mantem-atual, an interrupted earlier run blocks this one, and the runner shows the
    // advice text.
    if (!m_opcoes.mantemAtual) {
        progresso.error(pendencia.texto() + QChar(13) + pendencia.conselho());
        return 2;
    }
    // Only the marker is forgotten; the earlier copy stays where it is, and the message names its
    // path.
    try {
        pendencia.esquece();
    } catch (const AppError& e) {
        progresso.error(e.message());
        return 2;
    }
    progresso.information(QStringLiteral("O destino segue como está; a cópia de antes da conversão interrompida "
                                         "continua em %1.").arg(pendencia.marca()->copia));
    return std::nullopt;
}

bool ExecucaoLote::abreDestino(TargetDatabase& destino, TargetTransaction& transacao, ProgressoTerminal& progresso)
{
    destino.setDatabaseName(m_opcoes.destino);
    destino.setUserName(m_opcoes.usuarioDestino);
    destino.setPassword(m_opcoes.senhaDestino);
    // The same sentences as the window's: the side, what is wrong, what to do.
    try {
        PosseDestino::conecta(destino, transacao);
    } catch (const AppError& e) {
        progresso.error(e.message());
        return false;
    }
    return true;
}

// Starts from the default parameter lines and ticks "S" for each group named in the options.
// Unknown names are ignored, because only the controller's groups are tested.
ListaParametros ExecucaoLote::parametros()
{
    ListaParametros params;
    for (const QString& linha : GruposConversao::linhasParametros())
        params.add(linha);
    for (const auto& g : TClassesConversaoController::grupos())
        if (m_opcoes.grupos.contains(g.chave))
            params.setValue(g.chave, QStringLiteral("S"));
    m_resumo.inicia(params);
    return params;
}

int ExecucaoLote::relata(std::FILE* out, double segundos, bool ok, const TConversaoProtegida& protegida)
{
    imprimeResumo(out, m_resumo.grupos(), m_resumo.referencias());
    // This line appears only when the protection put the copy back.
    if (protegida.restaurado())
        std::fprintf(out, "%s\n", ResumoConversao::textoRestaurado().toUtf8().constData());
    std::fprintf(out, "tempo da conversão: %.2f s\n", segundos);
    // Copy time is printed only when a copy was made.
    if (!m_copia.isEmpty())
        std::fprintf(out, "tempo da cópia do destino: %.2f s\n", protegida.segundosCopia());
    std::fprintf(out, "memória máxima: %.1f MB\n", memoriaMaxima());
    // Support asks which version converted a store.
    std::fprintf(out, "versão do conversor: %s\n", kProjectVersion);
    // A successful run returns 0; otherwise the code comes from the protection's outcome.
    return ok ? 0 : codigoDeFalha(protegida);
}

// Counts that were never read (-1) become null, as does the map block when no map was attached.
// Carriage returns in the failure text become newlines. A failed write is only a warning and does
// not change the exit code.
void ExecucaoLote::gravaResumoJson(const QString& arquivo, double segundos, int saida, const QString& falha,
                                   MessageBoxes& mensagens) const
{
    const double memoria = memoriaMaxima();
    const bool restaurado = m_restaurado;
    QJsonArray grupos;
    for (const ResumoGrupo& r : m_resumo.grupos()) {
        QJsonObject destino;
        for (const auto& [t, n] : r.linhasDestino)
            destino.insert(t, n < 0 ? QJsonValue() : QJsonValue(n));
        grupos.append(QJsonObject{
            {QStringLiteral("grupo"), r.chave},
            {QStringLiteral("tabelaOrigem"), r.tabelaOrigem},
            {QStringLiteral("linhasOrigem"), r.linhasOrigem < 0 ? QJsonValue() : QJsonValue(r.linhasOrigem)},
            {QStringLiteral("linhasDestino"), destino},
            {QStringLiteral("executado"), r.executado},
            {QStringLiteral("falhou"), r.falhou},
            {QStringLiteral("linhasConvertidas"), r.linhasConvertidas},
            // The failed row by its key, not only by its position.
            {QStringLiteral("controleFalha"), r.chaveFalha.isEmpty() ? QJsonValue() : QJsonValue(r.chaveFalha)},
            {QStringLiteral("interrompido"), r.interrompido},
            {QStringLiteral("codificacaoDupla"),
             QJsonObject{{QStringLiteral("corrigidos"), r.codificacaoDupla.repaired},
                         {QStringLiteral("soEmParte"), r.codificacaoDupla.partial},
                         {QStringLiteral("naoCorrigidos"), r.codificacaoDupla.unrepaired}}},
            {QStringLiteral("controlesRemovidos"), r.controlesRemovidos},
            {QStringLiteral("segundos"), r.segundos}});
    }
    const QJsonObject resumo{
        {QStringLiteral("destino"), m_opcoes.destino},
        {QStringLiteral("versao"), QString::fromLatin1(kProjectVersion)},
        {QStringLiteral("grupos"), grupos},
        {QStringLiteral("referenciasCriadas"),
         QJsonObject{{QStringLiteral("cidades"), m_resumo.referencias().cidades},
                     {QStringLiteral("fabricantes"), m_resumo.referencias().fabricantes},
                     {QStringLiteral("classificacoesFiscais"), m_resumo.referencias().classes}}},
        // Spellings the operator's map (--mapa-referencias) sent to existing rows; null without a map.
        {QStringLiteral("referenciasDoMapa"),
         m_resumo.referencias().comMapa
             ? QJsonValue(QJsonObject{{QStringLiteral("cidades"), m_resumo.referencias().cidadesDoMapa},
                                      {QStringLiteral("fabricantes"), m_resumo.referencias().fabricantesDoMapa},
                                      {QStringLiteral("classificacoesFiscais"), m_resumo.referencias().classesDoMapa}})
             : QJsonValue()},
        {QStringLiteral("segundos"), segundos},
        {QStringLiteral("memoriaMaximaMB"), memoria},
        {QStringLiteral("codigoSaida"), saida},
        {QStringLiteral("mensagemFalha"), falha.isEmpty() ? QJsonValue() : QJsonValue(VisibleText::escape(falha).replace(QChar(13), QLatin1Char('\n')))},
        {QStringLiteral("copia"), m_copia.isEmpty() ? QJsonValue() : QJsonValue(m_copia)},
        {QStringLiteral("restaurado"), restaurado}};
    // SaidaProtegida::grava receives the target path as well, so the summary is written only by
    // that routine's own rules.
    const QString falhou = SaidaProtegida::grava(arquivo, QJsonDocument(resumo).toJson(QJsonDocument::Indented),
                                                 m_opcoes.destino);
    if (!falhou.isEmpty())
        mensagens.warning(QStringLiteral("Não foi possível gravar o resumo em %1: %2").arg(arquivo, falhou));
}

void ExecucaoLote::imprimeResumo(std::FILE* out, const std::vector<ResumoGrupo>& resumo,
                                 const Referencias& criadas)
{
    std::fprintf(out, "\n");
    for (const QString& linha : ResumoConversao::linhas(resumo, criadas))
        std::fprintf(out, "%s\n", linha.toUtf8().constData());
    // Flushed so the table appears before anything the caller writes to stderr next.
    std::fflush(out);
}
