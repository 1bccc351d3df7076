// Texts stored double-encoded by the legacy system: which are repaired, and which must stay.
#include "db/DoubleEncoding.h"
#include "db/Win1252.h"
#include <gtest/gtest.h>

namespace {
// The text a latin1 column hands out for the UTF-8 bytes of t.
QString doubleEncoded(const QString& t)
{
    const QByteArray b = t.toUtf8();
    return Win1252::decode(b.constData(), static_cast<int>(b.size()));
}
}  // namespace

TEST(DoubleEncoding, RepairsWholeTextsAndLeavesCorrectOnesAlone)
{
    using K = DoubleEncoding::Kind;
    struct Case { QString in; K kind; QString repaired; } cases[] = {
        // Double-encoded, as the server hands them out.
        {QStringLiteral("JosÃ© ConceiÃ§Ã£o"), K::Whole, QStringLiteral("José Conceição")},
        {QStringLiteral("SÃ£o Paulo"), K::Whole, QStringLiteral("São Paulo")},
        {QStringLiteral("SÃ£O PAULO"), K::Whole, QStringLiteral("SãO PAULO")},
        {QStringLiteral("GOIÃ¢NIA"), K::Whole, QStringLiteral("GOIâNIA")},
        {QStringLiteral("LaboratÃ³rio MÃ©dico"), K::Whole, QStringLiteral("Laboratório Médico")},
        // Á and Í: their second byte is one WIN1252 leaves undefined (U+0081, U+008D).
        {doubleEncoded(QStringLiteral("ÁGUA")), K::Whole, QStringLiteral("ÁGUA")},
        {doubleEncoded(QStringLiteral("ÍNDIO")), K::Whole, QStringLiteral("ÍNDIO")},
        {doubleEncoded(QStringLiteral("AÇÃO € “Nº”")), K::Whole, QStringLiteral("AÇÃO € “Nº”")},
        // Read as strict ISO 8859-1 instead, the same bytes.
        {QString::fromLatin1(QStringLiteral("“Nº”").toUtf8()), K::Whole, QStringLiteral("“Nº”")},
        // Letters typed with their accents apart, then double-encoded: repaired and composed.
        {doubleEncoded(QStringLiteral("São Paulo").normalized(QString::NormalizationForm_D)), K::Whole,
         QStringLiteral("São Paulo")},
        {doubleEncoded(QStringLiteral("Conceição").normalized(QString::NormalizationForm_D)), K::Whole,
         QStringLiteral("Conceição")},
        // An accent that makes no letter the target stores (x̃, ā) is no text typed here.
        {doubleEncoded(QStringLiteral("Sx\u0303o")), K::Partial, {}},
        {doubleEncoded(QStringLiteral("Sa\u0304o")), K::Partial, {}},
        // Saved twice through a latin1 connection: both layers undone.
        {doubleEncoded(doubleEncoded(QStringLiteral("João"))), K::Whole, QStringLiteral("João")},
        // Correct texts: never touched.
        {QStringLiteral("MÃE"), K::None, {}}, {QStringLiteral("SÃO"), K::None, {}},
        {QStringLiteral("AÇÃO"), K::None, {}}, {QStringLiteral("Ã"), K::None, {}},
        {QStringLiteral("©"), K::None, {}}, {QStringLiteral("ª"), K::None, {}}, {QStringLiteral("º"), K::None, {}},
        {QStringLiteral("IRMÃ DE SÃ O"), K::None, {}}, {QStringLiteral("Ã "), K::None, {}},
        {QStringLiteral("JOSÉ DA SILVA"), K::None, {}}, {QStringLiteral("plain ascii"), K::None, {}},
        {QString(), K::None, {}}, {QStringLiteral("1º ANDAR, 2ª VIA"), K::None, {}},
        // Bytes that are valid UTF-8 but no character anyone typed here (U+04D4, a control).
        {QStringLiteral("AVÓ”"), K::None, {}}, {QStringLiteral("Â\u0085"), K::None, {}},
        // A character no latin1 column holds: the text did not pass through one.
        {QStringLiteral("SÃ£o ✓"), K::None, {}},
        // Partly double-encoded: cannot be repaired without guessing.
        {QStringLiteral("JosÃ© Conceição"), K::Partial, {}},
        {QStringLiteral("MÃE de JosÃ©"), K::Partial, {}},
    };
    for (const Case& c : cases) {
        const DoubleEncoding::Reading r = DoubleEncoding::read(c.in);
        EXPECT_EQ(r.kind, c.kind) << c.in.toStdString();
        EXPECT_EQ(r.repaired, c.repaired) << c.in.toStdString();
    }
}
