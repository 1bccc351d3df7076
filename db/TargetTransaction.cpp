/*
 * Keeps one transaction of the target database and the client library's handle behind it. On
 * construction it registers with its database and becomes that database's default transaction when
 * none is set. It also keeps a list of the queries bound to it. Commit, rollback and the forced
 * rollback all drop the open cursors of those queries before the handle ends. Both rollbacks also
 * empty the database's reference cache. Destruction and a change of database roll back whatever is
 * still active.
 */
#include "db/TargetTransaction.h"
#include "db/ReferenceCache.h"
#include "common/AppError.h"
#include "db/FalhaDestino.h"
#include "db/FbClient.h"
#include "db/FbHandle.h"
#include "db/MensagemServidor.h"
#include "db/TargetDatabase.h"
#include "db/TargetQuery.h"
#include <algorithm>
#include <utility>
#include <vector>

using namespace Firebird;

// Queries register themselves here, so that ending the transaction can drop their cursors and
// destruction can detach them.
struct TargetTransaction::Queries {
    std::vector<TargetQuery*> list;
};

TargetTransaction::TargetTransaction(TargetDatabase* database)
    : m_queries(std::make_unique<Queries>())
{
    setDatabase(database);
}

TargetTransaction::~TargetTransaction()
{
    // The rollback runs while the queries are still listed, so closeCursors still reaches them
    // before they are told to forget this transaction.
    forceRollback();
    for (TargetQuery* q : m_queries->list)
        q->forgetTransaction();
    if (m_database)
        m_database->unregisterTransaction(this);
}

void TargetTransaction::setDatabase(TargetDatabase* database)
{
    // Setting the same database is a no-op, so an active transaction survives it; a different
    // database first rolls back what is active on the old one.
    if (m_database == database)
        return;
    forceRollback();
    if (m_database)
        m_database->unregisterTransaction(this);
    m_database = database;
    if (m_database) {
        m_database->registerTransaction(this);
        if (!m_database->defaultTransaction())
            m_database->setDefaultTransaction(this);
    }
}

void TargetTransaction::start()
{
    // A held handle means the transaction is active; start never replaces it.
    if (m_handle)
        throw AppError(QStringLiteral("A transação já está ativa."));
    if (!m_database || !m_database->connected())
        throw AppError(QStringLiteral("O banco de dados de destino não está conectado."));
    try {
        FbClient::Status st;
        // The client library reports failures as FbException; they are raised again as the error
        // that FalhaDestino builds from them.
        m_handle = m_database->attachment()->startTransaction(&st, 0, nullptr);
    } catch (const FbException& e) {
        throw FalhaDestino(e).erro();
    }
}

void TargetTransaction::closeCursors()
{
    for (TargetQuery* q : m_queries->list)
        q->dropCursor();
}

void TargetTransaction::commit()
{
    if (!m_handle)
        throw AppError(QStringLiteral("A transação não está ativa."));
    // Cursors go first, so no query is left holding a result of a transaction that has ended.
    closeCursors();
    try {
        FbClient::Status st;
        m_handle->commit(&st);  // releases the interface on success
        // The handle is cleared only after commit returns; if commit raises, the handle stays and
        // the transaction is still active for a rollback.
        m_handle = nullptr;
    } catch (const FbException& e) {
        throw FalhaDestino(e).erro();
    }
}

void TargetTransaction::rollback()
{
    if (!m_handle)
        throw AppError(QStringLiteral("A transação não está ativa."));
    closeCursors();
    // What the mirrored tables held may be undone back to any commit point: read them again.
    if (m_database)
        m_database->referenceCache().clear();
    try {
        FbClient::Status st;
        m_handle->rollback(&st);
        m_handle = nullptr;
    } catch (const FbException& e) {
        throw FalhaDestino(e).erro();
    }
}

void TargetTransaction::forceRollback()
{
    if (!m_handle)
        return;
    closeCursors();
    if (m_database)
        m_database->referenceCache().clear();
    // std::exchange forgets the handle before the rollback runs, so the transaction counts as
    // ended whatever finish does with a failure.
    FbHandle<ITransaction>(std::exchange(m_handle, nullptr)).finish([](ITransaction* t, ThrowStatusWrapper* st) {
        t->rollback(st);  // releases the interface
    });
}

void TargetTransaction::registerQuery(TargetQuery* q) { m_queries->list.push_back(q); }

void TargetTransaction::unregisterQuery(TargetQuery* q)
{
    auto& l = m_queries->list;
    // Every entry equal to q is removed, so a query registered twice leaves no stale pointer.
    l.erase(std::remove(l.begin(), l.end(), q), l.end());
}
