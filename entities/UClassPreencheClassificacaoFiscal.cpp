/*
 * Copies the fiscal classifications. The converter's table is cleared, one select reads every
 * source row, and for each row the code and the NCM are set on the converter and written with
 * GravaClassificacaoFiscal. FRemoveCaracter processes the NCM before SetCodNBM.
 */
#include "entities/UClassPreencheClassificacaoFiscal.h"
#include "conversion/ProgressWalk.h"
#include "conversion/classConversao.h"
#include "db/SourceQuery.h"
#include "entities/ClassificacaoFiscal.h"

SourceQuery& TClassPreencheDadosClassificacaoFiscal::BuscaClassificacaoFiscalBDOrigem(SourceQuery& qryBusca)
{
    qryBusca.clearSql();
    qryBusca.setSql(QStringLiteral("SELECT ") + QLatin1String(kColunasOrigem) + QStringLiteral(" FROM ") +
                    QLatin1String(kTabelaOrigem));
    qryBusca.open();
    return qryBusca;
}

void TClassPreencheDadosClassificacaoFiscal::PreencheConverteClassificacaoFiscal(
    SourceConnection& DbOrigem, TargetDatabase& DbDestino, Gauge& Barra, ProgressLabel& lblInfo)
{
    TConverteClassificacaoFiscal ConverteClassificacaoFiscal(DbDestino);
    SourceQuery qryBusca(DbOrigem);
    TConversao FConversao(DbDestino);

    ConverteClassificacaoFiscal.LimpaTabela();
    BuscaClassificacaoFiscalBDOrigem(qryBusca);
    ProgressWalk(Barra, lblInfo, QLatin1String(kPrefixo),
                 QLatin1String(kTabelaOrigem))
        .run(qryBusca, [&](SourceQuery& q) {
            ConverteClassificacaoFiscal.SetCodClasFis(q.fieldText(QStringLiteral("CONTROLE")));
            ConverteClassificacaoFiscal.SetCodNBM(FConversao.FRemoveCaracter(q.fieldText(QStringLiteral("NCM"))));
            // Reads CodNBM back, so CODIGONCM receives whatever SetCodNBM stored rather than the
            // raw NCM.
            ConverteClassificacaoFiscal.SetCodigoNCM(ConverteClassificacaoFiscal.CodNBM());
            ConverteClassificacaoFiscal.GravaClassificacaoFiscal(DbDestino);
        });
}

// The first two lists are empty, so no source column here has a rule; only the third list, the
// CLASFISC columns, is filled.
const ColunasGrupo TClassPreencheDadosClassificacaoFiscal::kColunas = {
    {
    },
    {
    },
    {
        {"CLASFISC",
             "CODCLASFIS, CODNBM, PISCONFRETIDO, CODIGONCM, CODNATRECEITA, ALIQIPI"},
    },
};
