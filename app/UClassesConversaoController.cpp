/*
 * Runs a conversion by asking a replaceable factory for each chosen group's filler and running
 * them in the fixed group order. FEfetuaConversao clears the reference cache, starts the target
 * transaction, runs the fillers, then either commits or rolls back, reporting the outcome through
 * Platform::messages(). envolvePreenchedores layers wrappers onto the factory. Those wrappers
 * (such as the summary's timer) therefore apply both to FEfetuaConversao and to the single-group
 * PConverte* entry points, which all go through converteGrupo.
 */
#include "app/UClassesConversaoController.h"
#include "app/ListaParametros.h"
#include "conversion/classConversao.h"
#include "common/AppError.h"
#include "common/ExceptionText.h"
#include "db/ReferenceCache.h"
#include "platform/Gauge.h"
#include "platform/Platform.h"

std::unique_ptr<Preenchedor> TClassesConversaoController::preenchedorReal(const QString& chave)
{
    // A key that GruposConversao does not know throws an AppError naming it.
    if (const Grupo* g = GruposConversao::busca(chave))
        return g->cria();
    throw AppError(QStringLiteral("Grupo desconhecido: ") + chave);
}

// The default controller builds real fillers; m_reais keeps its default of true.
TClassesConversaoController::TClassesConversaoController() : m_fabrica(&preenchedorReal) {}

TClassesConversaoController::TClassesConversaoController(FabricaPreenchedor fabrica, bool reais)
    : m_fabrica(std::move(fabrica)), m_reais(reais)
{
}

// Each call wraps the factory as it stands, so the newest wrapper is the outermost. It receives a
// filler that earlier wrappers have already wrapped.
void TClassesConversaoController::envolvePreenchedores(Envoltorio envolve)
{
    m_fabrica = [fabrica = std::move(m_fabrica), envolve = std::move(envolve)](const QString& chave) {
        return envolve(chave, fabrica(chave));
    };
}

bool TClassesConversaoController::FEfetuaConversao(const ListaParametros& MParams,
                                                   SourceConnection& BDOrigem,
                                                   TargetDatabase& BDDestino,
                                                   TargetTransaction& Transacao, Gauge& Barra,
                                                   ProgressLabel& lblInfo)
{
    TConversao conversao(BDDestino);
    Barra.setPosition(0);
    // The lookups' mirrors of the reference tables hold for one run: the file is held exclusively
    // only while a run lasts.
    BDDestino.referenceCache().clear();
    // A failure to start the transaction is not the run's failure: it leaves to the caller.
    conversao.PIniciaTransacao(Transacao);

    bool resultado = false;
    try {
        // The selected groups in their fixed order.
        for (const Grupo& g : grupos())
            if (MParams.value(g.chave) == QLatin1String("S"))
                converteGrupo(g.chave, BDOrigem, BDDestino, Barra, lblInfo);
        // The commit sits inside the try, so a failed commit also leads to a rollback attempt and
        // the error message.
        conversao.PConfirmaTransacao(Transacao);
        Platform::messages().information(QStringLiteral("Conversão concluída com sucesso!"));
        resultado = true;
        Barra.setPosition(0);
    } catch (const std::exception& e) {
        // A limit the system reached (memory, threads) is worded too: what ran out, what to do.
        QString motivo = ExceptionText::of(e);
        try {
            conversao.PCancelaTransacao(Transacao);
        } catch (const std::exception& r) {
            // The rollback's own failure must not hide the cause of the run's failure.
            motivo += QChar(13) + QString::fromUtf8(r.what());
        }
        Platform::messages().error(
            QStringLiteral("Ocorreu um erro durante a conversão! Motivo: ") + motivo);
        // After a failure the gauge is left at position 0 with a maximum of 0.
        Barra.setPosition(0);
        Barra.setMaximum(0);
    }
    // The cache is cleared on both paths, so no mirrored reference rows carry over into a later
    // run.
    BDDestino.referenceCache().clear();
    return resultado;
}

void TClassesConversaoController::converteGrupo(const QString& chave, SourceConnection& BDOrigem,
                                                TargetDatabase& BDQuelvar, Gauge& Barra,
                                                ProgressLabel& lblInfo)
{
    // Each group asks the factory again at run time, so wrappers installed before this call apply
    // to its filler.
    std::unique_ptr<Preenchedor> preenchedor = m_fabrica(chave);
    preenchedor->preenche(BDOrigem, BDQuelvar, Barra, lblInfo);
}

void TClassesConversaoController::PConverteClientes(SourceConnection& o, TargetDatabase& d,
                                                    Gauge& b, ProgressLabel& l)
{
    converteGrupo(QStringLiteral("CLIENTES"), o, d, b, l);
}

void TClassesConversaoController::PConverteFornecedores(SourceConnection& o, TargetDatabase& d,
                                                        Gauge& b, ProgressLabel& l)
{
    converteGrupo(QStringLiteral("FORNECEDORES"), o, d, b, l);
}

void TClassesConversaoController::PConverteGruposProdutos(SourceConnection& o,
                                                          TargetDatabase& d, Gauge& b,
                                                          ProgressLabel& l)
{
    converteGrupo(QStringLiteral("GRUPOSPRODUTOS"), o, d, b, l);
}

void TClassesConversaoController::PConverteClassificacaoFiscal(SourceConnection& o,
                                                               TargetDatabase& d, Gauge& b,
                                                               ProgressLabel& l)
{
    converteGrupo(QStringLiteral("CLASSIFICACAOFISCAL"), o, d, b, l);
}

void TClassesConversaoController::PConverteProdutos(SourceConnection& o, TargetDatabase& d,
                                                    Gauge& b, ProgressLabel& l)
{
    converteGrupo(QStringLiteral("PRODUTOS"), o, d, b, l);
}

// Uses the same fixed order and the same "S" test as FEfetuaConversao.
QStringList TClassesConversaoController::escolhidos(const ListaParametros& MParams)
{
    QStringList chaves;
    for (const auto& g : grupos())
        if (MParams.value(g.chave) == QLatin1String("S"))
            chaves.append(g.chave);
    return chaves;
}
