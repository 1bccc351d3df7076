/*
 * Holds the single attachment to the target database and what belongs to it: its SQL dialect, a
 * generation number that grows at each successful attach, and the reference cache, which is
 * cleared whenever the attachment is made or dropped. Transactions register themselves here, so
 * that disconnect(), a failed testConnected() and the destructor roll each one back before the
 * attachment goes. createDatabase() stands apart from this state: it makes a file and detaches
 * from it at once.
 */
#include "db/TargetDatabase.h"
#include "common/AppError.h"
#include "db/FalhaDestino.h"
#include "db/FbClient.h"
#include "db/FbHandle.h"
#include "db/MensagemServidor.h"
#include "db/ReferenceCache.h"
#include "db/TargetTransaction.h"
#include <algorithm>
#include <utility>
#include <vector>

using namespace Firebird;

// Transactions added by registerTransaction(); the list does not own them.
struct TargetDatabase::Transactions {
    std::vector<TargetTransaction*> list;
};

namespace {
// The connection character set: every accented letter of Portuguese has a single byte in it,
// and the client refuses (instead of replacing) any character it cannot hold.
const char* const kConnectionCharset = "WIN1252";

// Builds the attach parameters used by connect() and createDatabase(): user, password, connection
// character set, and a tag declaring the file name UTF-8, as both callers convert the path.
FbHandle<IXpbBuilder> makeDpb(FbClient::Status& st, const QString& user, const QString& password)
{
    FbHandle<IXpbBuilder> dpb(FbClient::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, kConnectionCharset);
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    return dpb;
}

// The reply is the item code, a two-byte little-endian length, then a value of that length: for
// the bytes item, 1, 0, 3 the dialect is 3. When the first byte is not the item asked for, dialect
// 1 is assumed.
int readDialect(IAttachment* att)
{
    FbClient::Status st;
    const unsigned char items[] = {isc_info_db_sql_dialect, isc_info_end};
    unsigned char buf[64] = {};
    att->getInfo(&st, sizeof items, items, sizeof buf, buf);
    if (buf[0] == isc_info_db_sql_dialect) {
        const int len = isc_vax_integer(reinterpret_cast<const char*>(buf + 1), 2);
        return static_cast<int>(isc_vax_integer(reinterpret_cast<const char*>(buf + 3), static_cast<short>(len)));
    }
    return 1;
}
}  // namespace

TargetDatabase::TargetDatabase()
    : m_transactions(std::make_unique<Transactions>()), m_references(std::make_unique<ReferenceCache>())
{
}

// After disconnect(), each transaction still registered loses its pointer back to this object, so
// none of them calls into it once it is gone.
TargetDatabase::~TargetDatabase()
{
    disconnect();
    for (TargetTransaction* t : m_transactions->list)
        t->m_database = nullptr;
}

IMaster* TargetDatabase::master() { return FbClient::master(); }

void TargetDatabase::connect()
{
    if (m_attachment)
        return;
    if (m_databaseName.isEmpty())
        throw AppError(QStringLiteral("Nenhum banco de dados de destino foi informado."));
    FbClient::Status st;
    // On a client error dropAttachment() undoes a half-made attach, so connected() stays false and
    // the generation is not increased.
    try {
        {
            const FbHandle<IXpbBuilder> dpb = makeDpb(st, m_userName, m_password);
            m_attachment = FbClient::provider()->attachDatabase(
                &st, m_databaseName.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        }
        m_dialect = readDialect(m_attachment);
        // Prepared statements carry the generation they were made in, so a new number keeps those
        // of an earlier attachment from being reused.
        ++m_generation;
        m_references->clear();
    } catch (const FbException& e) {
        dropAttachment();
        throw FalhaDestino(e).erro();
    }
}

void TargetDatabase::dropAttachment()
{
    m_references->clear();
    if (!m_attachment)
        return;
    // std::exchange nulls the member before the detach, so connected() is false from here on
    // whatever the detach does.
    FbHandle<IAttachment>(std::exchange(m_attachment, nullptr)).finish([](IAttachment* a, ThrowStatusWrapper* st) {
        a->detach(st);  // releases the interface
    });
}

void TargetDatabase::disconnect()
{
    // Transactions are rolled back while their attachment still exists.
    for (TargetTransaction* t : m_transactions->list)
        t->forceRollback();
    dropAttachment();
}

bool TargetDatabase::testConnected()
{
    if (!m_attachment)
        return false;
    try {
        FbClient::Status st;
        const unsigned char items[] = {isc_info_ods_version, isc_info_end};
        unsigned char buf[32];
        m_attachment->getInfo(&st, sizeof items, items, sizeof buf, buf);
        return true;
    } catch (const FbException&) {
        for (TargetTransaction* t : m_transactions->list)
            t->forceRollback();
        // The attachment is taken as dead: after its transactions are forced back, the interface
        // is only released, not detached.
        IAttachment* att = m_attachment;
        m_attachment = nullptr;
        m_references->clear();
        att->release();
        return false;
    }
}

void TargetDatabase::registerTransaction(TargetTransaction* t) { m_transactions->list.push_back(t); }

void TargetDatabase::unregisterTransaction(TargetTransaction* t)
{
    auto& l = m_transactions->list;
    // Every occurrence of the pointer goes, and the default transaction is forgotten if it was
    // this one.
    l.erase(std::remove(l.begin(), l.end(), t), l.end());
    if (m_defaultTransaction == t)
        m_defaultTransaction = nullptr;
}

void TargetDatabase::createDatabase(const QString& path, int dialect, const QString& user,
                                    const QString& password, const QString& defaultCharset)
{
    FbClient::Status st;
    try {
        FbHandle<IAttachment> att;
        {
            const FbHandle<IXpbBuilder> dpb = makeDpb(st, user, password);
            dpb->insertInt(&st, isc_dpb_sql_dialect, dialect);
            dpb->insertInt(&st, isc_dpb_page_size, 8192);
            dpb->insertInt(&st, isc_dpb_force_write, 0);  // fixtures and demo files: speed over durability
            dpb->insertString(&st, isc_dpb_set_db_charset, defaultCharset.toUtf8().constData());
            att.reset(FbClient::provider()->createDatabase(&st, path.toUtf8().constData(),
                                                           dpb->getBufferLength(&st), dpb->getBuffer(&st)));
        }
        att->detach(&st);  // releases the interface
        // take() empties the handle after the detach, so its destructor does not release the
        // interface a second time.
        att.take();
    } catch (const FbException& e) {
        throw FalhaDestino(e).erro();
    }
}

void TargetDatabase::recusaDesligamentoPorSinal(void (*aoSinal)()) { FbClient::recusaDesligamentoPorSinal(aoSinal); }
