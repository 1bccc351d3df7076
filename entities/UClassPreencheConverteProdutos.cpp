/*
 * Converts each source stock row into a product record and its stock complement.
 * PreencheConverteProducts is not used; instead PreencheConverteProdutos runs LimpaTabela on both
 * converters, opens the select, and for each row fills TConverteProduto and TConverteCompProd,
 * which share the product's code. It then runs the product's ExecutaSql and after it the
 * complement's. A TConversao turns the manufacturer name into a code and the NCM into a fiscal
 * class code. kColunas lists the text rules, the ten numeric columns read with fieldFloat, and the
 * PRODUTO and COMPPROD target columns.
 */
#include "entities/UClassPreencheConverteProdutos.h"
#include "conversion/ProgressWalk.h"
#include "conversion/TextRules.h"
#include "conversion/classConversao.h"
#include "db/SourceQuery.h"
#include "entities/CompProd.h"
#include "entities/Produto.h"

SourceQuery& TClassPreencheDadosProdutos::BuscaProdutosBDOrigem(SourceQuery& qryBusca)
{
    qryBusca.clearSql();
    qryBusca.setSql(QStringLiteral("SELECT ") + QLatin1String(kColunasOrigem) + QStringLiteral(" FROM ") +
                    QLatin1String(kTabelaOrigem));
    qryBusca.open();
    return qryBusca;
}

void TClassPreencheDadosProdutos::PreencheConverteProdutos(SourceConnection& DbOrigem,
                                                           TargetDatabase& DbDestino, Gauge& Barra,
                                                           ProgressLabel& lblInfo)
{
    // The lookups run on a converter of their own, so that they leave the product
    // converter's queries alone.
    TConverteProduto ConverteProdutos(DbDestino);
    TConverteCompProd ConverteCompProdutos(DbDestino);
    TConversao FConversao(DbDestino);
    SourceQuery qryBusca(DbOrigem);

    // Both tables are cleared before the select opens, product first and then complement.
    ConverteProdutos.LimpaTabela();
    ConverteCompProdutos.LimpaTabela();
    BuscaProdutosBDOrigem(qryBusca);

    ProgressWalk(Barra, lblInfo, QLatin1String(kPrefixo),
                 QLatin1String(kTabelaOrigem))
        .run(qryBusca, [&](SourceQuery& q) {
            // SetCodProd must come before the complement's SetCodProd, which copies the value the
            // product converter holds rather than the raw CONTROLE text.
            ConverteProdutos.SetCodProd(q.fieldText(QStringLiteral("CONTROLE")));
            ConverteProdutos.SetReferencia(q.fieldText(QStringLiteral("CODIGOBARRA")));
            ConverteProdutos.SetDescricao(q.fieldText(QStringLiteral("PRODUTO")));
            ConverteProdutos.SetCodGrupo(q.fieldText(QStringLiteral("GRUPO")));
            // A no-break space at the end of the maker's name is a blank, which the search ignores.
            ConverteProdutos.SetFCodFabric(FConversao.FFabricante(
                TextRules::noBreakSpacesAtEndsAsBlanks(q.fieldText(QStringLiteral("FABRICANTE")))));
            // This reads CodProd() from the product converter, so the complement gets the same
            // code as the product, in the form the product setter produced.
            ConverteCompProdutos.SetCodProd(ConverteProdutos.CodProd());
            ConverteCompProdutos.SetPrecoCusto(q.fieldFloat(QStringLiteral("PRECOCUSTO")));
            ConverteCompProdutos.setPrecoMedio(q.fieldFloat(QStringLiteral("CUSTOMEDIO")));
            ConverteProdutos.SetPreco(q.fieldFloat(QStringLiteral("PRECOVENDA")));
            ConverteCompProdutos.SetEstMinimo(q.fieldFloat(QStringLiteral("ESTMINIMO")));
            ConverteProdutos.SetUnidEntrada(q.fieldText(QStringLiteral("UNIDADE")));
            // UnidSaida copies UnidEntrada() only after UNIDADE has been set, so both units hold
            // the same value.
            ConverteProdutos.SetUnidSaida(ConverteProdutos.UnidEntrada());
            ConverteProdutos.SetLucro(q.fieldFloat(QStringLiteral("LUCRO")));
            ConverteCompProdutos.SetEstMaximo(q.fieldFloat(QStringLiteral("ESTMAXIMO")));

            // A short value is taken as a class code; a longer one is an NCM to look up, unless
            // it holds nothing but mask and blanks, which is no NCM at all.
            const QString ncm = q.fieldText(QStringLiteral("CODNCM"));
            // A CODNCM of fewer than five characters goes straight in as the class code: "1234"
            // stays "1234", and an empty CODNCM gives an empty code. A longer value such as
            // "12345678" gets an empty code when FNormalizaNCM returns empty, and otherwise the
            // code FRetornaCodClasFis returns.
            if (ncm.size() < 5)
                ConverteProdutos.SetCodClasFis(ncm);
            else if (FConversao.FNormalizaNCM(ncm).isEmpty())
                ConverteProdutos.SetCodClasFis(QString());
            else
                ConverteProdutos.SetCodClasFis(FConversao.FRetornaCodClasFis(ncm));

            ConverteProdutos.SetCampoLivre1(q.fieldText(QStringLiteral("MARCA")));
            const QString fornecedor = q.fieldText(QStringLiteral("CODFORNECEDOR"));
            const QString fornecedorLimpo = TextRules::trim(fornecedor);
            // A supplier that trims to nothing or to "0" leaves the principal supplier unset.
            // Otherwise the untrimmed text is passed on: " 0 " is skipped, while " 12" is passed
            // as " 12".
            if (!fornecedorLimpo.isEmpty() && fornecedorLimpo != QLatin1String("0"))
                ConverteProdutos.SetPrincipalFornecedor(fornecedor);
            ConverteProdutos.SetPeso(q.fieldFloat(QStringLiteral("PESO")));
            ConverteProdutos.SetDescricao2(q.fieldText(QStringLiteral("DESCRICAOSIMPLES")));
            // Only an ATIVO of exactly "0" gives "N". Anything else, including empty or " 0",
            // gives "S".
            ConverteProdutos.SetAtivado(
                q.fieldText(QStringLiteral("ATIVO")) == QLatin1String("0") ? QStringLiteral("N")
                                                                          : QStringLiteral("S"));
            ConverteProdutos.SetCodTribut00(q.fieldText(QStringLiteral("CST")));
            ConverteProdutos.SetCampoLivre2(q.fieldText(QStringLiteral("APLICACAO")));
            ConverteProdutos.SetCFOPForaUF(q.fieldText(QStringLiteral("CFOP")));
            // FRACIONADO is compared after TextRules::upper: "false" and "False" give "N", and any
            // other text, including empty, gives "S".
            ConverteProdutos.SetFracionado(
                TextRules::upper(q.fieldText(QStringLiteral("FRACIONADO"))) == QLatin1String("FALSE")
                    ? QStringLiteral("N")
                    : QStringLiteral("S"));
            ConverteProdutos.SetPreco2(q.fieldFloat(QStringLiteral("PRECOPRAZO")));
            ConverteProdutos.SetPreco3(q.fieldFloat(QStringLiteral("PRECOPROMOCAO")));
            ConverteProdutos.SetPreco4(q.fieldFloat(QStringLiteral("PRECOCINCO")));
            ConverteProdutos.SetCampoLivre3(q.fieldText(QStringLiteral("REGISTROMS")));
            // Every product gets the same type codes, "00" and "R".
            ConverteProdutos.SetCodTipoProduto(QStringLiteral("00"));
            ConverteProdutos.SetTipoProd(QStringLiteral("R"));

            // For each row, the product statement runs before the complement's.
            ConverteProdutos.ExecutaSql();
            ConverteCompProdutos.ExecutaSql();
        });
}

// The numeric list holds the same ten columns the walk reads with fieldFloat. FABRICANTE goes to
// CADFABR.DESCRICAO, cut to 30.
const ColunasGrupo TClassPreencheDadosProdutos::kColunas = {
    {
        {"PRODUTO", "PRODUTO.DESCRICAO", 50, CorteColuna::Inteiro, 0},
        {"GRUPO", "PRODUTO.CODGRUPO", 3, CorteColuna::Ultimos, 0},
        {"FABRICANTE", "CADFABR.DESCRICAO", 30, CorteColuna::Inteiro, 0},
        {"UNIDADE", "PRODUTO.UNIDADEENT", 6, CorteColuna::Aparado, 0},
        {"MARCA", "PRODUTO.CAMPOLIVRE1", 20, CorteColuna::Aparado, 0},
        {"DESCRICAOSIMPLES", "PRODUTO.DESCRICAO2", 50, CorteColuna::Inteiro, 0},
        {"APLICACAO", "PRODUTO.CAMPOLIVRE2", 20, CorteColuna::Aparado, 0},
        {"REGISTROMS", "PRODUTO.CAMPOLIVRE3", 50, CorteColuna::Aparado, 0},
    },
    {
        {"PRECOCUSTO", LeituraColuna::Numero},
        {"CUSTOMEDIO", LeituraColuna::Numero},
        {"PRECOVENDA", LeituraColuna::Numero},
        {"ESTMINIMO", LeituraColuna::Numero},
        {"LUCRO", LeituraColuna::Numero},
        {"ESTMAXIMO", LeituraColuna::Numero},
        {"PESO", LeituraColuna::Numero},
        {"PRECOPRAZO", LeituraColuna::Numero},
        {"PRECOPROMOCAO", LeituraColuna::Numero},
        {"PRECOCINCO", LeituraColuna::Numero},
    },
    {
        {"PRODUTO",
             "CODPROD, TIPOPROD, ATIVO, PRODBLOQUEADO, CONTROLESERIE, REFERENCIA, REFFABRICANTE, "
             "DESCRICAO, DESCRICAO2, DESCRICAO3, FORNEC_ULT_ENT1, CODGRUPO, CODSUBGRUPO, "
             "PRINCIPALFORNEC, EMBALAGEM, CODFABRIC, OBSERVACAO, CODLOCAL, CODCLASFIS, ALIQICMSREG00, "
             "BASEICMSREG00, BASEICMSREG02, CODTRIBUT00, CODTRIBUT01, ALIQICMSPDV, SUBSTRIB, ALIQIPI, "
             "ALIQISS, PESO, UNIDADEENT, UNIDADESAIDA, CODFAMILIA, CODTIPOPRODUTO, CODVOLUME, "
             "TIPOENTREGA, CODGENEROITEM, PRECO, DESCRICAOPRECO, PRECO2, DESCRICAOPRECO2, PRECO3, "
             "DESCRICAOPRECO3, PRECO4, DESCRICAOPRECO4, PRECO_ANTERIOR, PR_ULT_ENT1, LUCRO, LUCRO2, "
             "LUCRO3, LUCRO4, ESTMINIMO, ESTMAXIMO, COMISSAO, PERC_IVA, FATORCONVERSAO, MULTDIVIDE, "
             "VALORIPI, PRECOPROMO, FRACIONADO, CAMPOLIVRE1, CAMPOLIVRE2, CAMPOLIVRE3, CAMPOLIVRE4, "
             "MENSAGEM00, ALIQICMSREG01, BASEICMSREG01, MENSAGEM01, ALIQICMSREG02, CODTRIBUT02, "
             "MENSAGEM02, ALIQICMSREG03, BASEICMSREG03, CODTRIBUT03, MENSAGEM03, ALIQICMSDIVERSOS, "
             "BASEICMSDIVERSOS, CODTRIBUTDIVERSOS, MENSAGEMDIVERSOS, LUCROSUBSTRIB, SUBSTRIBSAIDA, "
             "PERCBASESUBSTRIBSAIDA, PERCICMSSUBSTRIBSAIDA, SUBSTRIBSAIDAR1, PERCBASESUBSTRIBSAIDAR1, "
             "PERCICMSSUBSTRIBSAIDAR1, SUBSTRIBSAIDAR2, PERCBASESUBSTRIBSAIDAR2, "
             "PERCICMSSUBSTRIBSAIDAR2, SUBSTRIBSAIDAR3, PERCBASESUBSTRIBSAIDAR3, "
             "PERCICMSSUBSTRIBSAIDAR3, SUBSTRIBSAIDAR4, PERCBASESUBSTRIBSAIDAR4, CONTROLELOTE, "
             "PERCICMSSUBSTRIBSAIDAR4, CFOPFORAUF, CFOPDENTROUF, GRADE"},
        {"COMPPROD",
             "CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, ESTOQUEDISPONIVEL, ESTMINIMO, ESTMAXIMO, "
             "PRECOMEDIO, PRECOCUSTO, PRECONF"},
    },
};
