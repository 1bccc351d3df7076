/*
 * Runs the pre-flight check in order. It refuses report or map names that clash with the target,
 * then opens the CSV report. It scans the source, then examines the target on a copy. When both
 * structures are complete, it rehearses the conversion on that copy. After each stage an
 * interruption request ends the run with kInterrompida and no report. All findings flow through
 * one ColetaAchados, which feeds the terminal grouping, the report and the kept vector. The exit
 * code comes from the report and map writes and from whether any finding is an error.
 */
#include "app/verificacao/VerificacaoPrevia.h"
#include "app/salvaguarda/SaidaProtegida.h"
#include "app/verificacao/ColetaAchados.h"
#include "app/verificacao/ExameDestino.h"
#include "app/verificacao/MapaReferencias.h"
#include "app/verificacao/RelatorioCsv.h"
#include "app/verificacao/VarreduraOrigem.h"
#include "common/AppError.h"
#include "common/VisibleText.h"
#include "db/SourceConnection.h"
#include "platform/Interrupcao.h"
#include <optional>

int VerificacaoPrevia::executar(std::FILE* out)
{
    // Cleared first so that calling executar again starts from nothing.
    m_achados.clear();
    m_referencias.clear();
    // A report or map named like the target, its marker or a copy: refused before anything is read.
    for (const auto& [opcao, arquivo] : {std::pair<QString, QString>{QStringLiteral("--relatorio"), m_opcoes.relatorio},
                                         {QStringLiteral("--mapa-referencias"), m_opcoes.mapaReferencias}})
        if (const QString recusa = SaidaProtegida::recusa(opcao, arquivo, m_opcoes.destino, m_opcoes.pastaCopia);
            !recusa.isEmpty()) {
            if (out)
                std::fprintf(out, "%s\n", recusa.toUtf8().constData());
            return 2;
        }
    std::optional<RelatorioCsv> relatorio;
    // The header is written now, so findings stream into the file as they are found.
    if (!m_opcoes.relatorio.isEmpty())
        relatorio.emplace(m_opcoes.relatorio, m_opcoes.destino);
    // A null pointer tells ColetaAchados to skip that destination.
    ColetaAchados achados(relatorio ? &*relatorio : nullptr, m_guardaTodos ? &m_achados : nullptr);
    // Ctrl-C and the other stop signals end the check where they are seen: what it found so far is
    // no verdict.
    const auto interrompida = [&] {
        informaProgresso(QString());
        relatorio.reset();  // no verdict, no report
        if (out)
            std::fprintf(out, "Verificação interrompida pelo usuário: nada foi concluído.\n");
        return kInterrompida;
    };

    informaProgresso(QStringLiteral("Verificando a origem..."));
    VarreduraOrigem varredura(m_opcoes.grupos, achados);
    bool origemOk = true;
    {
        // Scoped so the source is disconnected before the target is touched, whether connect or
        // the scan failed or succeeded.
        SourceConnection origem(m_opcoes.origem);
        try {
            origem.connect();
            origemOk = varredura.verifica(origem);
        } catch (const AppError& e) {
            // A source that cannot be reached is an error finding, not an abort, so the target is
            // still examined.
            achados.acrescenta(true, QStringLiteral("origem"), QStringLiteral("inacessível: ") + e.message());
            origemOk = false;
        }
        origem.disconnect();
    }
    if (Interrupcao::pedida())
        return interrompida();

    informaProgresso(QStringLiteral("Verificando o destino..."));
    ExameDestino exame(m_opcoes, achados);
    // Receives the source's row counts, which are empty unless every source table was read.
    const bool destinoOk = exame.examina(varredura.linhas());
    if (Interrupcao::pedida())
        return interrompida();

    // The trial needs both structures complete; other findings do not keep it from running.
    bool ensaiou = false;
    if (origemOk && destinoOk) {
        try {
            informaProgresso(QStringLiteral("Ensaio da conversão numa cópia do destino..."));
            // Only reached when both structures are complete. An AppError here becomes an "ensaio"
            // error and leaves ensaiou false, which later blocks the map.
            EnsaioConversao ensaio(m_opcoes, achados, m_progresso);
            ensaio.guardaReferencias(&m_referencias);
            ensaio.roda(exame.copia());
            ensaiou = true;
        } catch (const AppError& e) {
            achados.acrescenta(true, QStringLiteral("ensaio"), e.message());
        }
    }
    if (Interrupcao::pedida())
        return interrompida();

    informaProgresso(QString());
    if (out)
        achados.grupos().imprime(out);
    if (relatorio) {
        bool gravou = false;
        // A failed report write ends the check with 1 before any map is attempted.
        const QString frase = relatorio->conclui(&gravou);
        relatorio.reset();
        if (out)
            std::fprintf(out, "%s\n", VisibleText::escape(frase, VisibleText::Kind::Value).toUtf8().constData());
        if (!gravou)
            return 1;
    }
    if (!m_opcoes.mapaReferencias.isEmpty()) {
        // Only the trial knows which rows a run would create: without it there is no map to give.
        if (!ensaiou) {
            if (out)
                std::fprintf(out, "Mapa de referências não gravado em %s: o ensaio da conversão não rodou (veja os "
                                  "erros acima).\n",
                             VisibleText::escape(m_opcoes.mapaReferencias, VisibleText::Kind::Value).toUtf8().constData());
            return 1;
        }
        bool gravou = false;
        // Built from the reference rows the trial stored through guardaReferencias.
        const QString frase = MapaReferencias::daVerificacao(m_referencias).grava(m_opcoes.mapaReferencias, m_opcoes.destino, &gravou);
        if (out)
            std::fprintf(out, "%s\n", VisibleText::escape(frase, VisibleText::Kind::Value).toUtf8().constData());
        if (!gravou)
            return 1;
    }
    // With both files written, the verdict is 1 when any finding was an error, and 0 otherwise.
    return achados.grupos().temErro() ? 1 : 0;
}

void VerificacaoPrevia::informaProgresso(const QString& texto) const
{
    // Step messages carry no gauge, hence 0 and 0; an empty text clears the step shown.
    if (m_progresso)
        m_progresso(texto, 0, 0);
}
