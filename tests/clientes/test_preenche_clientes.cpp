// The customer filler end to end: messy TBCLIENTES rows on the sandbox MariaDB into CLIENTE of a
// real target file, with the cities found or created on the way and the progress display.
#include "PreenchimentoFixture.h"
#include "common/AppError.h"
#include "db/SourceQuery.h"
#include "entities/UClassPreencheConverteClientes.h"
#include <gtest/gtest.h>
#include <map>
#include <ostream>

// Lets gtest print QString values inside quotes in its failure messages, so a mismatched field
// shows as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Feeds both the SELECT in clientes() and the per-column loop in cliente(). Both rely on the same
// order, and cliente() splits the list on ", " exactly.
const QString kColunas = QStringLiteral(
    "CODCLIENTE, NOME, NOMEFANTASIA, ENDERECO, BAIRRO, CODCIDADE, ESTADO, CEP, CGCCPF, INSCEST, PESSOA_FJ, "
    "FONE, FAX, PREFIXCELULAR, CELULAR, CAMPOLIVRE1, CAMPOLIVRE2, CAMPOLIVRE3, CAMPOLIVRE4, CAMPOLIVRE5, "
    "CAMPOLIVRE6, CAMPOLIVRE7, CAMPOLIVRE8, CAMPOLIVRE9, CAMPOLIVRE10, OBSERVACAO, EMAIL, HOMEPAGE, "
    "ENDERECOCOB, BAIRROCOB, CEPCOB, CODCIDADECOB, ESTADOCOB, ENDERECOENT, BAIRROENT, CEPENT, CODCIDADEENT, "
    "ESTADOENT, CODFORNEC, CONTATO, CODSEGMENTO, CODCLASCLI, CODVENDEND1, LIMITECREDITO, CODPAIS, NOMESOCIO, "
    "DT_NASCIMENTO, DT_ULTVENDA, DT_CADASTRO, DT_VALCAD, ATIVO, CLIBLOQUEADO, MALADIRETAELETR, PROTESTARCLIENTE");

// One CLIENTE row as read back: what a conversion run leaves in the columns the source does not
// feed, overridden by the given columns.
QStringList cliente(const std::map<QString, QString>& valores)
{
    // A working copy: each column that is matched gets erased, so any entry left at the end names
    // a column that is not in kColunas.
    std::map<QString, QString> resto = valores;
    QStringList linha;
    for (const QString& coluna : kColunas.split(QStringLiteral(", "))) {
        QString v;
        // Defaults for columns the source never feeds, as a conversion leaves them. An empty
        // QString stands for any other column left blank.
        if (coluna == QLatin1String("LIMITECREDITO"))
            v = QStringLiteral("0");
        else if (coluna == QLatin1String("DT_ULTVENDA") || coluna == QLatin1String("DT_VALCAD"))
            v = QStringLiteral("<NULL>");
        else if (coluna == QLatin1String("CLIBLOQUEADO") || coluna == QLatin1String("MALADIRETAELETR") ||
                 coluna == QLatin1String("PROTESTARCLIENTE"))
            v = QStringLiteral("N");
        else if (coluna == QLatin1String("DT_NASCIMENTO") || coluna == QLatin1String("DT_CADASTRO"))
            v = QStringLiteral("30/12/1899");  // NULL source dates
        // A value given by the caller replaces the default for that column.
        if (const auto it = resto.find(coluna); it != resto.end()) {
            v = it->second;
            resto.erase(it);
        }
        linha << v;
    }
    // gtest evaluates the streamed message only when the check fails, so begin() is read only when
    // resto is non-empty.
    EXPECT_TRUE(resto.empty()) << "unknown column " << resto.begin()->first.toStdString();
    return linha;
}

const QString kPrefixo = QStringLiteral("Convertendo Clientes - Registro ");

class CustomerFiller : public PreenchimentoFixture {
protected:
    // The source session must accept dates such as '0000-00-00' and '2012-02-30', or the inserts
    // of rows 777 and 8 below would be rejected.
    CustomerFiller()
    {
        // The legacy server stored impossible and zero dates.
        s.exec(QStringLiteral("SET SESSION sql_mode = 'ALLOW_INVALID_DATES'"));
    }
    // One full run: reads TBCLIENTES through origem and writes to the target t.db, updating gauge
    // and label as it goes.
    void converte() { TClassPreencheDadosClientes().PreencheConverteClientes(origem, t.db, gauge, label); }
    QString prefixo(int n, int total) const { return rotulo(kPrefixo, n, total); }
    // Ordered by the padded code, so the expected rows run 00000008, 00000009, 00000055 … and end
    // with 00045678.
    std::vector<QStringList> clientes()
    {
        return t.rows(QStringLiteral("SELECT ") + kColunas + QStringLiteral(" FROM CLIENTE ORDER BY CODCLIENTE"));
    }
};

TEST_F(CustomerFiller, MessyCustomersArriveNormalizedWithTheirCities)
{
    // This leftover customer must not survive, because the run empties CLIENTE first. That is why
    // eight rows are expected, not nine.
    anterior(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE, NOME) VALUES ('99999999', 'DE UMA CONVERSÃO ANTERIOR')"));
    // Existing cities 00001, 00003 and 00007. The one new city is expected as 00008, one above the
    // highest existing code.
    anterior(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00001', 'BELO HORIZONTE', 'MG')"));
    anterior(QStringLiteral(
        "INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00003', 'SANTA BARBARA D''OESTE', 'SP')"));
    anterior(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00007', 'JUIZ DE FORA', 'MG')"));

    s.exec(QStringLiteral(
        "INSERT INTO TBCLIENTES (CONTROLE, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, DATA, CGC, "
        "CPF, RESPONSAVEL, DATACADASTRO, PAI, MAE, IDENTIDADE, FAX, OBSERVACAO, EMPRESATRABALHO, LIMITECREDITO, "
        "PESSOA, ESTADOCIVIL, REFERENCIA, ATIVO) VALUES ('123', 'Maria D''Ávila \"Mariinha\"', "
        "'Rua das Flores, 12', 'Centro', 'Juiz de Fora', 'mg', '36.010-000', '(32) 3215-1234', '1970-03-25', "
        "'   ', '123.456.789-01', 'João', '2008-05-02', 'José', 'Ana', 'MG-12.345.678', '(32) 3215-9999', "
        "'Cliente antigo', 'Hospital São João', 1500.50, 'Fisica', 'Casada', 'Vizinha', 'S')"));
    // '4.567-8' keeps only its digits and is padded to 00045678, which is why it sorts last.
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE) VALUES ('4.567-8')"));  // all the rest NULL
    // Here 'BHTE' resolves to Belo Horizonte (00001). An all-zero phone, a fax of '0' and both
    // impossible dates come out blank or as the default date. With CGC and CPF both present, the
    // CNPJ is the one stored.
    s.exec(QStringLiteral(
        "INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO, TELEFONE, DATA, DATACADASTRO, CGC, CPF, FAX, "
        "LIMITECREDITO, PESSOA, ATIVO) VALUES ('777', 'Drogaria \"Boa Saúde\" Ltda', 'BHTE', 'MG', "
        "'000000000000', '0000-00-00', '2012-02-30', '12.345.678/0001-90', '999.999.999-99', '0', 2500.75, "
        "'Juridica', 'N')"));
    // The first Contagem row creates city 00008. Its phone of zeros with a leading space is
    // expected to come out as "0".
    s.exec(QStringLiteral(
        "INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO, TELEFONE, DATA, DATACADASTRO) VALUES "
        "('8', 'Conceição Aparecida', 'Contagem', 'mg', ' 000000000000', '1985-12-31', '2010-07-01')"));
    // Three spaces plus 84 characters. trimmed() drops the outer spaces, leaving 83, and NOME
    // keeps the first 60.
    const QString nomeLongo = QStringLiteral("   ") + QStringLiteral("Nome Comprido ").repeated(6);  // 84
    // 160 characters, of which OBSERVACAO keeps 100.
    const QString observacao = QStringLiteral("obs ").repeated(40);
    // CEP '30130-0001' has nine digits, and the first eight are kept (30130000). The eight-digit
    // phone is expected with 31 in front: 3133334444.
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME, CIDADE, ESTADO, CEP, TELEFONE, OBSERVACAO) "
                          "VALUES ('9', '") +
           nomeLongo + QStringLiteral("', 'contagem', 'MG', '30130-0001', '3333-4444', '") + observacao +
           QStringLiteral("')"));
    // The quotes around the code and the name are stripped. A blank city leaves CODCIDADE empty,
    // and the contact is trimmed.
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, CIDADE, ESTADO, CGC, RESPONSAVEL) VALUES "
                          "('\"55\"', '   ', 'Minas Gerais', '   ', '  Pedro \"Pepe\"')"));
    // Matches the stored city despite its apostrophe and case. The CPF is trimmed and reduced to
    // digits.
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, CIDADE, ESTADO, CPF) VALUES "
                          "('56', 'Santa Barbara D''Oeste', 'sp', '  123.456.789-09 ')"));
    // A CNPJ of the alphanumeric form is stored whole, its letters upper-cased.
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, CGC) VALUES ('57', '12.abc.345/01de-35')"));

    converte();
    // The run leaves its writes uncommitted, so the test commits before reading back.
    t.tr.commit();

    const std::vector<QStringList> esperado = {
        cliente({{"CODCLIENTE", "00000008"}, {"NOME", "Conceição Aparecida"}, {"CODCIDADE", "00008"},
                 {"ESTADO", "MG"}, {"FONE", "0"}, {"DT_NASCIMENTO", "31/12/1985"}, {"DT_CADASTRO", "01/07/2010"}}),
        cliente({{"CODCLIENTE", "00000009"}, {"NOME", nomeLongo.trimmed().left(60)}, {"CODCIDADE", "00008"},
                 {"ESTADO", "MG"}, {"CEP", "30130000"}, {"FONE", "3133334444"}, {"OBSERVACAO", observacao.left(100)}}),
        // Minas Gerais written out is MG (its first two letters were stored, "MI").
        cliente({{"CODCLIENTE", "00000055"}, {"ESTADO", "MG"}, {"CONTATO", "Pedro Pepe"}}),
        cliente({{"CODCLIENTE", "00000056"}, {"CODCIDADE", "00003"}, {"ESTADO", "SP"}, {"CGCCPF", "12345678909"}}),
        cliente({{"CODCLIENTE", "00000057"}, {"CGCCPF", "12ABC34501DE35"}}),
        cliente({{"CODCLIENTE", "00000123"}, {"NOME", "Maria D'Ávila Mariinha"}, {"ENDERECO", "Rua das Flores, 12"},
                 {"BAIRRO", "Centro"}, {"CODCIDADE", "00007"}, {"ESTADO", "MG"}, {"CEP", "36010000"},
                 {"FONE", "3232151234"}, {"DT_NASCIMENTO", "25/03/1970"}, {"CGCCPF", "12345678901"},
                 {"CONTATO", "João"}, {"DT_CADASTRO", "02/05/2008"}, {"CAMPOLIVRE3", "José"},
                 {"CAMPOLIVRE4", "Ana"}, {"CAMPOLIVRE1", "MG-12.345.678"}, {"FAX", "3232159999"},
                 {"OBSERVACAO", "Cliente antigo"}, {"CAMPOLIVRE5", "Hospital São João"},
                 {"LIMITECREDITO", "1500,5"}, {"PESSOA_FJ", "F"}, {"CAMPOLIVRE2", "Casada"},
                 {"CAMPOLIVRE6", "Vizinha"}, {"ATIVO", "S"}}),
        cliente({{"CODCLIENTE", "00000777"}, {"NOME", "Drogaria Boa Saúde Ltda"}, {"CODCIDADE", "00001"},
                 {"ESTADO", "MG"}, {"CGCCPF", "12345678000190"}, {"LIMITECREDITO", "2500,75"},
                 {"PESSOA_FJ", "J"}, {"ATIVO", "N"}}),
        cliente({{"CODCLIENTE", "00045678"}}),
    };
    const auto lidos = clientes();
    ASSERT_EQ(lidos.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(lidos[i], esperado[i]) << "row " << i;

    // One new city, created by whichever Contagem row came first and found by the other.
    const auto cidades = t.rows(QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY CODCIDADE"));
    const std::vector<QStringList> cidadesEsperadas = {{"00001", "BELO HORIZONTE", "MG"},
                                                      {"00003", "SANTA BARBARA D'OESTE", "SP"},
                                                      {"00007", "JUIZ DE FORA", "MG"},
                                                      {"00008", "CONTAGEM", "MG"}};
    EXPECT_EQ(cidades, cidadesEsperadas);

    // Progress: pending events once before anything, then once per row right after its label.
    EXPECT_EQ(label.history, rotulos(kPrefixo, 8) + QStringList{QString()});
    // Nine snapshots: one before any row, then one per row.
    ASSERT_EQ(events.snapshots.size(), 9u);
    EXPECT_EQ(events.snapshots[0].label, QString());
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(events.snapshots[i].label, prefixo(i, 8));
        // When row i's label is shown, the gauge still holds the count of rows finished before it.
        EXPECT_EQ(events.snapshots[i].position, i - 1);
        EXPECT_EQ(events.snapshots[i].maximum, 8);
    }
    // After the run both gauge values return to 0.
    EXPECT_EQ(gauge.position(), 0);
    EXPECT_EQ(gauge.maximum(), 0);
}

TEST_F(CustomerFiller, EmptySourceTableStillEmptiesTheCustomers)
{
    anterior(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE, NOME) VALUES ('00000001', 'ANTIGO')"));
    // A non-zero start shows that the run resets the gauge even with no rows to convert.
    gauge.setPosition(40);

    converte();

    EXPECT_FALSE(t.tr.active());  // the clearing committed and nothing ran after it
    EXPECT_EQ(t.count(QStringLiteral("CLIENTE")), 0);
    EXPECT_EQ(label.history, QStringList{QString()});  // no row label, only the final clearing
    // The single pending-events call is the one made before anything else.
    EXPECT_EQ(events.calls, 1);
    EXPECT_EQ(gauge.position(), 0);
    EXPECT_EQ(gauge.maximum(), 0);
}

TEST_F(CustomerFiller, RefusedCustomerEndsTheConversionWithTheReasonsMessage)
{
    struct Caso {
        const char* nome;
        QStringList controles;
        QString mensagem;  // part of the error's message
        // One-based index of the row the conversion stops on, used to predict the label left
        // showing.
        int linhaQueFalha;
    };
    const std::vector<Caso> casos = {
        // Both give 00000123: the target refuses the second one.
        {"código repetido", {"123", "00000123"}, "PK_CLIENTE", 2},
        // Cutting it to 8 would have merged it with customer 12345678.
        {"código longo demais", {"123456789"}, "Código do cliente '123456789' tem mais de 8 caracteres.", 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case starts from a source holding only its own rows.
        s.exec(QStringLiteral("DELETE FROM TBCLIENTES"));
        for (const QString& controle : k.controles)
            s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE, NOME) VALUES ('%1', 'X')").arg(controle));
        anterior(QStringLiteral("DELETE FROM CLIENTE"));
        anterior(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE, NOME) VALUES ('00000001', 'ANTIGO')"));
        // Cleared so the history does not carry over from the previous case.
        label.history.clear();

        try {
            converte();
            // Reached only if converte() returned instead of throwing.
            ADD_FAILURE() << "the run went on";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(k.mensagem)) << e.message().toStdString();
        }
        // The label stays on the failed row; the gauge is the controller's to reset.
        const int total = static_cast<int>(k.controles.size());
        EXPECT_EQ(label.text(), prefixo(k.linhaQueFalha, total));
        // The maximum stays at the row total, since resetting it is left to the caller.
        EXPECT_EQ(gauge.maximum(), total);
        // The clearing was committed; the customers written after it go with the rollback.
        descarta();
        EXPECT_EQ(t.count(QStringLiteral("CLIENTE")), 0);
        // Opens a new transaction on the target before the next case runs.
        t.tr.start();
    }
}

TEST_F(CustomerFiller, SourceSelectReadsEveryCustomerColumn)
{
    s.exec(QStringLiteral("INSERT INTO TBCLIENTES (CONTROLE) VALUES ('1')"));
    SourceQuery q(origem);
    TClassPreencheDadosClientes filler;
    // The method returns the same query object it was given, now opened.
    SourceQuery& aberta = filler.BuscaClientesBDOrigem(origem, q);
    EXPECT_EQ(&aberta, &q);
    // The expected text ends in a space after TBCLIENTES, and the comparison is exact.
    EXPECT_EQ(q.sql(), QStringLiteral(
                           "SELECT CONTROLE, NOME, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, DATA, CGC, CPF, "
                           "RESPONSAVEL, DATACADASTRO, PAI, MAE, IDENTIDADE, FAX, OBSERVACAO, EMPRESATRABALHO, "
                           "LIMITECREDITO, PESSOA, ESTADOCIVIL, REFERENCIA, ATIVO FROM TBCLIENTES "));
    // The single seeded row is visible, and the cursor sits on it.
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_FALSE(q.eof());
}
}  // namespace
