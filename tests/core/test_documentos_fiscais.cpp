// Tax numbers, bar codes, states and CEPs as the check reads them; states written out as the
// converters store them.
#include "conversion/DocumentosFiscais.h"
#include "conversion/Estados.h"
#include <gtest/gtest.h>
#include <vector>

using D = DocumentosFiscais::Documento;

TEST(TaxNumbers, EachValueReadsAsTheDocumentItIsOrAsWhatIsWrongWithIt)
{
    struct Caso {
        const char* valor;
        D esperado;
    };
    const std::vector<Caso> casos = {
        // CPF
        {"52998224725", D::Cpf},
        {"529.982.247-25", D::Cpf},
        {" 529 982 247 25\u00A0", D::Cpf},
        {"52998224726", D::CpfDigitos},       // second check digit
        {"52998224735", D::CpfDigitos},       // first check digit
        {"529.982.247-52", D::CpfDigitos},    // digits swapped
        {"00000000000", D::Repetido},
        {"111.111.111-11", D::Repetido},      // its check digits hold, yet it is no number
        {"99999999999", D::Repetido},
        // CNPJ of digits
        {"11222333000181", D::Cnpj},
        {"11.222.333/0001-81", D::Cnpj},
        {"11.222.333/0001-80", D::CnpjDigitos},
        {"11.222.333/0001-18", D::CnpjDigitos},
        {"00.000.000/0000-00", D::Repetido},
        {"11111111111111", D::Repetido},
        // CNPJ of the alphanumeric form: letters weigh their code minus 48
        {"12.ABC.345/01DE-35", D::Cnpj},
        {"12abc34501de35", D::Cnpj},            // lower case is the same number
        {"12ABC34501DE53", D::CnpjDigitos},
        {"12ABC34501DF35", D::CnpjDigitos},     // one letter changed
        {"12ABC34501DE3A", D::Forma},           // the check digits are digits
        {"12ÁBC34501DE35", D::Forma},           // only A to Z
        // neither
        {"5299822472", D::Forma},
        {"529982247250", D::Forma},
        {"ABC", D::Forma},
        {"", D::Vazio},
        {" ./- ", D::Vazio},
        {"ISENTO", D::Isento},
        {"isenta", D::Isento},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DocumentosFiscais::documento(QString::fromUtf8(c.valor)), c.esperado) << c.valor;
}

TEST(TaxNumbers, CheckDigitsOfEveryPositionAreHeldToTheNumber)
{
    // Changing any one character of a valid number breaks it: a digit for another digit, a letter
    // for the next letter (a letter for a digit eleven codes away is what the scheme cannot see:
    // B and 7 weigh alike there).
    for (const char* valido : {"52998224725", "11222333000181", "12ABC34501DE35"}) {
        const QString v = QString::fromLatin1(valido);
        for (int i = 0; i < v.size(); ++i) {
            QString outro = v;
            const char16_t u = v[i].unicode();
            outro[i] = u >= 'A' ? QChar(static_cast<char16_t>(u + 1)) : QLatin1Char(u == '7' ? '3' : '7');
            const D d = DocumentosFiscais::documento(outro);
            EXPECT_TRUE(d == D::CpfDigitos || d == D::CnpjDigitos) << outro.toStdString();
        }
    }
}

TEST(BarCodes, GtinsAreHeldToTheirCheckDigitAndOtherCodesAreLeftAlone)
{
    using C = DocumentosFiscais::CodigoBarras;
    struct Caso {
        const char* valor;
        C esperado;
    };
    const std::vector<Caso> casos = {
        {"96385074", C::Valido},          // EAN-8
        {"036000291452", C::Valido},      // GTIN-12
        {"7891000315507", C::Valido},     // EAN-13
        {"17891000315504", C::Valido},    // GTIN-14
        {" 7891000315507 ", C::Valido},   // blanks around are dropped by the run too
        {"96385075", C::Digito},
        // UPC-E: its check digit is the one of the UPC-A it abbreviates (042100005264 and
        // 065100004327), not an EAN-8's.
        {"04252614", C::Valido},
        {"06543217", C::Valido},
        {"04252615", C::Digito},
        {"24252615", C::Digito},          // number system 2: no UPC-E, and a wrong EAN-8
        {"036000291453", C::Digito},
        {"7891000315508", C::Digito},
        {"7891000315570", C::Digito},     // two digits swapped
        {"17891000315505", C::Digito},
        {"1234", C::Outro},               // the store's own code
        {"789100031550", C::Digito},      // twelve digits: held to the GTIN-12 rule
        {"78910003155077", C::Digito},
        {"789100031550A", C::Outro},
        {"7891-000315507", C::Outro},
        {"", C::Outro},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DocumentosFiscais::codigoBarras(QString::fromLatin1(c.valor)), c.esperado) << c.valor;
}

TEST(StatesAndCeps, OnlyTheTwentySevenStatesAndEightDigitCepsPass)
{
    for (const char* uf : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"})
        EXPECT_TRUE(DocumentosFiscais::ufValida(QString::fromLatin1(uf))) << uf;
    for (const char* uf : {"", "mg", "M", "MGG", "XX", "EX", "BR", "S P"})
        EXPECT_FALSE(DocumentosFiscais::ufValida(QString::fromLatin1(uf))) << uf;

    struct Cep {
        const char* valor;
        bool valido;
    };
    const std::vector<Cep> ceps = {
        {"30130000", true}, {"30.130-000", true}, {"30130-000", true}, {" 30130 000 ", true},
        // Any mask that leaves the eight digits, as the run keeps them.
        {"30/130-000", true}, {"CEP 30130-000", true}, {"30130\u00A0000", true},
        {"3013000", false}, {"301300000", false}, {"30130-00O", false}, {"", false}, {" .  - ", false},
        {"00000000", false}, {"00.000-000", false},
    };
    for (const Cep& c : ceps)
        EXPECT_EQ(DocumentosFiscais::cepValido(QString::fromUtf8(c.valor)), c.valido) << c.valor;
}

TEST(TaxNumbers, AFieldOfMaskBlanksAndNoBreakSpacesHoldsNoDocument)
{
    for (const char* vazio : {"", "   ", "  .   .   /    -  ", ".", "-", "\u00A0", " \u00A0/\u00A0 ", "()"})
        EXPECT_FALSE(DocumentosFiscais::preenchido(QString::fromUtf8(vazio))) << vazio;
    for (const char* cheio : {"0", " 529.982.247-25 ", "ISENTO", "x", "Á"})
        EXPECT_TRUE(DocumentosFiscais::preenchido(QString::fromUtf8(cheio))) << cheio;
}

TEST(States, ANameWrittenOutIsItsTwoLettersAndNothingElseIs)
{
    struct Caso {
        const char* valor;
        const char* porExtenso;  // Estados::porExtenso
        const char* sigla;       // Estados::sigla
    };
    const std::vector<Caso> casos = {
        {"Paraná", "PR", "PR"},
        {"PARANA", "PR", "PR"},
        {"Pará", "PA", "PA"},
        {"Minas Gerais", "MG", "MG"},
        {"minas  gerais\u00A0", "MG", "MG"},
        {"São Paulo", "SP", "SP"},
        {"Sao-Paulo", "SP", "SP"},
        {"Estado de São Paulo", "SP", "SP"},
        {"ESTADO DO PARANÁ", "PR", "PR"},
        {"Estado da Bahia", "BA", "BA"},
        {"Estado do Rio Grande do Sul", "RS", "RS"},
        {"Mato Grosso", "MT", "MT"},
        {"Mato Grosso do Sul", "MS", "MS"},
        {"Distrito Federal", "DF", "DF"},
        {"Espírito Santo", "ES", "ES"},
        {"Amapá", "AP", "AP"},
        {"Rondônia", "RO", "RO"},
        {"Piauí", "PI", "PI"},
        {"Ceará", "CE", "CE"},
        {"Maranhão", "MA", "MA"},
        {"Goiás", "GO", "GO"},
        {"Paraíba", "PB", "PB"},
        // The two letters are no name written out; the check compares cities by them too.
        {"sp", "", "SP"},
        {"S.P.", "", "SP"},
        {"", "", ""},
        {"Minas", "", ""},
        {"Paulista", "", ""},
        {"Estado", "", ""},
        {"Paraná 2", "", "PR"},      // a digit: no name, though its letters spell one
        {"(Paraná)", "", "PR"},
        {"Estado de Minas", "", ""},
    };
    for (const Caso& c : casos) {
        const QString v = QString::fromUtf8(c.valor);
        EXPECT_EQ(Estados::porExtenso(v), QString::fromLatin1(c.porExtenso)) << c.valor;
        EXPECT_EQ(Estados::sigla(v), QString::fromLatin1(c.sigla)) << c.valor;
    }
}
