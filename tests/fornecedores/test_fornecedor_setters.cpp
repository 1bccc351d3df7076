// The supplier record: setter normalization, reset and the insert text. No statement is run,
// so the converter sits on a database that is never attached.
#include "common/AppError.h"
#include "db/TargetDatabase.h"
#include "entities/Fornecedor.h"
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Drives the supplier record TConverteFornece through pointer-to-member pairs: each Propriedade
// binds a field's setter to its getter, so one table of cases can set a raw value and read back
// what the record stored. The tests check the normalization each setter applies, the refusal of
// codes and documents wider than their column, a sweep showing no stored value keeps a quote or
// exceeds its width, what LimpaVariavel keeps, and the exact text MontaSql builds. PrintTo lets
// gtest show a QString in quotes when an expectation fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Setter = void (TConverteFornece::*)(const QString&);
using Getter = const QString& (TConverteFornece::*)() const;

// Binds the name used in failure messages to a setter and its matching getter; every setter takes
// const QString& and every getter returns a const reference, so all fields fit this one type.
struct Propriedade {
    const char* nome;
    Setter set;
    Getter get;
};

// Stringizes the getter's name for messages and takes the address of both members, e.g. PROP(Nome,
// SetNome) gives {"Nome", &TConverteFornece::SetNome, &TConverteFornece::Nome}; setter names keep
// the class's own spelling, as SetCodcliente and Setobservacao.
#define PROP(nome, setter) Propriedade{#nome, &TConverteFornece::setter, &TConverteFornece::nome}

// One constant per field, shared by every test below, so a case names its field once.
const Propriedade pCodFornec = PROP(CodFornec, SetCodFornec);
const Propriedade pCodCliente = PROP(CodCliente, SetCodcliente);
const Propriedade pNome = PROP(Nome, SetNome);
const Propriedade pNomeFantasia = PROP(NomeFantasia, SetNomeFantasia);
const Propriedade pContato = PROP(Contato, SetContato);
const Propriedade pEndereco = PROP(Endereco, SetEndereco);
const Propriedade pBairro = PROP(Bairro, SetBairro);
const Propriedade pCep = PROP(Cep, SetCep);
const Propriedade pCodCidade = PROP(CodCidade, SetCodCidade);
const Propriedade pNomeCidade = PROP(NomeCidade, SetNomeCidade);
const Propriedade pNumero = PROP(Numero, SetNumero);
const Propriedade pComplemento = PROP(Complemento, SetComplemento);
const Propriedade pEstado = PROP(Estado, SetEstado);
const Propriedade pInscMunicipal = PROP(InscMunicipal, SetInscMunicipal);
const Propriedade pPessoa_FJ = PROP(Pessoa_FJ, SetPessoa_FJ);
const Propriedade pCgcCpf = PROP(CgcCpf, SetCgcCpf);
const Propriedade pInscEst = PROP(InscEst, SetInscEst);
const Propriedade pFone = PROP(Fone, SetFone);
const Propriedade pFax = PROP(Fax, SetFax);
const Propriedade pCelular = PROP(Celular, SetCelular);
const Propriedade pEmail = PROP(Email, SetEmail);
const Propriedade pHomePage = PROP(HomePage, SetHomePage);
const Propriedade pCampoLivre1 = PROP(CampoLivre1, SetCampoLivre1);
const Propriedade pCampoLivre2 = PROP(CampoLivre2, SetCampoLivre2);
const Propriedade pContaCx = PROP(ContaCx, SetContaCx);
const Propriedade pCTCTbred = PROP(CTCTbred, SetCTCTbred);
const Propriedade pObservacao = PROP(Observacao, Setobservacao);
const Propriedade pAtivo = PROP(Ativo, SetAtivo);
const Propriedade pTipoFornece = PROP(TipoFornece, SetTipoFornece);

// Builds a run of n copies of c, e.g. rep('N', 60) for a name ten past its 50-column width.
QString rep(char c, int n) { return QString(n, QLatin1Char(c)); }

// gtest builds a fresh fixture for each test, so every test starts from a newly constructed
// record.
class SupplierRecord : public ::testing::Test {
protected:
    TargetDatabase db;  // never attached
    // Declared after db, so db is constructed first and is already in place when the record is
    // built from it.
    TConverteFornece f{db};
};

// One row: the property, the raw value handed to its setter and what its getter must return
// afterwards.
struct Caso {
    Propriedade p;
    QString entrada;
    QString esperado;
};

TEST_F(SupplierRecord, EachSetterNormalizesItsValue)
{
    // All cases run on the same record, each checking only the field it just set. Worked example:
    // pCodFornec with " 12 " loses its blanks to "12" and is then zero-filled to six, "000012",
    // while "12345'6" loses its quote first and then fits exactly as "123456".
    const std::vector<Caso> casos = {
        // Codes: quotes and blanks go first, then the zero fill.
        {pCodFornec, "12", "000012"},
        {pCodFornec, "", "000000"},
        {pCodFornec, " 12 ", "000012"},
        {pCodFornec, "1'2", "000012"},
        {pCodFornec, "12345'6", "123456"},
        {pCodFornec, "A1", "0000A1"},
        {pCodCliente, "123", "00000123"},
        {pCodCliente, "12345678", "12345678"},
        {pCodCidade, "", ""},
        {pCodCidade, "12", "00012"},
        {pCodCidade, "00007", "00007"},
        {pCodCidade, "   ", ""},
        // Single quotes are removed, not doubled; double quotes stay.
        {pNome, "D'Ávila Ltda", "DÁvila Ltda"},
        {pNome, " 'Ana' \"Bia\" ", "Ana \"Bia\""},
        {pNome, "  " + rep('N', 60), rep('N', 50)},
        {pNomeFantasia, " " + rep('F', 45), rep('F', 40)},
        {pContato, "  José  ", "José"},
        {pContato, rep('c', 35), rep('c', 30)},
        {pEndereco, "  Rua A ", "  Rua A "},
        {pEndereco, rep('e', 55), rep('e', 50)},
        {pBairro, " Centro ", "Centro"},
        // The quote at position 30 is gone before the cut, so the cut keeps one more letter.
        {pBairro, rep('b', 29) + "'xyz", rep('b', 29) + "x"},
        // The mask goes before the cut: a ten-character masked CEP keeps all eight digits.
        {pCep, "30.130-000", "30130000"},
        {pCep, " 32010-000 ", "32010000"},
        {pCep, "1234567890", "123456789"},
        {pCep, "", ""},
        // Only the digits, as a customer's CEP (blanks inside and letters were kept: "30130 000",
        // "CEP 30130", "NA").
        {pCep, " 30130 000", "30130000"},
        {pCep, "CEP 30130-000", "30130000"},
        {pCep, "N/A", ""},
        {pNomeCidade, " Contagem ", "Contagem"},
        {pNomeCidade, rep('c', 35), rep('c', 30)},
        {pNumero, " 12", " 12"},
        {pNumero, rep('9', 12), rep('9', 10)},
        // Cut to 60 first, trimmed afterwards: the blank at position 60 goes.
        {pComplemento, rep('a', 59) + " b", rep('a', 59)},
        {pComplemento, "  apto 1  ", "apto 1"},
        // Upper-cased as the customers' state and the city row's are.
        {pEstado, " mg ", "MG"},
        {pEstado, "mg", "MG"},
        {pEstado, "Minas", "MI"},
        // A state's name written out is its two letters (its first two were stored: "PA" for
        // Paraná, which is Pará; "SÃ" for São Paulo).
        {pEstado, "Paraná", "PR"},
        {pEstado, "MINAS GERAIS", "MG"},
        {pEstado, "sao paulo", "SP"},
        {pEstado, " Estado do Rio de Janeiro ", "RJ"},
        {pEstado, "Mato Grosso do Sul", "MS"},
        {pEstado, "D'Oeste", "DO"},  // no state's name
        {pEstado, "pá", "PÁ"},
        {pEstado, "\u00A0sp\u00A0", "SP"},  // a no-break space at an end is a blank
        {pEstado, "s\u00A0p", "S\u00A0"},   // inside, it stays
        {pInscMunicipal, "12.345-6", "123456"},
        {pInscMunicipal, "isento", "ISENTO"},
        {pInscMunicipal, rep('7', 20), rep('7', 15)},
        {pPessoa_FJ, "Juridica", "J"},
        {pPessoa_FJ, "", ""},
        {pCgcCpf, "12.345.678/0001-90", "12345678000190"},
        {pCgcCpf, "123.456.789-01", "12345678901"},
        {pCgcCpf, "isento", "ISENTO"},
        {pCgcCpf, "ISENTA", ""},
        {pCgcCpf, "isento        ", "ISENTO        "},  // only blanks past the column
        {pCgcCpf, "12.ABC.345/01DE-35", "12ABC34501DE35"},
        {pCgcCpf, "12.345-ABC", "12345"},
        {pInscEst, "isento", "ISENTO"},
        {pInscEst, "ISENTA", ""},
        {pInscEst, "062.307.904/0081", "0623079040081"},
        // Telephones are normalized before the cut, so masked numbers keep their digits.
        {pFone, "(031) 3333-4444", "3133334444"},
        {pFone, "3333-4444", "3133334444"},
        {pFone, "( 031 )  3333 - 4444", "3133334444"},
        {pFone, "(31)'3333-4444", "3133334444"},
        {pFone, "1234567890123456789", "123456789012345"},
        {pFone, "", ""},
        {pFax, "0031 3333 4444", "3133334444"},
        {pFax, "( 031 )  3333 - 4444", "3133334444"},
        {pFax, "000", "0"},
        {pCelular, "(31) 9 8888-7777", "31988887777"},
        {pCelular, rep('8', 20), rep('8', 15)},
        {pEmail, "  a@b.com  ", "a@b.com"},
        {pEmail, "o'neil@x.com", "oneil@x.com"},
        {pEmail, rep('m', 300), rep('m', 300)},
        {pHomePage, " www.x.com", " www.x.com"},
        {pHomePage, rep('w', 40), rep('w', 30)},
        {pCampoLivre1, " x ", "x"},
        {pCampoLivre1, rep('1', 25), rep('1', 20)},
        {pCampoLivre2, " y ", "y"},
        {pCampoLivre2, rep('2', 25), rep('2', 20)},
        {pContaCx, " 1.1.01 ", "1.1.01"},
        {pContaCx, "123456789", "1234567"},
        {pCTCTbred, " 2.1 ", "2.1"},
        {pCTCTbred, "987654321", "9876543"},
        {pObservacao, " obs", " obs"},
        {pObservacao, "a'b", "ab"},
        {pObservacao, rep('o', 150), rep('o', 100)},
        {pTipoFornece, "D'x", "Dx"},
        {pTipoFornece, rep('t', 300), rep('t', 300)},
        // The active flag keeps a quote (the insert doubles it) and is upper-cased.
        {pAtivo, "s", "S"},
        {pAtivo, "sim", "S"},
        {pAtivo, "n", "N"},
        {pAtivo, "'", "'"},
        {pAtivo, "", ""},
    };
    // Calls through the member pointers on f; every case here is expected to be accepted, and a
    // setter that threw would fail the test.
    for (const Caso& c : casos) {
        (f.*c.p.set)(c.entrada);
        // The message names the property and quotes the raw input, so a failure points to the
        // exact row of the table.
        EXPECT_EQ((f.*c.p.get)(), c.esperado) << c.p.nome << " <- \"" << c.entrada.toStdString() << '"';
    }
}

TEST_F(SupplierRecord, CodeOrDocumentLongerThanItsWidthIsRefusedAndTheFieldKeepsItsValue)
{
    // Pairs an input too wide for its field with the exact AppError text; when cleaning changed
    // the value, the message also quotes the source, as with " 1234'567 ".
    struct Erro {
        Propriedade p;
        QString entrada;
        QString mensagem;
    };
    // Worked case: " 1234'567 " loses blanks and quote to "1234567", seven characters against six,
    // and is refused rather than cut down to a different code.
    const std::vector<Erro> erros = {
        {pCodFornec, "1234567", "Código do fornecedor '1234567' tem mais de 6 caracteres."},
        {pCodFornec, " 1234'567 ", "Código do fornecedor '1234567' (na origem: ' 1234'567 ') tem mais de 6 caracteres."},
        {pCodFornec, "1234568", "Código do fornecedor '1234568' tem mais de 6 caracteres."},
        {pCodCliente, "123456789", "Código do cliente '123456789' tem mais de 8 caracteres."},
        {pCodCidade, "123456", "Código da cidade '123456' tem mais de 5 caracteres."},
        // Cut, its first fourteen digits were another number (here a valid CNPJ).
        {pCgcCpf, "11.222.333/0001-812",
         "CPF/CNPJ do fornecedor '112223330001812' (na origem: '11.222.333/0001-812') tem mais de 14 caracteres."},
        {pCgcCpf, "123456789012345678", "CPF/CNPJ do fornecedor '123456789012345678' tem mais de 14 caracteres."},
    };
    // Each field under test first holds a valid value, so keeping it after a refusal can be told
    // apart from a field left empty.
    f.SetCodFornec("42");
    f.SetCodcliente("43");
    f.SetCodCidade("44");
    f.SetCgcCpf("52998224725");
    for (const Erro& e : erros) {
        // Captured before each attempt: a refused set must leave the previous value untouched.
        const QString antes = (f.*e.p.get)();
        try {
            (f.*e.p.set)(e.entrada);
            // Reached only if the setter returned normally; every entry here must throw.
            ADD_FAILURE() << e.p.nome << " accepted \"" << e.entrada.toStdString() << '"';
        } catch (const AppError& erro) {
            // Only AppError is caught; any other exception type escapes and fails the test.
            EXPECT_EQ(erro.message(), e.mensagem);
        }
        // Checked on both paths, so a setter that stored the new value before throwing is reported
        // too.
        EXPECT_EQ((f.*e.p.get)(), antes) << e.p.nome;
    }
}

TEST_F(SupplierRecord, NoSetterButAtivoLeavesAQuoteOrExceedsItsColumn)
{
    // Email and TipoFornece have width 0, matching the 300-character cases above that are stored
    // uncut.
    struct Limite {
        Propriedade p;
        int largura;  // 0: no limit
    };
    // Ativo is left out of this list because it keeps a quote by design.
    const std::vector<Limite> limites = {
        {pNome, 50}, {pNomeFantasia, 40}, {pContato, 30}, {pEndereco, 50}, {pBairro, 30},
        {pCep, 9}, {pNomeCidade, 30}, {pNumero, 10}, {pComplemento, 60}, {pEstado, 2},
        {pInscMunicipal, 15}, {pPessoa_FJ, 1}, {pCgcCpf, 14}, {pInscEst, 15}, {pFone, 15},
        {pFax, 15}, {pCelular, 15}, {pEmail, 0}, {pHomePage, 30}, {pCampoLivre1, 20},
        {pCampoLivre2, 20}, {pContaCx, 7}, {pCTCTbred, 7}, {pObservacao, 100},
        {pTipoFornece, 0},
    };
    // Seventy repeats of a 16-character pattern of quotes, digits, a letter and mask signs: 1120
    // characters, far past every width, so cutting is tested after quote removal.
    QString aspas;
    for (int i = 0; i < 70; ++i)
        aspas += QStringLiteral("'9a'(31) 3.33-4/");
    // Inputs built around quotes: quotes alone, quotes between blanks, a quoted 40-digit run and a
    // masked phone with stray quotes, each given to every field.
    const std::vector<QString> entradas = {"'", "''''", " ' ' ", aspas, "'" + rep('5', 40) + "'",
                                           "(031)' 3333-4444 ' 0000 ' 1111 ' 2222 ' 3333"};
    for (const Limite& l : limites)
        for (const QString& entrada : entradas) {
            // Only CgcCpf may refuse: the catch checks that the failing property is that one, and
            // continue skips reading a value that was never stored.
            try {
                (f.*l.p.set)(entrada);
            } catch (const AppError&) {
                // A document longer than its column is refused rather than cut.
                EXPECT_STREQ(l.p.nome, pCgcCpf.nome) << entrada.toStdString();
                continue;
            }
            const QString v = (f.*l.p.get)();
            // Quotes must be gone from every stored value, whatever the field's cleaning does.
            EXPECT_FALSE(v.contains(QLatin1Char('\''))) << l.p.nome << " <- " << entrada.toStdString();
            // Width 0 means the length check is skipped.
            if (l.largura > 0) {
                EXPECT_LE(v.size(), l.largura) << l.p.nome << " <- " << entrada.toStdString();
            }
        }
}

TEST_F(SupplierRecord, ResetEmptiesTheRecordButKeepsFourFields)
{
    // A constructed record already holds "000000", the same as SetCodFornec("") gives, while the
    // other fields start empty.
    EXPECT_EQ(f.CodFornec(), "000000") << "after construction";
    for (const Propriedade& p :
         {pCodCliente, pNome, pCep, pCodCidade, pFone, pFax, pAtivo, pContaCx, pCTCTbred, pTipoFornece})
        EXPECT_EQ((f.*p.get)(), QString()) << p.nome << " after construction";

    // Every field is set before the reset, so an empty value afterwards comes from LimpaVariavel
    // and not from construction.
    f.SetCodFornec("1");
    f.SetCodcliente("2");
    f.SetNome("Nome");
    f.SetNomeFantasia("Fantasia");
    f.SetContato("Contato");
    f.SetEndereco("Rua");
    f.SetBairro("Bairro");
    f.SetCep("30130000");
    f.SetCodCidade("7");
    f.SetNomeCidade("Cidade");
    f.SetNumero("10");
    f.SetComplemento("Sala");
    f.SetEstado("MG");
    f.SetInscMunicipal("123");
    f.SetPessoa_FJ("J");
    f.SetCgcCpf("12345678000190");
    f.SetInscEst("456");
    f.SetFone("3133334444");
    f.SetFax("3133335555");
    f.SetCelular("31988887777");
    f.SetEmail("a@b.com");
    f.SetHomePage("www");
    f.SetCampoLivre1("L1");
    f.SetCampoLivre2("L2");
    f.SetContaCx("1.1");
    f.SetCTCTbred("2.2");
    f.Setobservacao("Obs");
    f.SetAtivo("s");
    f.SetTipoFornece("T");

    f.LimpaVariavel();

    // CodFornec goes back to its constructed "000000", not to the "000001" it held.
    EXPECT_EQ(f.CodFornec(), "000000");
    for (const Propriedade& p :
         {pNome, pNomeFantasia, pContato, pEndereco, pBairro, pCep, pCodCidade, pNomeCidade, pNumero,
          pComplemento, pEstado, pInscMunicipal, pPessoa_FJ, pCgcCpf, pInscEst, pFone, pFax, pCelular,
          pEmail, pHomePage, pCampoLivre1, pCampoLivre2, pObservacao, pTipoFornece})
        EXPECT_EQ((f.*p.get)(), QString()) << p.nome;
    // The four kept fields hold their normalized values: "2" zero-filled to eight digits, and "s"
    // upper-cased to "S".
    EXPECT_EQ(f.CodCliente(), "00000002");
    EXPECT_EQ(f.ContaCx(), "1.1");
    EXPECT_EQ(f.CTCTbred(), "2.2");
    EXPECT_EQ(f.Ativo(), "S");
}

// The fixed head of the insert: 28 columns with no NomeCidade, and codcliente, ativo, TipoFornece,
// contacx and ctctbred placed after the two free fields.
const char* const cabecalho =
    "Insert Into fornece (fornece.CodFornec, fornece.Nome, fornece.NomeFantasia, fornece.Contato, "
    "fornece.Endereco, fornece.Bairro, fornece.Cep, fornece.CodCidade, fornece.Numero, "
    "fornece.Complemento, fornece.Estado, fornece.InscMunicipal, fornece.Pessoa_FJ, fornece.CgcCpf, "
    "fornece.InscEst, fornece.observacao, fornece.Fone, fornece.Fax, fornece.Celular, fornece.Email, "
    "fornece.HomePage, fornece.CampoLivre1, fornece.CampoLivre2, fornece.codcliente, fornece.ativo, "
    "fornece.TipoFornece, fornece.contacx, fornece.ctctbred) Values (";

TEST_F(SupplierRecord, InsertTextOfASparseRecordHasEmptyLiterals)
{
    // Only two fields are set: the other 26 columns each get '', CodFornec becomes '000012', and
    // the text ends with ") " including its trailing blank.
    f.SetCodFornec("12");
    f.SetNome("ACME");
    const QString esperado = QString::fromUtf8(cabecalho) +
                             "'000012', 'ACME', '', '', '', '', '', '', '', '', '', '', '', '', '', "
                             "'', '', '', '', '', '', '', '', '', '', '', '', '') ";
    EXPECT_EQ(f.MontaSql(), esperado);
}

TEST_F(SupplierRecord, InsertTextWritesEveryFieldInItsColumnQuoted)
{
    // Each setter gets one value that normalization leaves readable, so the insert shows plainly
    // which column each field lands in.
    f.SetCodFornec("1");
    f.SetNome("Nome");
    f.SetNomeFantasia("Fantasia");
    f.SetContato("Contato");
    f.SetEndereco("Rua");
    f.SetBairro("Bairro");
    f.SetCep("30130000");
    f.SetCodCidade("7");
    // No column in the head takes NomeCidade, so this value must not appear in the text.
    f.SetNomeCidade("Nunca Escrita");
    f.SetNumero("10");
    f.SetComplemento("Sala");
    f.SetEstado("MG");
    f.SetInscMunicipal("123");
    f.SetPessoa_FJ("J");
    f.SetCgcCpf("12345678000190");
    f.SetInscEst("456");
    // A double quote passes through unchanged inside the single-quoted literal.
    f.Setobservacao("Obs \"x\"");
    f.SetFone("3133334444");
    f.SetFax("3133335555");
    f.SetCelular("31988887777");
    f.SetEmail("a@b.com");
    f.SetHomePage("www");
    f.SetCampoLivre1("L1");
    f.SetCampoLivre2("L2");
    f.SetCodcliente("2");
    // Ativo keeps its quote, and MontaSql doubles it, so the literal comes out as ''''.
    f.SetAtivo("'");
    f.SetTipoFornece("T");
    f.SetContaCx("1.1");
    f.SetCTCTbred("2.2");
    // The order follows the head, not the calls: observacao comes before Fone, and codcliente
    // follows CampoLivre2.
    const QString esperado = QString::fromUtf8(cabecalho) +
                             "'000001', 'Nome', 'Fantasia', 'Contato', 'Rua', 'Bairro', '30130000', "
                             "'00007', '10', 'Sala', 'MG', '123', 'J', '12345678000190', '456', "
                             "'Obs \"x\"', '3133334444', '3133335555', '31988887777', 'a@b.com', "
                             "'www', 'L1', 'L2', '00000002', '''', 'T', '1.1', '2.2') ";
    EXPECT_EQ(f.MontaSql(), esperado);
}

}  // namespace
