// Reading numbers, dates and NULLs out of field values.
#include "common/AppError.h"
#include "db/FieldValue.h"
#include <gtest/gtest.h>

TEST(FieldValueText, NumbersKeptAsTextByTheLegacySystem)
{
    struct Case { const char* text; bool ok; double value; } cases[] = {
        {"12,50", true, 12.5},      {"1.234,56", true, 1234.56}, {"219.48", true, 219.48},
        {" -3,5 ", true, -3.5},     {"0,0001", true, 0.0001},    {"1E20", true, 1e20},
        {"1234567,89", true, 1234567.89}, {".5", true, 0.5},     {"1.234", false, 0},
        {"12.345.678", false, 0},   {"1,234.56", false, 0},      {"abc", false, 0},
        {"12,5,0", false, 0},
        // Nothing typed reads as NULL does; money signs and foreign digit groups stay errors.
        {"", true, 0},              {"   ", true, 0},            {"\t\r\n", true, 0},
        {"R$ 5,00", false, 0},      {"5,00 R$", false, 0},        {"nan", false, 0},
        {"inf", false, 0},
        // The edges of each form, read by hand: digit groups must be whole, a comma ends them,
        // the database's form takes a bare point and an exponent, blanks only outside and only
        // the plain ones (a no-break space is not one).
        {"1.2345,6", false, 0},     {"1234.567,8", false, 0},    {"+1.234.567,", true, 1234567},
        {"1.234.", false, 0},       {"12.", true, 12},           {"-.5e1", true, -5},
        {"1.5e", false, 0},         {",e5", false, 0},           {"12,e1", true, 120},
        {"\t12,5\n", true, 12.5},   {"1 234,5", false, 0},       {"1.234,5e2", false, 0},
        {"\u00a012,5", false, 0},    {"12,5x", false, 0},         {"\u0661\u0662", false, 0}};
    for (const Case& c : cases) {
        const FieldValue v = FieldValue::text(QString::fromUtf8(c.text));
        const std::optional<double> lido = v.toFloat();  // the same reading, without raising
        EXPECT_EQ(lido.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v.asFloat(), c.value) << c.text;
            EXPECT_DOUBLE_EQ(lido.value_or(0), c.value) << c.text;
        } else {
            EXPECT_THROW(v.asFloat(), AppError) << c.text;
        }
    }
}

TEST(FieldValueText, NullReadsAsDefaults)
{
    const FieldValue n = FieldValue::null();
    EXPECT_TRUE(n.isNull());
    EXPECT_EQ(n.asString(), QString());
    EXPECT_EQ(n.asInteger(), 0);
    EXPECT_EQ(n.asFloat(), 0.0);
    EXPECT_EQ(n.toFloat(), 0.0);
    EXPECT_EQ(n.asDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
}

TEST(FieldValueText, IntegersAndDates)
{
    EXPECT_EQ(FieldValue::text(QStringLiteral(" 00017 ")).asInteger(), 17);
    EXPECT_THROW(FieldValue::text(QStringLiteral("A01")).asInteger(), AppError);
    EXPECT_EQ(FieldValue::real(2.5).asString(), QStringLiteral("2,5"));
    EXPECT_EQ(FieldValue::text(QStringLiteral("15/03/2012")).asDateTime().date(), QDate(2012, 3, 15));
    EXPECT_THROW(FieldValue::text(QStringLiteral("31/02/2012")).asDateTime(), AppError);
    // Day counts read as dates on the scale whose day 0 is 30-12-1899.
    EXPECT_EQ(FieldValue::integer(41000).asDateTime().date(), QDate(2012, 4, 1));
}

TEST(FieldValueText, DatesKeptAsTextReadAsTheRegionalShortDateReaderReadsThem)
{
    // "" stands for a date that holds nothing: it reads as NULL does, 30/12/1899.
    struct Case { const char* text; const char* expected; } cases[] = {
        {"15/03/2012", "15/03/2012 00:00:00"}, {"5/3/2001", "05/03/2001 00:00:00"},
        {"05/03/01", "05/03/2001 00:00:00"},   {"05/03/29", "05/03/2029 00:00:00"},
        {"05/03/30", "05/03/1930 00:00:00"},   {"1/1/99", "01/01/1999 00:00:00"},
        {"15/03/2012 14:05", "15/03/2012 14:05:00"}, {"15/03/2012 7:05:09", "15/03/2012 07:05:09"},
        {" 15/03/2012 ", "15/03/2012 00:00:00"}, {"2012-03-15", "15/03/2012 00:00:00"},
        {"2012-03-15 10:20:30", "15/03/2012 10:20:30"}, {"29/02/2000", "29/02/2000 00:00:00"},
        {"", ""}, {"   ", ""}, {"00/00/0000", ""}, {"0000-00-00", ""}, {"0000-00-00 00:00:00", ""},
        {"1975-00-00", ""}, {"00/05/1975", ""}, {"12/00/1975", ""}, {"0/0/00", ""}, {"12/05/0000", ""},
    };
    for (const Case& c : cases) {
        const QDateTime d = FieldValue::text(QString::fromUtf8(c.text)).asDateTime();
        const QString expected = *c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("30/12/1899 00:00:00");
        EXPECT_EQ(d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), expected) << c.text;
    }
    // Impossible dates and other forms still stop the run.
    for (const char* bad : {"31/02/2000", "29/02/1900", "32/01/2000", "15/13/2012", "15/03/212", "15/03/20123",
                            "15-03-2012", "15.03.2012", "2012/03/15", "15/03", "15/03/2012 25:00", "15/03/2012 10:5",
                            "15/03/2012x", "abc", "2012-3-15", " 15/03/2012"})
        EXPECT_THROW(FieldValue::text(QString::fromUtf8(bad)).asDateTime(), AppError) << bad;
}
