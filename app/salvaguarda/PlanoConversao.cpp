/*
 * Builds, before anything is written, the confirmation plan for a run: the target file, the chosen
 * groups in run order, each target table with its current row count, and where and under what name
 * the copy goes. le() attaches the file only long enough to count rows and puts the attachment
 * back as it was. textoLinhas() and texto() then turn the stored fields into Brazilian Portuguese
 * lines for the operator.
 */
#include "app/salvaguarda/PlanoConversao.h"
#include "app/salvaguarda/IdentidadeDestino.h"
#include "app/salvaguarda/PosseDestino.h"
#include "common/AppError.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "entities/GruposConversao.h"
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {
const QLocale& ptBR()
{
    // Built once on first use and shared by every call, so number and size formatting always use
    // the Brazilian grouping.
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}
}  // namespace

PlanoConversao PlanoConversao::le(TargetDatabase& banco, TargetTransaction& transacao, const QStringList& chaves,
                                  const QStringList& nomes, const QString& pastaCopia, bool semCopia)
{
    PlanoConversao p;
    p.destino = banco.databaseName();
    p.semCopia = semCopia;
    const IdentidadeDestino alvo(p.destino);
    // An empty folder means the copy goes in the target's own folder; a given one is made
    // absolute.
    p.pastaCopia = pastaCopia.isEmpty() ? alvo.pasta() : QDir(pastaCopia).absolutePath();
    p.modeloCopia = p.pastaCopia + QLatin1Char('/') + alvo.nome() + QStringLiteral(".copia-AAAAMMDD-HHMMSS");
    p.tamanhoArquivo = QFileInfo(alvo.caminho()).size();
    // Held only to count, and let go before the question: the operator may take a while.
    PosseDestino posse(banco, transacao, PosseDestino::Durante::Conectado);
    for (qsizetype i = 0; i < chaves.size(); ++i) {
        const GruposConversao::Grupo* g = GruposConversao::busca(chaves[i]);
        if (!g)
            continue;
        // Unknown keys are skipped, and a missing entry in `nomes` falls back to the group's own
        // name.
        const QString nome = i < nomes.size() ? nomes[i] : g->nome;
        p.grupos.append(nome);
        for (const QString& tabela : g->tabelasDestino) {
            Tabela t{nome, tabela, -1};
            try {
                const auto linhas = TargetQuery::allRows(banco, QStringLiteral("SELECT COUNT(*) FROM ") + tabela);
                // An empty result keeps -1, which textoLinhas shows as a missing table.
                if (!linhas.empty() && !linhas.front().isEmpty())
                    t.linhas = linhas.front().first().toLongLong();
            } catch (const AppError&) {
                // A table the file lacks: the run's structure check names it and writes nothing.
            }
            p.tabelas.push_back(t);
        }
    }
    // Called explicitly so that a failure to reattach reaches the caller; the destructor would
    // swallow it.
    posse.devolve();
    return p;
}

QString PlanoConversao::textoLinhas(qint64 linhas)
{
    if (linhas < 0)
        return QStringLiteral("? (tabela ausente)");
    if (linhas == 0)
        return QStringLiteral("nenhuma linha");
    if (linhas == 1)
        return QStringLiteral("1 linha");
    // For example, 1234 becomes "1.234 linhas".
    return ptBR().toString(linhas) + QStringLiteral(" linhas");
}

QString PlanoConversao::texto() const
{
    QStringList t;
    t.append(QStringLiteral("Arquivo: ") + destino);
    t.append(QStringLiteral("Grupos: ") + grupos.join(QStringLiteral(", ")));
    t.append(QStringLiteral("Tabelas que serão esvaziadas e regravadas:"));
    for (const Tabela& tabela : tabelas)
        t.append(QStringLiteral("  %1 (%2): %3").arg(tabela.nome, tabela.grupo, textoLinhas(tabela.linhas)));
    t.append(semCopia ? QStringLiteral("Nenhuma cópia do arquivo será feita: uma falha deixa o que já tiver sido gravado.")
                      : QStringLiteral("Antes de gravar, uma cópia do arquivo (%1) será feita em %2")
                            .arg(ptBR().formattedDataSize(tamanhoArquivo), modeloCopia));
    return t.join(QLatin1Char('\n'));
}
