// Value normalization of the converter base, the shared text rules and the number literal form.
#include "TargetFixture.h"
#include "conversion/TextRules.h"
#include "conversion/classConversao.h"
#include "common/RegionalFormat.h"
#include "db/Win1252.h"
#include <QDate>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The value functions read no database, but the object needs a connection to exist.
class Normalization : public ::testing::Test {
protected:
    // Builds one fixture and one converter for the whole suite, shared by every TEST_F below; the
    // fixture comes first because the converter is constructed on its database.
    static void SetUpTestSuite() { fx = new TargetFixture; c = new TConversao(fx->db); }
    static void TearDownTestSuite()
    {
        // The converter is deleted before the fixture whose database it was built on.
        delete c;
        delete fx;
    }
    // Both pointers stay null until SetUpTestSuite runs, so they are only usable inside TEST_F
    // bodies of this suite.
    static TargetFixture* fx;
    static TConversao* c;
};
TargetFixture* Normalization::fx = nullptr;
TConversao* Normalization::c = nullptr;

// One expectation: funcao is only the name printed on a mismatch, entrada the input and saida the
// exact expected text.
struct Caso {
    const char* funcao;
    QString entrada;
    QString saida;
};

using Funcao = std::function<QString(const TConversao&, const QString&)>;

// Runs every case against the same converter; EXPECT_EQ keeps going after a mismatch, so one run
// reports all failing inputs with the function name and input.
void confere(const TConversao& c, const Funcao& f, const std::vector<Caso>& casos)
{
    for (const Caso& k : casos)
        EXPECT_EQ(f(c, k.entrada), k.saida) << k.funcao << "(\"" << k.entrada.toStdString() << "\")";
}

// Repeats unidade until the text reaches n characters, then cuts it to exactly n: n 120 with a
// ten-character unit is twelve copies, n 25 with "ab" is thirteen copies cut to 25. n of zero or
// less gives an empty text.
QString longo(int n, const QString& unidade)
{
    QString s;
    while (s.size() < n)
        s += unidade;
    return s.left(n);
}

}  // namespace

// StrZero pads on the left with '0' up to qtd characters and keeps longer texts whole; blanks
// count as characters, so " 5" at width 3 becomes "0 5", and a width of zero or below returns the
// value as it is.
TEST_F(Normalization, StrZeroFillsOnTheLeftAndNeverCuts)
{
    struct Z {
        QString valor;
        int qtd;
        QString saida;
    };
    const std::vector<Z> casos = {
        {"7", 3, "007"},     {"", 3, "000"},       {"12345", 3, "12345"}, {" 5", 3, "0 5"},
        {"123", 3, "123"},   {"AB", 5, "000AB"},   {"9", 0, "9"},         {"9", -2, "9"},
        {"", 0, ""},         {"12", 8, "00000012"},
    };
    for (const Z& z : casos)
        EXPECT_EQ(c->StrZero(z.valor, z.qtd), z.saida) << z.valor.toStdString() << " width " << z.qtd;
}

// Only ASCII digits survive, unless the trimmed text is the exemption word, which comes back
// upper-cased with its surrounding whitespace untouched; the feminine form and other words fall to
// the digit rule.
TEST_F(Normalization, TiraMascaraKeepsDigitsOrTheExemptionWord)
{
    confere(*c, [](const TConversao& t, const QString& v) { return t.TiraMascara(v); },
            {
                {"TiraMascara", "123.456.789-01", "12345678901"},
                {"TiraMascara", " isento ", " ISENTO "},
                {"TiraMascara", "ISENTO", "ISENTO"},
                {"TiraMascara", "\tIsento\r\n", "\tISENTO\r\n"},
                {"TiraMascara", "Isenta", ""},
                {"TiraMascara", "123 ISEN", ""},
                {"TiraMascara", "ISENTOS", ""},
                {"TiraMascara", "12.345-ABC", "12345"},
                {"TiraMascara", "", ""},
                {"TiraMascara", "abc", ""},
                {"TiraMascara", QString::fromUtf8("1²3٣4"), "134"},  // only ASCII digits count
            });
}

// FValidaData returns its result and also writes it into the argument. "/" and then "-" become
// ".", and a plain number is a day count from 30/12/1899 with a decimal comma whose fraction is
// dropped: 41000 is 01/04/2012, 2958465 is 31/12/9999, and one day more gives "".
TEST_F(Normalization, FValidaDataRewritesTheCallersText)
{
    const std::vector<Caso> casos = {
        {"FValidaData", "15/03/2012", "15.03.2012"},
        {"FValidaData", "15-03-2012", "15.03.2012"},
        {"FValidaData", "15.03.2012", "15.03.2012"},
        {"FValidaData", "2012-03/15", "2012-03.15"},  // "/" wins, "-" is then left alone
        {"FValidaData", "41000", "01/04/2012"},
        {"FValidaData", "41000,75", "01/04/2012"},      // a fraction is a time of day
        {"FValidaData", " 41000 ", "01/04/2012"},
        {"FValidaData", "0", "30/12/1899"},
        {"FValidaData", "1E3", "26/09/1902"},
        {"FValidaData", "2958465", "31/12/9999"},       // last day of the range
        {"FValidaData", "2958465,99", "31/12/9999"},
        {"FValidaData", "2958466", ""},                 // first day beyond it
        {"FValidaData", "20120315", ""},
        {"FValidaData", "abc", ""},
        {"FValidaData", "1,2,3", ""},
        {"FValidaData", "   ", ""},
    };
    for (const Caso& k : casos) {
        // A copy, because the call overwrites its argument and the expected input must stay intact
        // for the message.
        QString data = k.entrada;
        const QString r = c->FValidaData(data);
        EXPECT_EQ(r, k.saida) << k.entrada.toStdString();
        EXPECT_EQ(data, k.saida) << "the argument is rewritten: " << k.entrada.toStdString();
    }
}

// The empty text and the exact empty mask "  -   -" both become today's date in the regional short
// form.
TEST_F(Normalization, FValidaDataEmptyBecomesToday)
{
    for (const QString& vazio : {QString(), QStringLiteral("  -   -")}) {
        // The date is read before and after the call, so a run that crosses midnight still matches
        // one of them.
        const QString antes = RegionalFormat::dateToStr(QDate::currentDate());
        QString data = vazio;
        c->FValidaData(data);
        const QString depois = RegionalFormat::dateToStr(QDate::currentDate());
        EXPECT_TRUE(data == antes || data == depois) << data.toStdString();
        // Ten characters with a slash at index 2 is the dd/MM/yyyy layout the regional form uses.
        EXPECT_EQ(data.size(), 10);
        EXPECT_EQ(data[2], QLatin1Char('/'));
    }
    // Only the exact empty mask counts; another layout is read as text with hyphens.
    QString outra = QStringLiteral(" -  -");
    // " -  -" is not the empty mask, so its hyphens become points just as in "15-03-2012".
    EXPECT_EQ(c->FValidaData(outra), QStringLiteral(" .  ."));
}

// Non-digits are dropped and leading zeros removed, and an eight-digit number gets 31 in front:
// "3333-4444" becomes "3133334444", while "12345" and "1000" are left as they are.
TEST_F(Normalization, FValidaTelefone)
{
    confere(*c, [](const TConversao& t, const QString& v) { return t.FValidaTelefone(v); },
            {
                {"FValidaTelefone", "(031) 3333-4444", "3133334444"},
                {"FValidaTelefone", "3333-4444", "3133334444"},
                {"FValidaTelefone", "0031 3333 4444", "3133334444"},
                {"FValidaTelefone", "000", "0"},
                {"FValidaTelefone", "0", ""},
                {"FValidaTelefone", "", ""},
                {"FValidaTelefone", "   ", ""},
                {"FValidaTelefone", "  (31) 9876-5432 ", "3198765432"},
                {"FValidaTelefone", "33334444", "3133334444"},
                {"FValidaTelefone", "031 9 8765-4321", "31987654321"},
                {"FValidaTelefone", "12345", "12345"},
                {"FValidaTelefone", "0000333", "333"},
                {"FValidaTelefone", "1000", "1000"},
            });
}

TEST_F(Normalization, FVirgulaPonto)
{
    // 120 characters, twelve copies of the ten-digit unit, to show that nothing after a comma is
    // cut off.
    const QString cauda = longo(120, QStringLiteral("9876543210"));
    // Each comma becomes a point, and an empty text becomes "0.00"; blanks are trimmed when there
    // is a comma (" 3,0 ") but kept when there is not (" 7 ").
    confere(*c, [](const TConversao& t, const QString& v) { return t.FVirgulaPonto(v); },
            {
                {"FVirgulaPonto", "", "0.00"},
                {"FVirgulaPonto", "1.234,56", "1.234.56"},
                {"FVirgulaPonto", " 3,0 ", "3.0"},
                {"FVirgulaPonto", " 7 ", " 7 "},
                {"FVirgulaPonto", "1,2,3", "1.2.3"},
                {"FVirgulaPonto", ",", "."},
                // The rest of the text after a comma is kept whole, however long.
                {"FVirgulaPonto", "1," + cauda, "1." + cauda},
                {"FVirgulaPonto", cauda + "," + cauda + "," + cauda, cauda + "." + cauda + "." + cauda},
            });
}

TEST_F(Normalization, FRemoveCaracter)
{
    // 250 characters, 25 copies of the unit.
    const QString cauda = longo(250, QStringLiteral("ABCDEFGHIJ"));
    // Removes ( ) - . / and the apostrophe, then trims only the ends, so "a - b" keeps both inner
    // blanks; commas and semicolons stay.
    confere(*c, [](const TConversao& t, const QString& v) { return t.FRemoveCaracter(v); },
            {
                {"FRemoveCaracter", " (31) 3333-4444 ", "31 33334444"},
                {"FRemoveCaracter", "D'AVILA", "DAVILA"},
                {"FRemoveCaracter", " sem sinais ", " sem sinais "},
                {"FRemoveCaracter", "3004.90.69", "30049069"},
                {"FRemoveCaracter", "12/34-5(6)'7.8", "12345678"},
                {"FRemoveCaracter", "a - b", "a  b"},    // the trim applies to the ends only
                {"FRemoveCaracter", "- a -", "a"},
                {"FRemoveCaracter", "()-./'", ""},
                {"FRemoveCaracter", "x,y;z", "x,y;z"},   // other punctuation stays
                // Nothing after a removed character is lost, however long.
                {"FRemoveCaracter", "(" + cauda + ")-" + cauda, cauda + cauda},
            });
}

TEST_F(Normalization, FRetiraAcento)
{
    // Upper-cases, maps the accented letters in its table to bare letters and ':' and ';' to '.';
    // letters outside the table, such as é in "Café", pass through unchanged and are not
    // upper-cased.
    confere(*c, [](const TConversao& t, const QString& v) { return t.FRetiraAcento(v); },
            {
                {"FRetiraAcento", QString::fromUtf8("São João: Ação"), "SAO JOAO. ACAO"},
                {"FRetiraAcento", QString::fromUtf8("Café; pão"), QString::fromUtf8("CAFé. PAO")},
                {"FRetiraAcento", QString::fromUtf8("ÀÁÂÃÄàáâãä"), "AAAAAAAAAA"},
                {"FRetiraAcento", QString::fromUtf8("ÈÉÊÌÍÎÒÓÔÕÖÙÚÜÇç"), "EEEIIIOOOOOUUUCC"},
                {"FRetiraAcento", QString::fromUtf8("éõËÛÑíú"), QString::fromUtf8("éõËÛÑíú")},
                {"FRetiraAcento", "a:b;c", "A.B.C"},
                {"FRetiraAcento", "", ""},
            });
}

TEST_F(Normalization, FRetiraTracoAndFRetornaFJ)
{
    // Every hyphen goes, wherever it is; other marks stay.
    confere(*c, [](const TConversao& t, const QString& v) { return t.FRetiraTraco(v); },
            {
                {"FRetiraTraco", "30.130-000", "30.130000"},
                {"FRetiraTraco", "--a-b--", "ab"},
                {"FRetiraTraco", "", ""},
            });
    // Chooses by length: empty and eleven characters read F, twelve and fourteen read J, and a
    // mask counts, so a masked eleven-digit CPF reads J.
    confere(*c, [](const TConversao& t, const QString& v) { return t.FRetornaFJ(v); },
            {
                {"FRetornaFJ", "12345678901", "F"},
                {"FRetornaFJ", "12345678000199", "J"},
                {"FRetornaFJ", "123.456.789-01", "J"},
                {"FRetornaFJ", "", "F"},
                {"FRetornaFJ", "123456789012", "J"},
            });
}

TEST_F(Normalization, FNormalizaNCM)
{
    // Drops blanks, tabs, line breaks and ( ) - . / ' and keeps the first eight characters by
    // default: "3004906912345" becomes "30049069", while "3004.90" keeps its six.
    confere(*c, [](const TConversao& t, const QString& v) { return t.FNormalizaNCM(v); },
            {
                {"FNormalizaNCM", "30049069", "30049069"},
                {"FNormalizaNCM", "3004.90.69", "30049069"},
                {"FNormalizaNCM", "  3004.90.69  ", "30049069"},
                {"FNormalizaNCM", "3004-90/69", "30049069"},
                {"FNormalizaNCM", "3004 90 69", "30049069"},
                {"FNormalizaNCM", "3004906912345", "30049069"},
                {"FNormalizaNCM", "3004.90", "300490"},
                {"FNormalizaNCM", " . - / ", ""},
                {"FNormalizaNCM", " (3004).90-99 ", "30049099"},
                {"FNormalizaNCM", "30'04.90.99-10", "30049099"},
                {"FNormalizaNCM", "\t30 04\r90\n69", "30049069"},
                {"FNormalizaNCM", "(')", ""},
                {"FNormalizaNCM", "", ""},
            });
    // CODNBM keeps 20 characters of the same form.
    EXPECT_EQ(c->FNormalizaNCM(QStringLiteral("30'04.90.99-10"), 20), QStringLiteral("3004909910"));
    // Twenty-four digits are left once the mask is gone, and a width of 20 keeps the first twenty.
    EXPECT_EQ(c->FNormalizaNCM(QStringLiteral("(1234).5678.9012.3456.7890.12"), 20),
              QStringLiteral("12345678901234567890"));
}

TEST(TextRulesTest, PartTrimUpperQuoted)
{
    struct P {
        QString texto;
        int inicio, qtd;
        QString saida;
    };
    // copy counts its start from 1 and treats a start below 1 as 1: ("abc", 2, 100) is "bc" and
    // ("abc", -5, 2) is "ab"; a start past the end or a count of 0 gives "".
    for (const P& p : std::vector<P>{{"12", 0, 3, "12"},
                                     {"abc", 2, 100, "bc"},
                                     {"abc", 4, 1, ""},
                                     {"abc", -5, 2, "ab"},
                                     {"abc", 1, 0, ""},
                                     {"abc", 3, 1, "c"},
                                     {"", 1, 5, ""}})
        EXPECT_EQ(TextRules::copy(p.texto, p.inicio, p.qtd), p.saida)
            << p.texto.toStdString() << " " << p.inicio << " " << p.qtd;

    // trim removes control characters and blanks at both ends, but the next case shows it keeps
    // no-break spaces.
    EXPECT_EQ(TextRules::trim(QString::fromUtf8("\x01\t a b \r\n\x1f")), QStringLiteral("a b"));
    EXPECT_EQ(TextRules::trim(QString::fromUtf8("\u00a0x\u00a0")), QString::fromUtf8("\u00a0x\u00a0"));
    // upper changes only a to z; upperWin1252 also raises letters whose upper-case form exists in
    // Windows-1252 (ÿ to Ÿ) and leaves ß, µ, ÷ and ā as they are.
    EXPECT_EQ(TextRules::upper(QString::fromUtf8("azAZ09 ção ÿ")), QString::fromUtf8("AZAZ09 çãO ÿ"));
    EXPECT_EQ(TextRules::upperWin1252(QString::fromUtf8("azAZ09 são joão ÿ ß µ ÷ ā")),
              QString::fromUtf8("AZAZ09 SÃO JOÃO Ÿ ß µ ÷ ā"));
    // quoted doubles each apostrophe and wraps the whole text in apostrophes, so a null text
    // becomes two apostrophes.
    EXPECT_EQ(TextRules::quoted(QString()), QStringLiteral("''"));
    EXPECT_EQ(TextRules::quoted(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(TextRules::quoted(QStringLiteral("''")), QStringLiteral("''''''"));
    // right keeps the last n characters, or the whole text when it is shorter than n.
    EXPECT_EQ(TextRules::right(QStringLiteral("1234"), 3), QStringLiteral("234"));
    EXPECT_EQ(TextRules::right(QStringLiteral("12"), 3), QStringLiteral("12"));
    // Day, month and year joined by points inside apostrophes, with the year padded to four
    // digits.
    EXPECT_EQ(TextRules::dateLiteral(QDate(2013, 3, 5)), QStringLiteral("'05.03.2013'"));
    EXPECT_EQ(TextRules::dateLiteral(QDate(100, 1, 1)), QStringLiteral("'01.01.0100'"));
}

// Every character of the target's set is upper-cased to its Unicode upper-case form when the
// set holds that form, and is otherwise left alone; the result can always be stored.
TEST(TextRulesTest, UpperWin1252CoversTheWholeSet)
{
    // Counts the codes whose expected result differs from the input, so the final total pins how
    // many letters the rule changes.
    int mudados = 0;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        // Decodes one byte at a time, so each code is checked alone.
        const QString c = Win1252::decode(&byte, 1);
        if (c.isEmpty() || !Win1252::canEncode(c[0]))
            continue;  // one of the five codes the set leaves undefined
        const QChar maiuscula = c[0].toUpper();
        // The Unicode upper-case form when the set can store it, otherwise the character
        // unchanged.
        const QString esperado = Win1252::canEncode(maiuscula) ? QString(maiuscula) : c;
        EXPECT_EQ(TextRules::upperWin1252(c), esperado) << "code 0x" << std::hex << b;
        mudados += esperado != c;
    }
    // a to z, à to þ without ÷, and š œ ž ÿ.
    EXPECT_EQ(mudados, 26 + 30 + 4);
}

TEST(TextRulesTest, NumberLiteralSwitchPointsAndRounding)
{
    // saida is the shortest text that reads back as valor; literal is set only where numberLiteral
    // writes that same value differently, e.g. 123456789.123456789 as "1.23456789123456787E8".
    struct N {
        double valor;
        const char* saida;
        const char* literal = nullptr;  // where the target's own reading of saida lands elsewhere
    };
    const std::vector<N> casos = {
        {0, "0"},
        {-0.0, "0"},
        {10, "10"},
        {12.50, "12.5"},
        {1500, "1500"},
        {1500.5, "1500.5"},
        {-3.25, "-3.25"},
        {1234.56, "1234.56"},
        {99999999999.9999, "99999999999.9999"},
        // Fifteen digits that would read back as another number give way to the shortest text
        // that reads back as this one.
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {2.0 / 3, "0.6666666666666666"},
        {123456789.123456789, "123456789.12345679", "1.23456789123456787E8"},
        {-987654.3210987654321, "-987654.3210987655", "-9.8765432109876547E5"},
        // Integer digits: 15 stay plain, 16 switch to the exponent form.
        {999999999999999.0, "999999999999999"},
        {123456789012345.6, "123456789012345.6"},
        {999999999999999.9, "999999999999999.9", "9.9999999999999987E14"},  // fifteen digits: 1E15
        {1e15, "1E15"},
        {1234567890123456.0, "1.234567890123456E15"},
        {1e16, "1E16"},
        {1.7976931348623157e308, "1.7976931348623157E308"},  // fifteen digits round past the range
        {-1.7976931348623157e308, "-1.7976931348623157E308"},
        {1e20, "1E20"},
        {-2.5e21, "-2.5E21"},
        {1.5e300, "1.5E300"},
        // Small magnitudes: 0.00001 stays plain, anything below switches.
        {0.00001, "0.00001"},
        {0.0000123456789012345, "0.0000123456789012345"},
        {0.0000099, "9.9E-6"},
        {0.000009999999999999999, "9.999999999999999E-6", "9.9999999999999987E-6"},
        {1.5e-7, "1.5E-7"},
        {-1.5e-7, "-1.5E-7"},
        {1e-300, "1E-300"},
        {0.0001, "0.0001"},
        // Subnormal values have fewer digits of their own: the shortest text, not fifteen.
        {1.5e-310, "1.5E-310"},
        {4.9e-324, "5E-324"},
    };
    for (const N& n : casos) {
        // numberLiteral uses a point and the exponent form: up to 15 integer digits and magnitudes
        // down to 0.00001 stay plain, so 1e15 is "1E15" and 0.0000099 is "9.9E-6".
        EXPECT_EQ(TextRules::numberLiteral(n.valor), QString::fromLatin1(n.literal ? n.literal : n.saida)) << n.saida;
        // The regional form is the same text with the decimal comma.
        EXPECT_EQ(RegionalFormat::floatToStr(n.valor), QString::fromLatin1(n.saida).replace('.', ','));
        // Both texts must read back as exactly the same double, so no form may lose a bit.
        EXPECT_EQ(QString::fromLatin1(n.saida).toDouble(), n.valor) << n.saida << " reads back as another number";
        EXPECT_EQ(TextRules::numberLiteral(n.valor).toDouble(), n.valor) << n.saida << " reads back as another number";
    }
}

TEST(TextRulesTest, RegionalNumbersReadWithTheDecimalComma)
{
    struct L {
        const char* texto;
        bool ok;
        double valor;
    };
    // strToFloat takes the decimal comma, a sign, blanks at the ends and an exponent; a point,
    // digit groups, an empty text, inner blanks and a value beyond the double range ("1e999")
    // fail.
    for (const L& l : std::vector<L>{{"41000", true, 41000},
                                     {"41000,75", true, 41000.75},
                                     {" -3,5 ", true, -3.5},
                                     {",5", true, 0.5},
                                     {"5,", true, 5},
                                     {"1E3", true, 1000},
                                     {"1,5e-2", true, 0.015},
                                     {"+7", true, 7},
                                     {"1.5", false, 0},
                                     {"1.234,5", false, 0},
                                     {"", false, 0},
                                     {"abc", false, 0},
                                     {"1e999", false, 0},
                                     {"1 2", false, 0}}) {
        // Starts at -1 so a successful read that left v unwritten would not match.
        double v = -1;
        EXPECT_EQ(RegionalFormat::strToFloat(QString::fromLatin1(l.texto), &v), l.ok) << l.texto;
        if (l.ok) {
            EXPECT_DOUBLE_EQ(v, l.valor) << l.texto;
        }
    }
}

TEST(TextRulesTest, NoBreakSpacesAtTheEndsBecomeBlanksAndInsideStay)
{
    struct C {
        QString entrada, saida;
    };
    // Each no-break space in a run at either end becomes one blank, keeping the length, even when
    // a tab follows the run; those between other characters stay.
    const std::vector<C> casos = {
        {QStringLiteral("SÃO PAULO\u00A0"), QStringLiteral("SÃO PAULO ")},
        {QStringLiteral("\u00A0 SP \u00A0\t"), QStringLiteral("  SP  \t")},
        {QStringLiteral("SÃO\u00A0PAULO"), QStringLiteral("SÃO\u00A0PAULO")},
        {QStringLiteral("\u00A0A\u00A0B\u00A0"), QStringLiteral(" A\u00A0B ")},
        {QStringLiteral("\u00A0\u00A0"), QStringLiteral("  ")},
        {QStringLiteral("EMS"), QStringLiteral("EMS")},
        {QString(), QString()},
    };
    for (const C& c : casos) {
        EXPECT_EQ(TextRules::noBreakSpacesAtEndsAsBlanks(c.entrada), c.saida) << c.entrada.toStdString();
        // trim alone keeps no-break spaces, so converting the ends first is what lets the trim
        // clear them.
        const QString aparado = TextRules::trim(TextRules::noBreakSpacesAtEndsAsBlanks(c.entrada));
        EXPECT_FALSE(aparado.startsWith(QChar(0xA0)) || aparado.endsWith(QChar(0xA0)))
            << "no no-break space is left at an end";
    }
}
