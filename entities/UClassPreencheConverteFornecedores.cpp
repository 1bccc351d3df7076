/*
 * Converts each row of the source supplier table into a target supplier record.
 * PreencheConverteFornecedores runs the converter's LimpaTabela, opens the select that
 * BuscaFornecedoresBDOrigem builds, and hands it to ProgressWalk, whose run calls the lambda once
 * per row. The lambda fills the TConverteFornece setters and then calls GravaFornecedor. A
 * separate TConversao turns the city and state into a city code and may replace the state.
 * kColunas pairs the source columns with their target columns, widths and cut rules, and lists the
 * FORNECE columns written.
 */
#include "entities/UClassPreencheConverteFornecedores.h"
#include "conversion/ProgressWalk.h"
#include "conversion/TextRules.h"
#include "conversion/classConversao.h"
#include "db/SourceQuery.h"
#include "entities/Fornecedor.h"

namespace {

// Twelve zeros is how the legacy system leaves a telephone unfilled.
bool telefoneInformado(const QString& tel)
{
    // Only the exact twelve-zero text or a text that trims to nothing counts as unfilled:
    // "000000000000" and "   " give false, while "0000 0000" gives true.
    return tel != QStringLiteral("000000000000") && !TextRules::trim(tel).isEmpty();
}

}  // namespace

SourceQuery& TClassPreencheDadosFornecedores::BuscaFornecedoresBDOrigem(SourceQuery& qryBusca)
{
    qryBusca.clearSql();
    // The select is built from the same constants as the pre-flight check, so it reads exactly
    // kColunasOrigem, e.g. "SELECT CONTROLE, EMPRESA, ... FROM TBFORNECEDOR".
    qryBusca.setSql(QStringLiteral("SELECT ") + QLatin1String(kColunasOrigem) + QStringLiteral(" FROM ") +
                    QLatin1String(kTabelaOrigem));
    // The query is opened here because the caller walks the returned query straight away.
    qryBusca.open();
    return qryBusca;
}

void TClassPreencheDadosFornecedores::PreencheConverteFornecedores(SourceConnection& DbOrigem,
        TargetDatabase& DbDestino, Gauge& Barra, ProgressLabel& lblInfo)
{
    TConverteFornece ConverteFornecedores(DbDestino);
    SourceQuery qryBusca(DbOrigem);
    // The city lookup runs on an object of its own so that it never disturbs the
    // converter's auxiliary query.
    TConversao FConversao(DbDestino);

    // LimpaTabela runs before the select is opened and before any row is written.
    ConverteFornecedores.LimpaTabela();
    BuscaFornecedoresBDOrigem(qryBusca);

    ProgressWalk(Barra, lblInfo, QLatin1String(kPrefixo),
                 QLatin1String(kTabelaOrigem))
        .run(qryBusca, [&](SourceQuery& q) {
            ConverteFornecedores.SetCodFornec(q.fieldText(QStringLiteral("CONTROLE")));
            ConverteFornecedores.SetNome(q.fieldText(QStringLiteral("EMPRESA")));
            ConverteFornecedores.SetEndereco(q.fieldText(QStringLiteral("ENDERECO")));
            ConverteFornecedores.SetBairro(q.fieldText(QStringLiteral("BAIRRO")));
            // A no-break space at either end of the city or state is a blank, as it looks.
            const QString cidade = TextRules::noBreakSpacesAtEndsAsBlanks(q.fieldText(QStringLiteral("CIDADE")));
            const QString estado = TextRules::noBreakSpacesAtEndsAsBlanks(q.fieldText(QStringLiteral("ESTADO")));
            // A CIDADE of blanks names no city, as for the customers.
            QString estadoMapeado;
            // With a CIDADE that trims to nothing, FCidade is not called and estadoMapeado stays
            // empty. For example, CIDADE "  " with ESTADO "SP" writes no city code and "SP" as the
            // state.
            if (!TextRules::trim(cidade).isEmpty()) {
                ConverteFornecedores.SetCodCidade(FConversao.FCidade(cidade, estado));
                // estadoMapeado is read right after this row's FCidade call. An empty result keeps
                // the row's own ESTADO.
                estadoMapeado = FConversao.estadoMapeado();
            }
            // A city the operator's map sent to a row of another state brings that state along.
            ConverteFornecedores.SetEstado(estadoMapeado.isEmpty() ? estado : estadoMapeado);
            ConverteFornecedores.SetCep(q.fieldText(QStringLiteral("CEP")));
            const QString telefone = q.fieldText(QStringLiteral("TELEFONE"));
            if (telefoneInformado(telefone))
                ConverteFornecedores.SetFone(telefone);
            ConverteFornecedores.SetCgcCpf(q.fieldText(QStringLiteral("CGC")));
            ConverteFornecedores.SetInscEst(q.fieldText(QStringLiteral("INSCRICAO")));
            const QString fax = q.fieldText(QStringLiteral("FAX"));
            if (telefoneInformado(fax))
                ConverteFornecedores.SetFax(fax);
            ConverteFornecedores.SetEmail(q.fieldText(QStringLiteral("EMAIL")));
            ConverteFornecedores.Setobservacao(q.fieldText(QStringLiteral("OBSERVACAO")));
            ConverteFornecedores.SetPessoa_FJ(q.fieldText(QStringLiteral("PESSOA")));
            // Every supplier is written as active, whatever the source row holds.
            ConverteFornecedores.SetAtivo(QStringLiteral("S"));
            // GravaFornecedor is called last, after all of the row's setters.
            ConverteFornecedores.GravaFornecedor();
        });
}

// Six text columns with their target, width and cut rule (ESTADO cut to 2 by the Estado rule), no
// numeric reads, and the FORNECE column list.
const ColunasGrupo TClassPreencheDadosFornecedores::kColunas = {
    {
        {"EMPRESA", "FORNECE.NOME", 50, CorteColuna::Aparado, '\''},
        {"ENDERECO", "FORNECE.ENDERECO", 50, CorteColuna::Inteiro, '\''},
        {"BAIRRO", "FORNECE.BAIRRO", 30, CorteColuna::Aparado, '\''},
        {"ESTADO", "FORNECE.ESTADO", 2, CorteColuna::Estado, '\''},
        {"OBSERVACAO", "FORNECE.OBSERVACAO", 100, CorteColuna::Inteiro, '\''},
        {"PESSOA", "FORNECE.PESSOA_FJ", 1, CorteColuna::Aparado, '\''},
    },
    {
    },
    {
        {"FORNECE",
             "CODFORNEC, NOME, NOMEFANTASIA, CONTATO, ENDERECO, BAIRRO, CEP, CODCIDADE, NUMERO, "
             "COMPLEMENTO, ESTADO, INSCMUNICIPAL, PESSOA_FJ, CGCCPF, INSCEST, OBSERVACAO, FONE, FAX, "
             "CELULAR, EMAIL, HOMEPAGE, CAMPOLIVRE1, CAMPOLIVRE2, CODCLIENTE, ATIVO, TIPOFORNECE, "
             "CONTACX, CTCTBRED"},
    },
};
