/*
 * Copies product groups from the source table into the target. The converter's LimpaTabela runs
 * first, then the CONTROLE, GRUPO select is opened. For each row, ProgressWalk sets the code and
 * the description and then runs ExecutaSql.
 */
#include "entities/UClassPreencheConverteGruposProdutos.h"
#include "conversion/ProgressWalk.h"
#include "db/SourceQuery.h"
#include "entities/GrupoProduto.h"

SourceQuery& TClassPreencheDadosGruposProdutos::BuscaGruposProdutosBDOrigem(SourceQuery& qryBusca)
{
    qryBusca.clearSql();
    // The select text comes from kColunasOrigem and kTabelaOrigem, the same lists the pre-flight
    // check uses.
    qryBusca.setSql(QStringLiteral("SELECT ") + QLatin1String(kColunasOrigem) + QStringLiteral(" FROM ") +
                    QLatin1String(kTabelaOrigem));
    qryBusca.open();
    return qryBusca;
}

void TClassPreencheDadosGruposProdutos::PreencheConverteGruposProdutos(SourceConnection& DbOrigem,
                                                                       TargetDatabase& DbDestino,
                                                                       Gauge& Barra,
                                                                       ProgressLabel& lblInfo)
{
    TConverteGruposProd ConverteGruposProdutos(DbDestino);
    SourceQuery qryBusca(DbOrigem);

    ConverteGruposProdutos.LimpaTabela();
    BuscaGruposProdutosBDOrigem(qryBusca);
    ProgressWalk(Barra, lblInfo, QLatin1String(kPrefixo),
                 QLatin1String(kTabelaOrigem))
        .run(qryBusca, [&](SourceQuery& q) {
            ConverteGruposProdutos.SetCodigo(q.fieldText(QStringLiteral("CONTROLE")));
            ConverteGruposProdutos.SetDescricao(q.fieldText(QStringLiteral("GRUPO")));
            // ExecutaSql runs once per row, after both setters.
            ConverteGruposProdutos.ExecutaSql();
        });
}

// CONTROLE is cut to 3 by the Ultimos rule, the same rule the products' kColunas applies to GRUPO
// on PRODUTO.CODGRUPO, so group codes and the products' group codes are cut alike.
const ColunasGrupo TClassPreencheDadosGruposProdutos::kColunas = {
    {
        {"CONTROLE", "GRUPROD.CODGRUPO", 3, CorteColuna::Ultimos, 0},
        {"GRUPO", "GRUPROD.DESCRICAO", 30, CorteColuna::Aparado, 0},
    },
    {
    },
    {
        {"GRUPROD",
             "CODGRUPO, DESCRICAO, DIASESTMAXIMO, DIASESTMINIMO"},
    },
};
