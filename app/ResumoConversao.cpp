/*
 * Keeps a per-group account of one conversion run and turns it into the runner's text table.
 * inicia builds one Grupo per chosen key. acompanha wraps every filler the controller creates in a
 * timing wrapper that writes into the matching Grupo by reference. After the run, leDeVolta adds
 * the target and source row counts and the reference rows inserted, and linhas formats the result.
 * The wrappers look up m_grupos when the controller creates a filler during the run, so inicia
 * must come first and m_grupos must not change while a run lasts, or the wrappers' references
 * would dangle.
 */
#include "app/ResumoConversao.h"
#include "db/ReferenceMap.h"
#include "conversion/ErroNaLinha.h"
#include "platform/Interrupcao.h"
#include "app/salvaguarda/EstruturaConversao.h"
#include "app/ListaParametros.h"
#include "app/UClassesConversaoController.h"
#include "common/AppError.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include "db/TargetTransaction.h"
#include "platform/Gauge.h"
#include <QElapsedTimer>

namespace {
// Row count of a target table in a transaction of its own, so it sees exactly what is committed.
qint64 contaDestino(TargetDatabase& db, const QString& tabela)
{
    // Each count gets a fresh transaction, so a row count reflects only committed data and never
    // rows pending in the run's own transaction.
    TargetTransaction t(&db);
    qint64 n = -1;
    {
        // The inner scope destroys the query before the commit that ends its transaction.
        TargetQuery q(db, t);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabela);
        q.open();
        n = q.fieldInteger(QStringLiteral("N"));
    }
    t.commit();
    return n;
}

// Times one group's filler and notes where it failed.
class PreenchedorMedido : public Preenchedor {
public:
    // Holds a reference into ResumoConversao::m_grupos, so that Grupo must stay in place for as
    // long as this filler lives.
    PreenchedorMedido(std::unique_ptr<Preenchedor> real, ResumoConversao::Grupo& resumo,
                      std::function<void()> aoIniciar, std::function<void()> aoTerminar)
        : m_real(std::move(real)), m_resumo(resumo), m_aoIniciar(std::move(aoIniciar)),
          m_aoTerminar(std::move(aoTerminar)) {}
    void preenche(SourceConnection& o, TargetDatabase& d, Gauge& b, ProgressLabel& l) override
    {
        QElapsedTimer clock;
        clock.start();
        // Set before the filler runs, so a group that throws at once still counts as executed and
        // is not reported as "não executado".
        m_resumo.executado = true;
        if (m_aoIniciar)
            m_aoIniciar();
        // The double-encoded texts this group read, whether it ends well or not.
        // So are the control characters it removed.
        struct Fim {
            const std::function<void()>& f;
            DoubleEncodedCounts& contagem;
            const DoubleEncodedCounts& conexao;
            const DoubleEncodedCounts antes;
            qint64& removidos;
            const qint64& removidosConexao;
            const qint64 removidosAntes;
            ~Fim()
            {
                contagem = {conexao.repaired - antes.repaired, conexao.unrepaired - antes.unrepaired,
                            conexao.partial - antes.partial};
                removidos = removidosConexao - removidosAntes;
                // aoTerminar runs from the destructor during unwinding, after the catch blocks
                // below have already set falhou, linhasConvertidas and interrompido.
                if (f)
                    f();
            }
        } fim{m_aoTerminar, m_resumo.codificacaoDupla, o.doubleEncoded(), o.doubleEncoded(),
              m_resumo.controlesRemovidos, o.controlsRemoved(), o.controlsRemoved()};
        try {
            m_real->preenche(o, d, b, l);
        } catch (const std::exception& e) {
            m_resumo.segundos = clock.elapsed() / 1000.0;
            m_resumo.falhou = true;
            // The gauge has advanced once per row written; it stops on the failed row.
            m_resumo.linhasConvertidas = b.position();
            // Only an ErroNaLinha carries the failing row's CONTROLE key; other exceptions leave
            // chaveFalha empty.
            if (auto* naLinha = dynamic_cast<const ErroNaLinha*>(&e))
                m_resumo.chaveFalha = naLinha->chave();
            // A ConversaoInterrompida marks a stop the operator asked for; linhas words it as
            // "interrompido" instead of "FALHOU".
            m_resumo.interrompido = dynamic_cast<const ConversaoInterrompida*>(&e) != nullptr;
            throw;
        } catch (...) {
            m_resumo.segundos = clock.elapsed() / 1000.0;
            m_resumo.falhou = true;
            m_resumo.linhasConvertidas = b.position();
            throw;
        }
        // -1 means the group did not fail; linhas adds a state text only when falhou is set.
        m_resumo.linhasConvertidas = -1;
        m_resumo.segundos = clock.elapsed() / 1000.0;
    }

private:
    std::unique_ptr<Preenchedor> m_real;
    ResumoConversao::Grupo& m_resumo;
    std::function<void()> m_aoIniciar, m_aoTerminar;
};
}  // namespace

// Resets any earlier run and lists only the groups ticked "S", in the controller's fixed order, so
// the table order matches the run order.
void ResumoConversao::inicia(const ListaParametros& MParams)
{
    m_grupos.clear();
    m_referencias = {};
    for (const QString& chave : TClassesConversaoController::escolhidos(MParams)) {
        Grupo r;
        r.chave = chave;
        // The source table is fixed by the group key; its count is filled in later by leDeVolta.
        r.tabelaOrigem = EstruturaConversao::tabelaOrigem(chave);
        m_grupos.push_back(r);
    }
}

// The wrapper is installed on the controller's factory and runs each time a filler is created.
// aoIniciar is rebound with the group's key so the wrapper itself can call it with no argument.
void ResumoConversao::acompanha(TClassesConversaoController& controlador,
                                std::function<void(const QString& chave)> aoIniciar, std::function<void()> aoTerminar)
{
    controlador.envolvePreenchedores(
        [this, aoIniciar, aoTerminar](const QString& chave, std::unique_ptr<Preenchedor> real) -> std::unique_ptr<Preenchedor> {
            for (Grupo& r : m_grupos)
                if (r.chave == chave)
                    return std::make_unique<PreenchedorMedido>(
                        std::move(real), r, aoIniciar ? std::function<void()>([aoIniciar, chave] { aoIniciar(chave); })
                                                      : std::function<void()>(),
                        aoTerminar);
            // A key with no Grupo (one not chosen at inicia) gets its filler unwrapped: it is
            // neither timed nor summarised.
            return real;
        });
}

void ResumoConversao::leDeVolta(TargetDatabase& destino, SourceConnection& origem, bool ok, bool interrompida)
{
    // A server that went away or stopped answering would cost a connection timeout per table
    // for a summary line, and so would a locked table after a stop: their counts read "?".
    const bool contaOrigem = ok || (!interrompida && origem.usable());
    // Read back what the target now holds, table by table: one that cannot be read (a missing
    // table) does not hide the others.
    for (Grupo& r : m_grupos) {
        r.linhasDestino.clear();
        for (const QString& t : EstruturaConversao::tabelasDestino(r.chave)) {
            qint64 n = -1;
            try {
                // An AppError from one table leaves -1 ("?") for that table only. Any other
                // exception type propagates out of leDeVolta.
                n = contaDestino(destino, t);
            } catch (const AppError&) {
            }
            r.linhasDestino.emplace_back(t, n);
        }
        try {
            r.linhasOrigem = contaOrigem ? EstruturaConversao::contaOrigem(origem, r.tabelaOrigem) : -1;
        } catch (const AppError&) {
            r.linhasOrigem = -1;
        }
    }
    // These are the rows the lookups inserted into each reference table since the last
    // zeraInsercoes(), which the runner calls just before the run.
    m_referencias = {destino.insercoes(QStringLiteral("CIDADES")), destino.insercoes(QStringLiteral("CADFABR")),
                     destino.insercoes(QStringLiteral("CLASFISC"))};
    // With no reference map attached, comMapa stays false and the map line is left out of the
    // table.
    if (const ReferenceMap* mapa = destino.referenceMap()) {
        m_referencias.comMapa = true;
        m_referencias.cidadesDoMapa = mapa->used(QStringLiteral("CIDADES"));
        m_referencias.fabricantesDoMapa = mapa->used(QStringLiteral("CADFABR"));
        m_referencias.classesDoMapa = mapa->used(QStringLiteral("CLASFISC"));
    }
}

QString ResumoConversao::textoRestaurado()
{
    return QStringLiteral("o destino foi restaurado: as linhas lidas são as de antes da conversão, e as referências "
                          "criadas foram desfeitas com ela");
}

// Fixed-width columns: group 22, source table 15, row count 10 (right-aligned), target 28, seconds
// 8 (right-aligned). The state text is appended after the seconds column.
QStringList ResumoConversao::linhas(const std::vector<Grupo>& grupos, const Referencias& criadas)
{
    const auto linha = [](const QString& grupo, const QString& origem, const QString& linhas, const QString& destino,
                          const QString& segundos) {
        return grupo.leftJustified(22) + QLatin1Char(' ') + origem.leftJustified(15) + QLatin1Char(' ') +
               linhas.rightJustified(10) + QStringLiteral("  ") + destino.leftJustified(28) + QLatin1Char(' ') +
               segundos.rightJustified(8);
    };
    QStringList t;
    t.append(linha(QStringLiteral("grupo"), QStringLiteral("origem"), QStringLiteral("linhas"),
                   QStringLiteral("destino (linhas lidas)"), QStringLiteral("segundos")));
    for (const Grupo& r : grupos) {
        QString destino;
        for (const auto& [tabela, n] : r.linhasDestino)
            destino += (destino.isEmpty() ? QString() : QStringLiteral(", ")) + tabela + QLatin1Char(' ') +
                       (n < 0 ? QStringLiteral("?") : QString::number(n));
        // A stop the operator asked for is no failure of the row it came at.
        QString estado;
        // Order matters here. A group that never ran says so. A failure flagged as an interruption
        // is worded as a stop. Only other failures say FALHOU, with the CONTROLE key when one was
        // recorded.
        if (!r.executado)
            estado = QStringLiteral("  (não executado)");
        else if (r.falhou && r.interrompido)
            estado = QStringLiteral("  interrompido no registro %1").arg(r.linhasConvertidas + 1);
        else if (r.falhou)
            estado = QStringLiteral("  FALHOU no registro %1").arg(r.linhasConvertidas + 1) +
                     (r.chaveFalha.isEmpty() ? QString() : QStringLiteral(" (CONTROLE %1)").arg(r.chaveFalha));
        const QString origem = r.linhasOrigem < 0 ? QStringLiteral("?") : QString::number(r.linhasOrigem);
        t.append(linha(r.chave, r.tabelaOrigem, origem, destino, QString::number(r.segundos, 'f', 1)) + estado);
    }
    t.append(QStringLiteral("referências criadas nesta execução: cidades %1, fabricantes %2, classificações fiscais %3")
                 .arg(criadas.cidades)
                 .arg(criadas.fabricantes)
                 .arg(criadas.classes));
    if (criadas.comMapa)
        t.append(QStringLiteral("referências resolvidas pelo mapa: cidades %1, fabricantes %2, classificações fiscais %3")
                     .arg(criadas.cidadesDoMapa)
                     .arg(criadas.fabricantesDoMapa)
                     .arg(criadas.classesDoMapa));
    // The double-encoding counts are summed across all groups into a single line. The "as read"
    // line is printed only when some texts were partial or unrepaired.
    DoubleEncodedCounts duplos;
    for (const Grupo& r : grupos) {
        duplos.repaired += r.codificacaoDupla.repaired;
        duplos.partial += r.codificacaoDupla.partial;
        duplos.unrepaired += r.codificacaoDupla.unrepaired;
    }
    t.append(QStringLiteral("textos com codificação dupla corrigidos ao ler: %1").arg(duplos.repaired));
    if (duplos.partial + duplos.unrepaired > 0)
        t.append(QStringLiteral("textos com codificação dupla gravados como vieram: %1 só em parte, %2 sem a correção "
                                "(a verificação lista cada um)")
                     .arg(duplos.partial)
                     .arg(duplos.unrepaired));
    qint64 removidos = 0;
    for (const Grupo& r : grupos)
        removidos += r.controlesRemovidos;
    // This line appears only when at least one control character was removed, which the text ties
    // to --remove-controles.
    if (removidos > 0)
        t.append(QStringLiteral("caracteres de controle removidos dos textos ao ler (--remove-controles): %1").arg(removidos));
    return t;
}
