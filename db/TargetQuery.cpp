/*
 * Runs SQL on the target attachment within the query's transaction, started on first use. Named
 * parameters are parsed once per text and their values kept as WIN1252 text; statements are
 * prepared through the StatementCache that Impl inherits, so one switched away from is taken back
 * without preparing again. open() opens a cursor and reads the first row at once; execSql()
 * commits for a COMMIT text, executes a parameterless text in one call and otherwise runs the
 * prepared statement; execLigado() sends typed values in a message made per combination of kinds.
 * After each successful send a set recorder gets the statement and its parameters.
 */
#include "db/TargetQuery.h"
#include "common/AppError.h"
#include "db/FalhaDestino.h"
#include "db/FbClient.h"
#include "db/FbHandle.h"
#include "db/MensagemServidor.h"
#include "db/ReferenceCache.h"
#include "db/SqlText.h"
#include "db/StatementCache.h"
#include "db/TargetDatabase.h"
#include "db/TargetDiagnosis.h"
#include "db/TargetRow.h"
#include "db/TargetTransaction.h"
#include "db/Win1252.h"
#include <QHash>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using namespace Firebird;
using TargetDiagnosis::encodeStatement;

namespace {
// Unset and Null both reach the server as NULL; only Value carries bytes.
enum class ParamKind { Unset, Null, Value };
struct ParamValue {
    ParamKind kind = ParamKind::Unset;
    QByteArray bytes;  // the value as text in the connection character set
};
}  // namespace

// The query's state behind its pointer: prepared statements through StatementCache, parsed text
// and parameter values, the cursor with its fetch buffer and decoded row, and execLigado() buffers
// kept from call to call.
struct TargetQuery::Impl : StatementCache {
    TargetDatabase& db;
    TargetTransaction* transaction = nullptr;

    // Parameters of the current text.
    QString parsedSource;
    // Made by SqlText::parseParams from parsedSource; while it is null nothing has been parsed,
    // which forces the first parse even of an empty text.
    QString parsedText;
    // One entry per placeholder in text order, so a name used twice appears twice; inputBuffer()
    // fills the message in this order.
    QStringList paramOrder;
    QHash<QString, ParamValue> params;

    // Result of open().
    FbHandle<IResultSet> rs;
    bool open = false;
    // Both start true, so a query never opened reads as having no rows.
    bool empty = true;
    bool eof = true;
    std::vector<unsigned char> buffer;
    std::vector<FieldValue> row;

    // Bound values (execLigado): their types, their message, and what the server returns.
    QByteArray boundTypes;
    std::vector<unsigned char> boundIn, boundOut;

    explicit Impl(TargetDatabase& d) : StatementCache(d), db(d) {}

    // eof is set with the cursor gone so next() stops.
    void dropCursor()
    {
        rs.finish([](IResultSet* r, ThrowStatusWrapper* st) { r->close(st); });  // close releases it
        eof = true;
    }
};

TargetQuery::TargetQuery(TargetDatabase& database) : d(std::make_unique<Impl>(database))
{
    // The default transaction may be null; such a query then raises in activeTransaction() when it
    // runs.
    d->transaction = database.defaultTransaction();
    if (d->transaction)
        d->transaction->registerQuery(this);
}

TargetQuery::TargetQuery(TargetDatabase& database, TargetTransaction& transaction)
    : d(std::make_unique<Impl>(database))
{
    d->transaction = &transaction;
    transaction.registerQuery(this);
}

TargetQuery::~TargetQuery()
{
    close();
    // Statements are freed before the query leaves its transaction's list.
    d->freeAll();
    if (d->transaction)
        d->transaction->unregisterQuery(this);
}

// The cursor goes, next() then reports the end, and any later run raises in activeTransaction().
void TargetQuery::forgetTransaction()
{
    d->dropCursor();
    d->transaction = nullptr;
}

void TargetQuery::dropCursor() { d->dropCursor(); }

void TargetQuery::setSql(const QString& text)
{
    // Each change of text closes an open cursor, whose row and columns belong to the old text.
    close();
    m_lines = QStringList{text};
}

void TargetQuery::clearSql()
{
    close();
    m_lines.clear();
}

void TargetQuery::addSql(const QString& line)
{
    close();
    m_lines.append(line);
}

static void ensureParsed(TargetQuery::Impl& d, const QString& text);

// Parses only when the text differs from the last one parsed. Values of names the new text still
// has are kept; others are dropped, and new names start Unset.
void ensureParsed(TargetQuery::Impl& d, const QString& text)
{
    if (d.parsedSource == text && !d.parsedText.isNull())
        return;
    d.paramOrder.clear();
    d.parsedText = SqlText::parseParams(text, d.paramOrder);
    d.parsedSource = text;
    QHash<QString, ParamValue> kept;
    for (const QString& n : d.paramOrder)
        kept.insert(n, d.params.value(n));
    d.params = kept;
}

QStringList TargetQuery::paramNames() const
{
    // Each name once, in order of first use: for :A, :B, :A the answer is A, B.
    ensureParsed(*d, sql());
    QStringList unique;
    for (const QString& n : d->paramOrder)
        if (!unique.contains(n))
            unique.append(n);
    return unique;
}

namespace {
ParamValue& paramSlot(TargetQuery::Impl& d, const QString& text, const QString& name)
{
    ensureParsed(d, text);
    // params holds exactly the names the text has (ensureParsed keeps it so).
    const auto slot = d.params.find(name.toUpper());
    if (slot == d.params.end())
        throw AppError(QStringLiteral("Parâmetro '%1' não encontrado no comando.").arg(name));
    return *slot;
}
}  // namespace

void TargetQuery::setParamText(const QString& name, const QString& value)
{
    ParamValue& p = paramSlot(*d, sql(), name);
    // On a character the set cannot hold the error names the parameter, and the slot keeps its
    // previous bytes and kind.
    try {
        p.bytes = Win1252::encode(value, d->db.substituiNoEnsaio());
    } catch (const AppError& e) {
        throw AppError(e.message() + QStringLiteral(" (parâmetro ") + name + QLatin1Char(')'));
    }
    p.kind = ParamKind::Value;
}

void TargetQuery::setParamInteger(const QString& name, qint64 value)
{
    ParamValue& p = paramSlot(*d, sql(), name);
    p.bytes = QByteArray::number(value);
    p.kind = ParamKind::Value;
}

void TargetQuery::setParamFloat(const QString& name, double value)
{
    ParamValue& p = paramSlot(*d, sql(), name);
    if (!std::isfinite(value))
        throw AppError(QStringLiteral("Valor numérico inválido para o parâmetro '%1'.").arg(name));
    // 17 significant digits bring any finite double back from the text unchanged.
    p.bytes = QByteArray::number(value, 'g', 17);
    p.kind = ParamKind::Value;
}

void TargetQuery::setParamDate(const QString& name, const QDate& value)
{
    ParamValue& p = paramSlot(*d, sql(), name);
    // An invalid date, a null QDate among them, is sent as NULL rather than refused.
    if (!value.isValid()) {
        p.kind = ParamKind::Null;
        return;
    }
    p.bytes = value.toString(QStringLiteral("dd.MM.yyyy")).toLatin1();
    p.kind = ParamKind::Value;
}

void TargetQuery::setParamNull(const QString& name)
{
    ParamValue& p = paramSlot(*d, sql(), name);
    p.bytes.clear();
    p.kind = ParamKind::Null;
}


namespace {
void record(StatementRecorder::Kind kind, TargetQuery::Impl& d, const QByteArray& sql);
}

QByteArray TargetQuery::encodeText(TargetDatabase& db, const QString& text)
{
    return encodeStatement(text, db.substituiNoEnsaio());
}

bool TargetQuery::isCommitStatement(const QString& text)
{
    // Trailing semicolons and spaces are stripped, so "commit work ;;" counts; COMMIT RETAINING or
    // any other form does not.
    QString t = text.trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t = t.left(t.size() - 1).trimmed();
    return t.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("COMMIT WORK"), Qt::CaseInsensitive) == 0;
}

namespace {
TargetTransaction& activeTransaction(TargetQuery::Impl& d)
{
    if (!d.db.connected())
        throw AppError(QStringLiteral("O banco de dados de destino não está conectado."));
    if (!d.transaction)
        throw AppError(QStringLiteral("O comando não tem transação associada."));
    // Started on demand, so a query can run right after the previous commit.
    if (!d.transaction->active())
        d.transaction->start();
    return *d.transaction;
}

void prepare(TargetQuery::Impl& d, TargetTransaction& t, const QString& text)
{
    // Three steps: the current statement if made from this text on this attachment; else, after
    // parking it, a kept one of this text; else a new preparation.
    if (d.cur.stmt && d.cur.text == text && d.cur.generation == d.db.generation())
        return;
    d.park();
    if (d.unpark(text))
        return;
    const QByteArray sqlBytes = encodeStatement(text, d.db.substituiNoEnsaio());
    FbClient::Status st;
    try {
        d.cur.stmt.reset(d.db.attachment()->prepare(&st, t.handle(), static_cast<unsigned>(sqlBytes.size()),
                                                    sqlBytes.constData(), static_cast<unsigned>(d.db.sqlDialect()),
                                                    IStatement::PREPARE_PREFETCH_METADATA));
        d.cur.text = text;
        d.cur.generation = d.db.generation();
        // Every parameter travels as text; the server converts it to the column's type.
        d.cur.described.reset(d.cur.stmt->getInputMetadata(&st));
        FbHandle<IMetadataBuilder> b(d.cur.described->getBuilder(&st));
        const unsigned count = d.cur.described->getCount(&st);
        for (unsigned i = 0; i < count; ++i) {
            // Each parameter becomes VARYING of 32765 bytes in WIN1252, the length inputBuffer()
            // checks values against.
            b->setType(&st, i, SQL_VARYING);
            b->setSubType(&st, i, 0);
            b->setScale(&st, i, 0);
            b->setLength(&st, i, 32765);
            b->setCharSet(&st, i, 53);  // WIN1252
        }
        d.cur.inMeta.reset(b->getMetadata(&st));
        d.cur.outMeta.reset(d.cur.stmt->getOutputMetadata(&st));
        // Output columns are described once and kept with the statement for decoding rows and name
        // lookups.
        TargetRow::describe(d.cur.outMeta.get(), d.cur.columns, d.cur.columnIndex);
    } catch (const FbException& e) {
        // The partly prepared statement is freed before the error goes on.
        const FalhaDestino falha(e);
        d.freeStatement();
        throw falha.erro();
    }
}

std::vector<unsigned char> inputBuffer(TargetQuery::Impl& d)
{
    FbClient::Status st;
    std::vector<unsigned char> buf(d.cur.inMeta->getMessageLength(&st));
    const unsigned count = d.cur.inMeta->getCount(&st);
    // Message and parsed text must agree on the count; each placeholder occurrence has its own
    // slot.
    if (count != static_cast<unsigned>(d.paramOrder.size()))
        throw AppError(QStringLiteral("Número de parâmetros não confere com o comando."));
    for (unsigned i = 0; i < count; ++i) {
        const ParamValue& p = d.params.value(d.paramOrder[static_cast<int>(i)]);
        short* nullFlag = reinterpret_cast<short*>(&buf[d.cur.inMeta->getNullOffset(&st, i)]);
        unsigned char* data = &buf[d.cur.inMeta->getOffset(&st, i)];
        // Unset and Null get the null flag -1 and no data.
        if (p.kind != ParamKind::Value) {
            *nullFlag = -1;
            continue;
        }
        if (p.bytes.size() > 32765)
            throw AppError(QStringLiteral("Valor longo demais para o parâmetro '%1'.").arg(d.paramOrder[static_cast<int>(i)]));
        *nullFlag = 0;
        // A VARYING value is a two-byte length then the bytes: "abc" is length 3 followed by a, b,
        // c.
        const unsigned short len = static_cast<unsigned short>(p.bytes.size());
        std::memcpy(data, &len, sizeof len);
        std::memcpy(data + sizeof len, p.bytes.constData(), len);
    }
    return buf;
}

void fetchRow(TargetQuery::Impl& d)
{
    FbClient::Status st;
    try {
        // Any result but RESULT_OK is taken as the end of rows; d.row is replaced only when a row
        // came.
        const int r = d.rs->fetchNext(&st, d.buffer.data());
        if (r == IStatus::RESULT_OK) {
            TargetRow::decode(d.cur.columns, d.buffer, d.db.attachment(), d.transaction->handle(), d.row);
            d.eof = false;
        } else {
            d.eof = true;
        }
    } catch (const FbException& e) {
        throw FalhaDestino(e).erro();
    }
}
}  // namespace

void TargetQuery::open()
{
    // Order: close the previous cursor, ensure a running transaction, parse, tell the reference
    // cache the text is sent, prepare, fill parameters, open the cursor, read the first row.
    close();
    TargetTransaction& t = activeTransaction(*d);
    ensureParsed(*d, sql());
    d->db.referenceCache().statementSent(sql());
    prepare(*d, t, d->parsedText);
    std::vector<unsigned char> in = inputBuffer(*d);
    FbClient::Status st;
    try {
        d->rs.reset(d->cur.stmt->openCursor(&st, t.handle(), d->cur.inMeta.get(), in.data(), d->cur.outMeta.get(), 0));
        // Every row fetched shares this buffer of the output message's length.
        d->buffer.assign(d->cur.outMeta->getMessageLength(&st), 0);
    } catch (const FbException& e) {
        throw FalhaDestino(e).erro();
    }
    d->open = true;
    if (d->db.recorder())
        record(StatementRecorder::Kind::Open, *d, encodeStatement(d->parsedText, d->db.substituiNoEnsaio()));
    fetchRow(*d);
    // A query whose first fetch found nothing is empty.
    d->empty = d->eof;
}

void TargetQuery::close()
{
    d->dropCursor();
    d->open = false;
    d->empty = true;
    d->row.clear();
}

bool TargetQuery::isOpen() const { return d->open; }
bool TargetQuery::isEmpty() const { return d->empty; }
bool TargetQuery::eof() const { return d->eof; }

void TargetQuery::next()
{
    if (!d->open || d->eof)
        return;
    if (!d->rs) {  // the transaction ended under this result
        d->eof = true;
        return;
    }
    fetchRow(*d);
}

FieldValue TargetQuery::field(const QString& name) const
{
    // Names match upper-cased. A closed query and an unknown column raise different errors; an
    // empty result gives NULL for a known column.
    const auto it = d->cur.columnIndex.constFind(name.toUpper());
    if (!d->open || it == d->cur.columnIndex.constEnd()) {
        if (d->open)
            throw AppError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
        throw AppError(QStringLiteral("O comando não está aberto: campo '%1'.").arg(name));
    }
    if (d->empty || static_cast<size_t>(*it) >= d->row.size())
        return FieldValue::null();
    return d->row[static_cast<size_t>(*it)];
}

QStringList TargetQuery::columnNames() const
{
    QStringList names;
    for (const TargetRow::Column& c : d->cur.columns)
        names.append(c.name);
    return names;
}

FieldValue TargetQuery::fieldAt(int index) const
{
    if (!d->open || index < 0 || static_cast<size_t>(index) >= d->cur.columns.size())
        throw AppError(QStringLiteral("Campo %1 não existe no resultado.").arg(index));
    if (d->empty || static_cast<size_t>(index) >= d->row.size())
        return FieldValue::null();
    return d->row[static_cast<size_t>(index)];
}

void TargetQuery::execSql()
{
    close();
    const QString text = sql();
    // A COMMIT text never reaches the server as SQL: the transaction's commit() ends it, starting
    // it first if it was idle.
    if (isCommitStatement(text)) {
        activeTransaction(*d).commit();
        if (StatementRecorder* r = d->db.recorder())
            r->sent(StatementRecorder::Kind::Commit, QByteArray("COMMIT"), {});
        return;
    }
    TargetTransaction& t = activeTransaction(*d);
    ensureParsed(*d, text);
    d->db.referenceCache().statementSent(text);
    FbClient::Status st;
    if (d->paramOrder.isEmpty()) {
        // Literal statements are executed in one call, without keeping a prepared statement.
        const QByteArray sqlBytes = encodeStatement(d->parsedText, d->db.substituiNoEnsaio());
        try {
            d->db.attachment()->execute(&st, t.handle(), static_cast<unsigned>(sqlBytes.size()),
                                        sqlBytes.constData(), static_cast<unsigned>(d->db.sqlDialect()),
                                        nullptr, nullptr, nullptr, nullptr);
        } catch (const FbException& e) {
            const FalhaDestino falha(e);
            QString valor;
            AppError::Fatos fatos;
            // Only for a data exception is each literal value tried alone, to name its column and
            // value in the error.
            if (TargetDiagnosis::isDataException(e))
                valor = TargetDiagnosis::refusedValue(d->db.attachment(), t.handle(), static_cast<unsigned>(d->db.sqlDialect()),
                                    d->parsedText, &fatos);
            throw falha.erro(valor, fatos);
        }
        if (StatementRecorder* r = d->db.recorder())
            r->sent(StatementRecorder::Kind::Execute, sqlBytes, {});
        return;
    }
    prepare(*d, t, d->parsedText);
    std::vector<unsigned char> in = inputBuffer(*d);
    try {
        // The statement's output goes to a scratch buffer and is dropped.
        std::vector<unsigned char> out(d->cur.outMeta->getMessageLength(&st));
        d->cur.stmt->execute(&st, t.handle(), d->cur.inMeta.get(), in.data(), d->cur.outMeta.get(), out.data());
    } catch (const FbException& e) {
        throw FalhaDestino(e).erro();
    }
    // Recording follows only a successful execute.
    if (d->db.recorder())
        record(StatementRecorder::Kind::Execute, *d, encodeStatement(d->parsedText, d->db.substituiNoEnsaio()));
}

namespace {
// The message for bound values of these types, made once per statement: per value 'i' a
// 32-bit integer, '0' + k a 64-bit exact number of k digits after the point, 'd' a double,
// 't' text as long as its column holds (64 characters for a column of another type), 'T'
// text longer than that, 'n' NULL. Text is of WIN1252, as the connection's literals are.
IMessageMetadata* boundMessage(TargetQuery::Impl& d, const QByteArray& types)
{
    // Messages are cached per statement by type string: a row sending i, t, n reuses the message
    // of an earlier row with the same kinds.
    for (const auto& [k, m] : d.cur.bound)
        if (k == types)
            return m.get();
    FbClient::Status st;
    IMessageMetadata* described = d.cur.described.get();
    FbHandle<IMetadataBuilder> b(described->getBuilder(&st));
    // The builder starts from the described input, so count and positions match; types "i2tn" give
    // a 32-bit integer, a 64-bit number of scale -2 (12345 meaning 123.45) and two VARYING texts.
    for (unsigned i = 0; i < static_cast<unsigned>(types.size()); ++i) {
        b->setSubType(&st, i, 0);
        b->setScale(&st, i, 0);
        switch (types[i]) {
        case 'i':
            b->setType(&st, i, SQL_LONG);
            b->setLength(&st, i, sizeof(qint32));
            break;
        case 'd':
            b->setType(&st, i, SQL_DOUBLE);
            b->setLength(&st, i, sizeof(double));
            break;
        case 't':
        case 'T':
        case 'n': {
            // Clearing the low bit drops the nullable flag from the SQL type code.
            const unsigned t = described->getType(&st, i) & ~1u;
            unsigned length = t == SQL_TEXT || t == SQL_VARYING ? described->getLength(&st, i) : 64;
            if (types[i] == 'T')
                length = 32765;
            b->setType(&st, i, SQL_VARYING);
            // The length is kept at least 1.
            b->setLength(&st, i, std::max(1u, length));
            b->setCharSet(&st, i, 53);  // WIN1252
            break;
        }
        default:
            b->setType(&st, i, SQL_INT64);
            b->setLength(&st, i, sizeof(qint64));
            b->setScale(&st, i, -(types[i] - '0'));
        }
    }
    d.cur.bound.emplace_back(types, FbHandle<IMessageMetadata>(b->getMetadata(&st)));
    return d.cur.bound.back().second.get();
}

// Same room rule as boundMessage(): a text column's length, else 64; it chooses 't' or 'T' for
// each text value.
unsigned textRoom(IMessageMetadata* described, unsigned i)
{
    FbClient::Status st;
    const unsigned t = described->getType(&st, i) & ~1u;
    return t == SQL_TEXT || t == SQL_VARYING ? described->getLength(&st, i) : 64;
}
}  // namespace

void TargetQuery::execLigado(const QString& text, const std::vector<ValorLigado>& valores)
{
    close();
    TargetTransaction& t = activeTransaction(*d);
    d->db.referenceCache().statementSent(text);
    prepare(*d, t, text);
    FbClient::Status st;
    IMessageMetadata* described = d->cur.described.get();
    // The statement's own parameter count must equal the values given.
    if (described->getCount(&st) != valores.size())
        throw AppError(QStringLiteral("Número de parâmetros não confere com o comando."));
    const bool substitui = d->db.substituiNoEnsaio();
    // The type string lives in Impl and is resized in place, as boundIn and boundOut are, so each
    // row reuses the previous row's storage.
    QByteArray& types = d->boundTypes;
    types.resize(static_cast<qsizetype>(valores.size()));
    for (size_t i = 0; i < valores.size(); ++i) {
        const ValorLigado& v = valores[i];
        switch (v.tipo) {
        case ValorLigado::Tipo::Nulo: types[i] = 'n'; break;
        case ValorLigado::Tipo::Inteiro: types[i] = 'i'; break;
        case ValorLigado::Tipo::Exato: types[i] = static_cast<char>('0' + v.escala); break;
        case ValorLigado::Tipo::Duplo: types[i] = 'd'; break;
        case ValorLigado::Tipo::Texto:
            if (v.texto.size() > 32765)
                throw AppError(QStringLiteral("Valor longo demais para o campo %1.").arg(QString(v.coluna)));
            // 50 characters for a 40-byte VARCHAR make 'T', a 32765-byte slot, so the text fits
            // the buffer; 30 characters make 't'.
            types[i] = static_cast<unsigned>(v.texto.size()) > textRoom(described, static_cast<unsigned>(i)) ? 'T' : 't';
        }
    }
    IMessageMetadata* meta = boundMessage(*d, types);
    std::vector<unsigned char>& buf = d->boundIn;
    buf.resize(meta->getMessageLength(&st));
    for (size_t i = 0; i < valores.size(); ++i) {
        const ValorLigado& v = valores[i];
        const unsigned k = static_cast<unsigned>(i);
        short* nullFlag = reinterpret_cast<short*>(&buf[meta->getNullOffset(&st, k)]);
        unsigned char* data = &buf[meta->getOffset(&st, k)];
        *nullFlag = v.tipo == ValorLigado::Tipo::Nulo ? -1 : 0;
        switch (v.tipo) {
        case ValorLigado::Tipo::Nulo: break;
        case ValorLigado::Tipo::Inteiro: {
            const qint32 n = static_cast<qint32>(v.inteiro);
            std::memcpy(data, &n, sizeof n);
            break;
        }
        case ValorLigado::Tipo::Exato: std::memcpy(data, &v.inteiro, sizeof v.inteiro); break;
        case ValorLigado::Tipo::Duplo: std::memcpy(data, &v.duplo, sizeof v.duplo); break;
        case ValorLigado::Tipo::Texto: {
            const unsigned short len = static_cast<unsigned short>(v.texto.size());
            std::memcpy(data, &len, sizeof len);
            // encodeInto() answers the index of the first character it could not write, or a
            // negative number when all were written.
            const qsizetype bad = Win1252::encodeInto(v.texto, reinterpret_cast<char*>(data + sizeof len), substitui);
            if (bad >= 0) {
                const QString value = v.texto.toString();
                throw TargetDiagnosis::unencodable(Win1252::codePoint(value, static_cast<int>(bad)), value[bad], value,
                                                   QString(v.coluna));
            }
        }
        }
    }
    try {
        d->boundOut.resize(d->cur.outMeta->getMessageLength(&st));
        d->cur.stmt->execute(&st, t.handle(), meta, buf.data(), d->cur.outMeta.get(), d->boundOut.data());
    } catch (const FbException& e) {
        // Refusals here carry only the server's message, without execSql()'s per-value diagnosis.
        throw AppError(MensagemServidor::destino(FbClient::message(e)));
    }
    if (StatementRecorder* r = d->db.recorder()) {
        // Each parameter is tagged for the recorder: NULL as a null array, then t, i, d or e with
        // scale and value; escala 2, inteiro 12345 gives e2:12345.
        QList<QByteArray> params;
        for (const ValorLigado& v : valores) {
            switch (v.tipo) {
            case ValorLigado::Tipo::Nulo: params.append(QByteArray()); break;
            case ValorLigado::Tipo::Texto: params.append('t' + Win1252::encode(v.texto.toString(), substitui)); break;
            case ValorLigado::Tipo::Inteiro: params.append('i' + QByteArray::number(v.inteiro)); break;
            case ValorLigado::Tipo::Exato:
                params.append('e' + QByteArray::number(v.escala) + ':' + QByteArray::number(v.inteiro));
                break;
            case ValorLigado::Tipo::Duplo: params.append('d' + QByteArray::number(v.duplo, 'g', 17)); break;
            }
        }
        r->sent(StatementRecorder::Kind::Bound, encodeStatement(text, substitui), params);
    }
}

namespace {
void record(StatementRecorder::Kind kind, TargetQuery::Impl& d, const QByteArray& sql)
{
    QList<QByteArray> params;
    for (const QString& name : d.paramOrder) {
        const ParamValue p = d.params.value(name);
        if (p.kind != ParamKind::Value)
            params.append(QByteArray());
        else
            params.append(p.bytes.isNull() ? QByteArray("") : p.bytes);
    }
    d.db.recorder()->sent(kind, sql, params);
}
}  // namespace

std::vector<QStringList> TargetQuery::allRows(TargetDatabase& db, const QString& select, bool trimmed)
{
    // The rows are read in a transaction of their own, committed at the end.
    TargetTransaction t(&db);
    std::vector<QStringList> out;
    {
        // The inner block ends the query, closing its cursor and leaving the transaction, before
        // commit().
        TargetQuery q(db, t);
        q.setSql(select);
        q.open();
        const int n = static_cast<int>(q.columnNames().size());
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < n; ++i)
                row.append(trimmed ? q.fieldAt(i).asString().trimmed() : q.fieldAt(i).asString());
            out.push_back(row);
        }
    }
    t.commit();
    return out;
}
