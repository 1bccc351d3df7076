/*
 * Copies the customers from the source table into CLIENTE. The converter's table is cleared, one
 * select reads the listed columns, and a progress walk passes each row to the customer converter's
 * setters before ExecutaSql(1) sends it. Three choices are made here rather than in the converter.
 * The city is looked up together with its state and may bring back another state. A phone of
 * exactly twelve zeros is skipped. CGC is used when it holds a number, CPF otherwise.
 */
#include "entities/UClassPreencheConverteClientes.h"
#include "conversion/DocumentosFiscais.h"
#include "conversion/ProgressWalk.h"
#include "conversion/TextRules.h"
#include "conversion/classConversao.h"
#include "common/RegionalFormat.h"
#include "db/SourceQuery.h"
#include "entities/Cliente.h"
#include "platform/Platform.h"

SourceQuery& TClassPreencheDadosClientes::BuscaClientesBDOrigem(SourceConnection&, SourceQuery& qryBusca)
{
    qryBusca.clearSql();
    qryBusca.setSql(QStringLiteral("SELECT ") + QLatin1String(kColunasOrigem) + QStringLiteral(" FROM ") +
                    QLatin1String(kTabelaOrigem) + QStringLiteral(" "));
    qryBusca.open();
    return qryBusca;
}

namespace {
// Source dates go to the setters as day/month/year text; NULL reads as 30/12/1899.
QString data(const SourceQuery& q, const QString& campo)
{
    // Only the date part is formatted; any time of day in the source value is dropped.
    return RegionalFormat::dateToStr(q.fieldDateTime(campo).date());
}
}  // namespace

void TClassPreencheDadosClientes::PreencheConverteClientes(SourceConnection& DbOrigem, TargetDatabase& DbDestino,
                                                            Gauge& Barra, ProgressLabel& lblInfo)
{
    Platform::processEvents();
    // Declared so that they are released converter first, then the query, then the lookups.
    TConversao FConversao(DbDestino);
    SourceQuery qryBusca(DbOrigem);
    TConverteCliente ConverteClientes(DbDestino);

    ConverteClientes.LimpaTabela();
    BuscaClientesBDOrigem(DbOrigem, qryBusca);

    // The values go to the setters as read: the converter does all the cleaning.
    ProgressWalk(Barra, lblInfo, QLatin1String(kPrefixo),
                 QLatin1String(kTabelaOrigem))
        .run(qryBusca, [&](SourceQuery& q) {
            ConverteClientes.SetCodCliente(q.fieldText(QStringLiteral("CONTROLE")));
            ConverteClientes.SetNome(q.fieldText(QStringLiteral("NOME")));
            ConverteClientes.SetEndereco(q.fieldText(QStringLiteral("ENDERECO")));
            ConverteClientes.SetBairro(q.fieldText(QStringLiteral("BAIRRO")));
            // A no-break space at either end of the city or state is a blank, as it looks.
            const QString cidade = TextRules::noBreakSpacesAtEndsAsBlanks(q.fieldText(QStringLiteral("CIDADE")));
            // Declared inside the row lambda, so a state mapped for one customer never carries
            // over to the next; it stays empty when the city is blank.
            QString estadoMapeado;
            // A city that is blank after trimming skips FCidade, so SetCodCidade is not called for
            // that row and the state below falls back to the source ESTADO.
            if (!TextRules::trim(cidade).isEmpty()) {
                ConverteClientes.SetCodCidade(FConversao.FCidade(
                    cidade, TextRules::noBreakSpacesAtEndsAsBlanks(q.fieldText(QStringLiteral("ESTADO")))));
                // Read right after FCidade, so it refers to this row's city; when it is empty, the
                // source state is used instead.
                estadoMapeado = FConversao.estadoMapeado();
            }
            // A city the operator's map sent to a row of another state brings that state along.
            ConverteClientes.SetEstado(estadoMapeado.isEmpty() ? q.fieldText(QStringLiteral("ESTADO")) : estadoMapeado);
            ConverteClientes.SetCep(q.fieldText(QStringLiteral("CEP")));
            const QString telefone = q.fieldText(QStringLiteral("TELEFONE"));
            // Only the exact twelve-zero text is skipped: "000000000000" means SetFone is not
            // called, while "0000000000" or an empty text still reaches SetFone.
            if (telefone != QLatin1String("000000000000"))
                ConverteClientes.SetFone(telefone);
            // DATA feeds the birth date and DATACADASTRO the registration date, both passed as
            // day/month/year text through data().
            ConverteClientes.SetDT_Nascimento(data(q, QStringLiteral("DATA")));
            // CGC when it holds a number, else CPF: what a masked input field leaves behind
            // ("  .   .   /    -  ", a lone "-", a no-break space) holds none.
            const QString cgc = q.fieldText(QStringLiteral("CGC"));
            if (DocumentosFiscais::preenchido(cgc))
                ConverteClientes.SetCgcCpf(cgc);
            else
                ConverteClientes.SetCgcCpf(q.fieldText(QStringLiteral("CPF")));
            ConverteClientes.SetContato(q.fieldText(QStringLiteral("RESPONSAVEL")));
            ConverteClientes.SetDT_Cadastro(data(q, QStringLiteral("DATACADASTRO")));
            ConverteClientes.SetCampoLivre1(q.fieldText(QStringLiteral("IDENTIDADE")));
            ConverteClientes.SetCampoLivre2(q.fieldText(QStringLiteral("ESTADOCIVIL")));
            ConverteClientes.SetCampoLivre3(q.fieldText(QStringLiteral("PAI")));
            ConverteClientes.SetCampoLivre4(q.fieldText(QStringLiteral("MAE")));
            ConverteClientes.SetFax(q.fieldText(QStringLiteral("FAX")));
            ConverteClientes.SetObsercacao(q.fieldText(QStringLiteral("OBSERVACAO")));
            ConverteClientes.SetCampoLivre5(q.fieldText(QStringLiteral("EMPRESATRABALHO")));
            // Read as a number, matching the Numero entry for LIMITECREDITO in kColunas.
            ConverteClientes.SetLimiteCredito(q.fieldFloat(QStringLiteral("LIMITECREDITO")));
            ConverteClientes.SetPessoa_FJ(q.fieldText(QStringLiteral("PESSOA")));
            ConverteClientes.SetCampoLivre6(q.fieldText(QStringLiteral("REFERENCIA")));
            ConverteClientes.SetAtivo(q.fieldText(QStringLiteral("ATIVO")));
            // Sent only after every setter above has run, so all the columns in the statement come
            // from this source row.
            ConverteClientes.ExecutaSql(1);
        });
}

// The first list gives, for each text column, the source name, the target column, a width, a cut
// kind and a character. For example, NOME goes to CLIENTE.NOME with width 60 and the Aparado cut.
// The second list names the columns read as dates or numbers, DATA and DATACADASTRO through data()
// and LIMITECREDITO through fieldFloat. The third lists the CLIENTE columns.
const ColunasGrupo TClassPreencheDadosClientes::kColunas = {
    {
        {"NOME", "CLIENTE.NOME", 60, CorteColuna::Aparado, '"'},
        {"ENDERECO", "CLIENTE.ENDERECO", 60, CorteColuna::Aparado, '"'},
        {"BAIRRO", "CLIENTE.BAIRRO", 30, CorteColuna::Aparado, '"'},
        {"ESTADO", "CLIENTE.ESTADO", 2, CorteColuna::Estado, '"'},
        {"RESPONSAVEL", "CLIENTE.CONTATO", 50, CorteColuna::Aparado, '"'},
        {"IDENTIDADE", "CLIENTE.CAMPOLIVRE1", 20, CorteColuna::Inteiro, '"'},
        {"ESTADOCIVIL", "CLIENTE.CAMPOLIVRE2", 20, CorteColuna::Inteiro, '"'},
        {"PAI", "CLIENTE.CAMPOLIVRE3", 60, CorteColuna::Inteiro, '"'},
        {"MAE", "CLIENTE.CAMPOLIVRE4", 60, CorteColuna::Inteiro, '"'},
        {"OBSERVACAO", "CLIENTE.OBSERVACAO", 100, CorteColuna::Inteiro, '"'},
        {"EMPRESATRABALHO", "CLIENTE.CAMPOLIVRE5", 40, CorteColuna::Inteiro, '"'},
        {"REFERENCIA", "CLIENTE.CAMPOLIVRE6", 40, CorteColuna::Inteiro, '"'},
        {"PESSOA", "CLIENTE.PESSOA_FJ", 1, CorteColuna::Aparado, '"'},
        {"ATIVO", "CLIENTE.ATIVO", 1, CorteColuna::Aparado, '"'},
    },
    {
        {"DATA", LeituraColuna::Data},
        {"DATACADASTRO", LeituraColuna::Data},
        {"LIMITECREDITO", LeituraColuna::Numero},
    },
    {
        {"CLIENTE",
             "CODCLIENTE, NOME, NOMEFANTASIA, ENDERECO, BAIRRO, CODCIDADE, ESTADO, CEP, CGCCPF, "
             "INSCEST, PESSOA_FJ, FONE, FAX, PREFIXCELULAR, CELULAR, CAMPOLIVRE1, CAMPOLIVRE2, "
             "CAMPOLIVRE3, CAMPOLIVRE4, CAMPOLIVRE5, CAMPOLIVRE6, CAMPOLIVRE7, CAMPOLIVRE8, "
             "CAMPOLIVRE9, CAMPOLIVRE10, OBSERVACAO, EMAIL, HOMEPAGE, ENDERECOCOB, BAIRROCOB, CEPCOB, "
             "CODCIDADECOB, ESTADOCOB, ENDERECOENT, BAIRROENT, CEPENT, CODCIDADEENT, ESTADOENT, "
             "CODFORNEC, CONTATO, CODSEGMENTO, CODCLASCLI, CODVENDEND1, LIMITECREDITO, CODPAIS, "
             "NOMESOCIO, DT_NASCIMENTO, DT_CADASTRO, ATIVO, CLIBLOQUEADO, MALADIRETAELETR, "
             "PROTESTARCLIENTE"},
    },
};
