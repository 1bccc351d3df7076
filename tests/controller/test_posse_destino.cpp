// Who holds the target file for a span of work: attached for the work, released where no
// attachment may hold it, and back to what it was at the end, whatever ends the span.
#include "TargetFixture.h"
#include "app/salvaguarda/CopiaDestino.h"
#include "app/salvaguarda/PosseDestino.h"
#include "common/AppError.h"
#include "db/TargetDatabase.h"
#include "db/TargetTransaction.h"
#include <gtest/gtest.h>
#include <stdexcept>

TEST(TargetOwnership, ReleasedForASpanThenTakenBackAsItWas)
{
    TargetFixture t;
    ASSERT_TRUE(t.db.connected());
    if (!t.tr.active())
        t.tr.start();
    try {
        PosseDestino liberado(t.db, t.tr, PosseDestino::Durante::Liberado);
        EXPECT_FALSE(t.db.connected());
        EXPECT_FALSE(CopiaDestino::emUso(t.path())) << "no attachment holds the file meanwhile";
        throw std::runtime_error("the span ends by an error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(t.db.connected());
    EXPECT_TRUE(t.tr.active()) << "the transaction is started again, as it was";
    EXPECT_TRUE(CopiaDestino::emUso(t.path()));
}

TEST(TargetOwnership, AttachedForASpanThenLetGo)
{
    TargetFixture t;
    t.db.disconnect();
    {
        PosseDestino posse(t.db, t.tr, PosseDestino::Durante::Conectado);
        EXPECT_TRUE(t.db.connected());
        EXPECT_TRUE(t.tr.active());
        EXPECT_TRUE(CopiaDestino::emUso(t.path()));
    }
    EXPECT_FALSE(t.db.connected());
    EXPECT_FALSE(CopiaDestino::emUso(t.path())) << "let go at the end of the span";

    // A file that cannot be attached: the reason, and nothing held.
    t.db.setDatabaseName(t.path() + QStringLiteral(".nao-existe"));
    try {
        PosseDestino posse(t.db, t.tr, PosseDestino::Durante::Conectado);
        ADD_FAILURE() << "attached";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Banco de destino: o arquivo não existe. "))) << e.message().toStdString();
        EXPECT_TRUE(e.message().section(QChar(13), 1).startsWith(QStringLiteral("Confira o caminho"))) << e.message().toStdString();
    }
    EXPECT_FALSE(t.db.connected());
}
