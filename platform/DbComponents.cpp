/*
 * Offers datasets with a current record over an SQLite file, on top of Qt's SQL module. A
 * connection opens the file and lists its datasets, so that closing it or rolling back reaches
 * them. A dataset with a key field loads just the keys and reads a row when it is first needed;
 * one without loads its whole result. Changes collect in an edit buffer until Post writes them,
 * and moving the cursor posts them first. Fields are light handles that look up their value in the
 * dataset at each call. The connection must be open before a dataset is, and a table name or
 * statement can be set only while the dataset is closed.
 */
#include "platform/DbComponents.h"

#include "game/DbSchema.h"
#include "game/PuzzleTable.h"
#include "platform/Log.h"

#include <QAtomicInt>
#include <QCollator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace tovik {

namespace {

using tovik::EDatabaseError;

// SQL takes no bound parameter for a table or column name, so names are spliced into the text. One
// with a quote or a zero character could end the identifier early and is refused, as is an empty
// one.
QString quoteIdent(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar('"')) || name.contains(QChar('\0')))
        throw EDatabaseError(QStringLiteral("Invalid name '%1'").arg(name));
    return QChar('"') + name + QChar('"');
}

void bindAll(QSqlQuery& q, const QVariantList& values)
{
    // Positions count from 0 in the order of the question marks, so the list must be built in the
    // order of the statement.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
}

// Prepares, binds and runs in one step, and turns a failure of either call into an exception, so
// callers need not test a result.
void exec(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    if (!q.prepare(sql))
        throw EDatabaseError(q.lastError().text());
    bindAll(q, values);
    if (!q.exec())
        throw EDatabaseError(q.lastError().text());
}

// Lookup key of a value; numbers, Booleans and their texts meet.
QString keyOf(const QVariant& v)
{
    // Null gets a control character as its key, which keeps it apart from the empty string.
    if (v.isNull())
        return QStringLiteral("\x01");
    // A Boolean's own text would be "true" or "false"; as "1" or "0" it finds a stored number 1 or
    // 0.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

} // namespace

// ---------------------------------------------------------------- connection

TDbConnection::TDbConnection(QObject* parent)
    : QObject(parent)
{
    // Qt registers connections by name for the whole process, so each object needs its own: the
    // first is tovikdb1, the next tovikdb2.
    static QAtomicInt counter;
    connectionName_ = QStringLiteral("tovikdb%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

TDbConnection::~TDbConnection()
{
    // An exception leaving a destructor would end the program, so a failed close is just logged.
    try {
        Close();
    } catch (...) {
        qCWarning(lcPlatform) << "database" << DatabasePath() << "not closed cleanly:" << CurrentExceptionText();
    }
    // The list is emptied before the loop, because SetConnection calls detach, which edits
    // datasets_.
    const QList<QPointer<TDbDataSet>> attached = std::exchange(datasets_, {});
    for (const QPointer<TDbDataSet>& ds : attached)
        if (ds)
            ds->SetConnection(nullptr);
    // Comes last: Qt wants no query or handle of a connection in use when it is removed.
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

QString TDbConnection::DatabasePath() const
{
    QString path;
    // The prefix is 9 characters long, so "Database=a.db" gives "a.db". With several such entries
    // the last one wins.
    for (const QString& p : Params)
        if (p.startsWith(QLatin1String("Database="), Qt::CaseInsensitive))
            path = p.mid(9);
    return path;
}

QSqlDatabase TDbConnection::Database() const
{
    // With false Qt returns the handle as it is; by default it would open a closed connection on
    // its own.
    return QSqlDatabase::database(connectionName_, false);
}

void TDbConnection::Open()
{
    if (connected_)
        return;
    const QString path = DatabasePath();
    if (DriverName.isEmpty() || path.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: no database to connect to").arg(objectName()));
    // Tested first, because SQLite would create an empty database where no file exists.
    if (!QFileInfo(path).isFile())
        throw EDatabaseError(QStringLiteral("Could not find file '%1'.").arg(path));
    // Close leaves the name registered, so a second Open takes the existing entry instead of
    // adding the same name again.
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
        ? QSqlDatabase::database(connectionName_, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path);
    if (!db.open())
        throw EDatabaseError(db.lastError().text());
    // SQLite opens any file; the first read tells whether it is a database.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !probe.next()) {
        // SQLite's own words ("file is not a database"), without the driver's.
        const QSqlError error = probe.lastError();
        const QString why = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        const QString text = QStringLiteral("Cannot open database '%1': %2").arg(path, why);
        // The query is let go before the close, since an unfinished statement keeps the SQLite
        // handle busy. The error text was copied before that.
        probe = QSqlQuery();
        db.close();
        throw EDatabaseError(text);
    }
    connected_ = true;
    // A collation belongs to one open handle. Forgetting the last registered locale makes a
    // reopened file get it anew.
    registeredLocale_.reset();
    registerNameCollation();
}

namespace {

// The files hold UTF-8, and SQLite takes the collation of the file's own
// encoding first: only a UTF-8 NOCASE replaces the built-in one.
int CompareNames(void* collator, int bytes1, const void* text1, int bytes2, const void* text2)
{
    // SQLite gives lengths in bytes and no terminating zero, so the length has to be passed on.
    const QString a = QString::fromUtf8(static_cast<const char*>(text1), bytes1);
    const QString b = QString::fromUtf8(static_cast<const char*>(text2), bytes2);
    return static_cast<const QCollator*>(collator)->compare(a, b);
}

void FreeCollator(void* collator)
{
    delete static_cast<QCollator*>(collator);
}

} // namespace

void TDbConnection::SetNameCollation(const QLocale& locale)
{
    // The locale may be set before or after Open: it is remembered here, and Open registers it
    // once there is a handle.
    nameLocale_ = locale;
    registerNameCollation();
}

void TDbConnection::registerNameCollation()
{
    if (!connected_ || !nameLocale_ || registeredLocale_ == nameLocale_)
        return;
    // The driver hands out its raw handle in a variant. The type name is compared before the cast,
    // as another driver's handle would be a different pointer.
    const QVariant handle = Database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (!db)
        return;
    auto collator = std::make_unique<QCollator>(*nameLocale_);
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    // SQLite owns the collator from here and frees it when it is replaced or
    // the file closes. While a statement runs it refuses: the order of the
    // locale in force stays, and the next call tries again.
    if (sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, collator.get(), CompareNames, FreeCollator)
        == SQLITE_OK) {
        // Ownership passes on success alone. SQLite does not call FreeCollator when the
        // registration fails, so the unique_ptr must still delete the collator then.
        collator.release();
        registeredLocale_ = nameLocale_;
    }
}

void TDbConnection::Close()
{
    if (!connected_)
        return;
    // A copy is walked, because closing a dataset emits dataChanged and a receiver may attach or
    // detach one.
    const QList<QPointer<TDbDataSet>> attached = datasets_;
    for (const QPointer<TDbDataSet>& ds : attached)
        if (ds)
            ds->Close();
    QSqlDatabase db = Database();
    // A transaction still open is undone, not committed.
    if (inTransaction_)
        db.rollback();
    inTransaction_ = false;
    db.close();
    connected_ = false;
}

void TDbConnection::StartTransaction()
{
    if (!connected_)
        throw EDatabaseError(QStringLiteral("%1 is not connected").arg(objectName()));
    // Transactions do not nest; a caller must finish one before it starts the next.
    if (inTransaction_)
        throw EDatabaseError(QStringLiteral("A transaction is already active"));
    QSqlDatabase db = Database();
    if (!db.transaction())
        throw EDatabaseError(db.lastError().text());
    inTransaction_ = true;
}

void TDbConnection::Commit()
{
    if (!inTransaction_)
        return;
    QSqlDatabase db = Database();
    if (!db.commit())
        throw EDatabaseError(db.lastError().text());
    // Reached only after a successful commit. After a failure the transaction still counts as
    // active, so the caller can commit again or roll back.
    inTransaction_ = false;
}

void TDbConnection::Rollback()
{
    if (!inTransaction_)
        return;
    // Cleared before the attempt, so the connection counts as out of the transaction even if the
    // database reports an error. That error is thrown at the end, after the datasets were read
    // again.
    inTransaction_ = false;
    QSqlDatabase db = Database();
    const bool ok = db.rollback();
    // The open datasets show what the database holds again, not what was undone.
    const QList<QPointer<TDbDataSet>> attached = datasets_;
    for (const QPointer<TDbDataSet>& ds : attached) {
        if (!ds || !ds->Active())
            continue;
        // Refresh posts a pending edit, which would write it to the database after the rollback,
        // so the edit is dropped first.
        ds->Cancel();
        try {
            ds->Refresh();
        } catch (const EDatabaseError& e) {
            qCWarning(lcPlatform) << ds->objectName() << "closed, not read again after the rollback:" << e.what();
            ds->Close();
        }
    }
    if (!ok)
        throw EDatabaseError(db.lastError().text());
}

void TDbConnection::attach(TDbDataSet* ds)
{
    datasets_.append(ds);
}

void TDbConnection::detach(TDbDataSet* ds)
{
    // Entries whose dataset no longer exists go in the same pass.
    datasets_.removeIf([ds](const QPointer<TDbDataSet>& p) { return !p || p == ds; });
}

// --------------------------------------------------------------------- field

QString TDbField::FieldName() const { return ds_->names_.value(index_); }
QVariant TDbField::AsVariant() const { return ds_->fieldValue(index_); }
QString TDbField::AsString() const { return AsVariant().toString(); }
int TDbField::AsInteger() const { return AsVariant().toInt(); }
qint64 TDbField::AsLargeInt() const
{
    const QVariant v = AsVariant();
    // SQLite keeps a number beyond the 64-bit range as a real: the nearest end.
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isnan(d))
            return 0;
        // 0x1p63 is 2 to the power of 63, one more than the largest qint64 and exact as a double.
        // Casting a value from there on would be undefined, hence the test with >=.
        if (d >= 0x1p63)
            return std::numeric_limits<qint64>::max();
        if (d <= -0x1p63)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d);
    }
    return v.toLongLong();
}
void TDbField::SetAsVariant(const QVariant& v) const { ds_->setFieldValue(index_, v); }

bool TDbField::AsBoolean() const
{
    const QVariant v = AsVariant();
    // Text counts as true when it reads "true" in any case or is a number other than 0: " True "
    // and "1" do, "0" and "yes" do not.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toLongLong() != 0;
    }
    return v.toLongLong() != 0;
}

// ------------------------------------------------------------------- dataset

TDbDataSet::TDbDataSet(QObject* parent)
    : QObject(parent)
{
}

TDbDataSet::~TDbDataSet()
{
    if (connection_)
        connection_->detach(this);
}

void TDbDataSet::SetConnection(TDbConnection* connection)
{
    if (connection == connection_)
        return;
    // Closed while the old connection is still set, as the loaded rows and keys belong to its
    // database.
    if (Active())
        Close();
    if (connection_)
        connection_->detach(this);
    connection_ = connection;
    if (connection_)
        connection_->attach(this);
}

void TDbDataSet::requireClosed(const char* what) const
{
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: cannot change %2 of an open dataset")
                                 .arg(objectName(), QLatin1String(what)));
}

void TDbDataSet::requireActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: dataset is not open").arg(objectName()));
}

void TDbDataSet::fetch()
{
    if (!connection_ || !connection_->Connected())
        throw EDatabaseError(QStringLiteral("%1: the database is not connected").arg(objectName()));
    const QString key = KeyField();
    if (!key.isEmpty()) {
        const QString table = quoteIdent(UpdateTable());
        QSqlQuery shape(connection_->Database());
        // LIMIT 0 returns no rows but still describes the columns.
        exec(shape, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table), {});
        const QSqlRecord rec = shape.record();
        QStringList names;
        int keyCol = -1;
        for (int i = 0; i < rec.count(); ++i) {
            names.append(rec.fieldName(i));
            // The key is matched without regard to case; the statements then use the table's own
            // spelling.
            if (rec.fieldName(i).compare(key, Qt::CaseInsensitive) == 0)
                keyCol = i;
        }
        if (keyCol < 0)
            throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), key));
        QSqlQuery q(connection_->Database());
        // A forward-only query spares Qt from caching the rows already passed.
        q.setForwardOnly(true);
        // The ascending order matters beyond display: locateKeyed and Post search keys_ by
        // halving, which needs it sorted.
        exec(q, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(quoteIdent(names.at(keyCol)), table), {});
        QVector<qint64> keys;
        while (q.next())
            keys.append(q.value(0).toLongLong());
        // The members change only after the queries have succeeded, so a Refresh that throws here
        // leaves the loaded rows in place.
        names_ = names;
        keyCol_ = keyCol;
        keys_ = std::move(keys);
        // One empty row stands for each key; being empty is the mark by which rowAt knows it has
        // not been read.
        rows_ = QList<QVector<QVariant>>(keys_.size());
        index_.clear();
        return;
    }
    keyCol_ = -1;
    keys_.clear();
    QSqlQuery q(connection_->Database());
    q.setForwardOnly(true);
    if (!q.prepare(SelectStatement()))
        throw EDatabaseError(q.lastError().text());
    const QVariantMap binds = SelectBindings();
    for (auto it = binds.begin(); it != binds.end(); ++it) {
        bool positional = false;
        // A binding named by a number goes to that position, any other to a named placeholder: "0"
        // fills the first question mark, "level" fills :level.
        const int pos = it.key().toInt(&positional);
        if (positional)
            q.bindValue(pos, it.value());
        else
            q.bindValue(QChar(':') + it.key(), it.value());
    }
    if (!q.exec())
        throw EDatabaseError(q.lastError().text());
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names.append(rec.fieldName(i));
    QList<QVector<QVariant>> rows;
    const int n = static_cast<int>(names.size());
    while (q.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i)
            row[i] = q.value(i);
        rows.append(std::move(row));
    }
    // Names and rows are replaced together after the last row was read, and index_ is dropped
    // because it holds old row numbers.
    names_ = names;
    rows_ = std::move(rows);
    index_.clear();
}

const QVector<QVariant>& TDbDataSet::rowAt(int r) const
{
    // Fills the cache from a const method. The returned reference holds until rows_ is changed, so
    // callers must not keep it across a Post, Delete or fetch.
    QVector<QVariant>& row = rows_[r];
    if (row.isEmpty() && keyCol_ >= 0) {
        // Given its full size before the read, so a record that has left the table shows as nulls
        // and is not asked for again.
        row = QVector<QVariant>(names_.size());
        QSqlQuery q(connection_->Database());
        exec(q, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                    .arg(quoteIdent(UpdateTable()), quoteIdent(names_.at(keyCol_))),
             {keys_.at(r)});
        if (q.next())
            for (int i = 0; i < names_.size(); ++i)
                row[i] = q.value(i);
    }
    return row;
}

// The first row in key order that matches, found by the database.
int TDbDataSet::locateKeyed(int col, const QVariant& value, int options) const
{
    const QString field = quoteIdent(names_.at(col));
    const QString collate = (options & loCaseInsensitive) ? QStringLiteral("NOCASE") : QStringLiteral("BINARY");
    const bool partial = options & loPartialKey;
    // The start of the text is compared with substr and not LIKE, so % and _ in the value are
    // ordinary characters: "Lev" is compared with the first 3 characters. A null value matches no
    // row, as = is not true for null.
    const QString test = partial
        ? QStringLiteral("substr(%1, 1, length(?)) = ? COLLATE %2").arg(field, collate)
        : QStringLiteral("%1 = ? COLLATE %2").arg(field, collate);
    QVariant v = value;
    if (v.typeId() == QMetaType::Bool)
        v = v.toBool() ? 1 : 0;
    // The partial test has two question marks, the length and the comparison, and both take the
    // same text.
    const QVariantList binds = partial ? QVariantList{v.toString(), v.toString()} : QVariantList{v};
    QSqlQuery q(connection_->Database());
    exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1 LIMIT 1")
                .arg(quoteIdent(names_.at(keyCol_)), quoteIdent(UpdateTable()), test),
         binds);
    if (!q.next())
        return -1;
    const qint64 key = q.value(0).toLongLong();
    // The database gives a key, but the cursor needs a row number. A record added by others since
    // the last fetch is not in keys_ and counts as not found.
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    return it != keys_.end() && *it == key ? static_cast<int>(it - keys_.begin()) : -1;
}

void TDbDataSet::Open()
{
    if (Active())
        return;
    // Both calls may throw. The state changes after them, so a failed Open leaves the dataset
    // inactive.
    BeforeOpen();
    fetch();
    state_ = State::Browse;
    // An empty result has no current row: cur_ is -1 and the end is reached at once.
    cur_ = rows_.isEmpty() ? -1 : 0;
    eof_ = rows_.isEmpty();
    emit dataChanged();
}

void TDbDataSet::Close()
{
    if (!Active())
        return;
    // Unlike a move of the cursor, closing drops a pending edit without writing it. Receivers of
    // dataChanged already find the dataset inactive.
    state_ = State::Inactive;
    rows_.clear();
    keys_.clear();
    keyCol_ = -1;
    names_.clear();
    index_.clear();
    editBuffer_.clear();
    cur_ = -1;
    eof_ = true;
    emit dataChanged();
}

bool TDbDataSet::Eof() const { return !Active() || eof_; }

void TDbDataSet::First()
{
    requireActive();
    if (state_ != State::Browse)
        Post();
    cur_ = rows_.isEmpty() ? -1 : 0;
    eof_ = rows_.isEmpty();
}

void TDbDataSet::Next()
{
    requireActive();
    if (state_ != State::Browse)
        Post();
    // The end is reported by the step past the last row, while cur_ stays on it. With 3 rows the
    // third Next leaves cur_ at 2 and sets eof_, so a loop until Eof visits all three.
    if (cur_ + 1 < rows_.size())
        ++cur_;
    else
        eof_ = true;
}

void TDbDataSet::Last()
{
    requireActive();
    if (state_ != State::Browse)
        Post();
    cur_ = static_cast<int>(rows_.size()) - 1;
    // The end counts as reached although a row is current, so a loop until Eof started here does
    // not run.
    eof_ = true;
}

TDbField TDbDataSet::Fields(int index) const
{
    if (index < 0 || index >= names_.size())
        throw EDatabaseError(QStringLiteral("%1: field index %2 out of range").arg(objectName()).arg(index));
    // The handle can also write through SetAsVariant, so it needs a dataset that is not const.
    return TDbField(const_cast<TDbDataSet*>(this), index);
}

TDbField TDbDataSet::FieldByName(const QString& name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return TDbField(const_cast<TDbDataSet*>(this), i);
    throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

QVariant TDbDataSet::fieldValue(int index) const
{
    // During an edit or insert the buffer answers, so unposted values are visible through the
    // fields.
    if (state_ == State::Edit || state_ == State::Insert)
        return editBuffer_.value(index);
    if (cur_ < 0 || cur_ >= rows_.size())
        return {};
    return rowAt(cur_).value(index);
}

void TDbDataSet::setFieldValue(int index, const QVariant& v)
{
    if (state_ != State::Edit && state_ != State::Insert)
        throw EDatabaseError(QStringLiteral("%1: dataset not in edit or insert mode").arg(objectName()));
    editBuffer_[index] = v;
    // Post writes the marked columns alone. A value set again to what it was still counts as
    // modified.
    modified_[index] = true;
}

QVariant TDbDataSet::Value(int row, int column) const
{
    // Reads the stored row and not the edit buffer, so an unposted change does not show here.
    if (row < 0 || row >= rows_.size())
        return {};
    return rowAt(row).value(column);
}

bool TDbDataSet::Locate(const QString& field, const QVariant& value, int options)
{
    requireActive();
    if (state_ != State::Browse)
        Post();
    const int col = FieldByName(field).Index();
    int found = -1;
    if (keyCol_ >= 0) {
        found = locateKeyed(col, value, options);
    } else if (options == 0) {
        // The first exact search on a column builds a hash from value to row number, and later
        // ones reuse it. Post, Delete, Close and a new fetch clear it.
        auto it = index_.find(col);
        if (it == index_.end()) {
            QMultiHash<QString, int> h;
            h.reserve(rows_.size());
            for (int r = static_cast<int>(rows_.size()) - 1; r >= 0; --r)
                h.replace(keyOf(rows_.at(r).at(col)), r); // first row wins
            it = index_.insert(col, h);
        }
        found = it->value(keyOf(value), -1);
    } else {
        // Partial or case-insensitive searches go through the rows in order, and a null matches
        // nothing, not even an empty text.
        const QString key = value.toString();
        const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        for (int r = 0; r < rows_.size() && found < 0; ++r) {
            const QVariant& v = rows_.at(r).at(col);
            if (v.isNull())
                continue;
            const QString s = v.toString();
            if ((options & loPartialKey) ? s.startsWith(key, cs) : s.compare(key, cs) == 0)
                found = r;
        }
    }
    // A failed search leaves the current row and the end mark untouched, though a pending edit has
    // been posted by then.
    if (found < 0)
        return false;
    cur_ = found;
    eof_ = false;
    return true;
}

void TDbDataSet::Edit()
{
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    if (UpdateTable().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: dataset is read-only").arg(objectName()));
    if (cur_ < 0)
        throw EDatabaseError(QStringLiteral("%1: no current record to edit").arg(objectName()));
    // The buffer starts as a copy of the whole row, so fields nobody sets keep reading their
    // stored values.
    editBuffer_ = rowAt(cur_);
    modified_ = QVector<bool>(names_.size(), false);
    state_ = State::Edit;
}

void TDbDataSet::Append()
{
    requireActive();
    if (state_ != State::Browse)
        Post();
    if (UpdateTable().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: dataset is read-only").arg(objectName()));
    editBuffer_ = QVector<QVariant>(names_.size());
    modified_ = QVector<bool>(names_.size(), false);
    // cur_ is not moved until Post, so Cancel returns to the record that was current before.
    state_ = State::Insert;
}

void TDbDataSet::Cancel()
{
    if (state_ == State::Edit || state_ == State::Insert)
        state_ = State::Browse;
    editBuffer_.clear();
}

// Rows are identified by all their fields as last read.
QString TDbDataSet::whereAllFields(const QVector<QVariant>& row, QVariantList& binds) const
{
    QStringList terms;
    for (int i = 0; i < names_.size(); ++i) {
        // IS instead of = lets a null field match null; with = a row holding any null would never
        // be found.
        terms.append(quoteIdent(names_.at(i)) + QStringLiteral(" IS ?"));
        binds.append(row.at(i));
    }
    // Of several identical rows the subselect picks one, so an update or delete touches a single
    // record.
    return QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
        .arg(quoteIdent(UpdateTable()), terms.join(QStringLiteral(" AND ")));
}

void TDbDataSet::Post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    const QString table = quoteIdent(UpdateTable());
    QSqlQuery q(connection_->Database());
    QStringList cols;
    QVariantList binds;
    for (int i = 0; i < names_.size(); ++i)
        if (modified_.at(i)) {
            // Names and values are added side by side, which keeps the question marks and the
            // bound values in step.
            cols.append(quoteIdent(names_.at(i)));
            binds.append(editBuffer_.at(i));
        }
    if (state_ == State::Edit) {
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : std::as_const(cols))
                sets.append(c + QStringLiteral(" = ?"));
            // The old values are appended behind the new ones, matching a statement where SET
            // comes before WHERE.
            const QString where = whereAllFields(rowAt(cur_), binds);
            exec(q, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where), binds);
            // No row affected means that none holds the values last read. The exception leaves the
            // edit open, so the caller can still cancel it.
            if (q.numRowsAffected() != 1)
                throw EDatabaseError(QStringLiteral("%1: the record has been changed or deleted").arg(objectName()));
            rows_[cur_] = editBuffer_;
        }
    } else {
        // An INSERT with empty column and value lists is not valid SQLite, so a record with no
        // field set has its own form.
        if (cols.isEmpty())
            exec(q, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table), {});
        else
            exec(q, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, cols.join(QStringLiteral(", ")),
                             QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                 binds);
        const QVariant rowid = q.lastInsertId();
        // Read the stored row back, so automatic numbers and defaults show.
        QSqlQuery back(connection_->Database());
        exec(back, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(table), {rowid});
        QVector<QVariant> row = editBuffer_;
        if (back.next()) {
            const QSqlRecord rec = back.record();
            for (int i = 0; i < names_.size(); ++i) {
                // Columns are matched by name, as the dataset's own select may list them in
                // another order or leave some out. What the table does not supply keeps the
                // buffer's value.
                const int j = rec.indexOf(names_.at(i));
                if (j >= 0)
                    row[i] = back.value(j);
            }
        }
        if (keyCol_ >= 0) {
            // New automatic numbers are the largest, so the order holds.
            const qint64 key = row.at(keyCol_).toLongLong();
            // With keys 1, 2, 5 a new 6 goes to index 3, and a given key 3 would go to index 2.
            // Key and row are inserted at the same index, because the two lists must stay
            // parallel.
            const auto at = std::upper_bound(keys_.begin(), keys_.end(), key);
            cur_ = static_cast<int>(at - keys_.begin());
            keys_.insert(cur_, key);
            rows_.insert(cur_, row);
        } else {
            // Without a key the new row stands at the end whatever the sort order, until the next
            // Refresh reads it in place.
            rows_.append(row);
            cur_ = static_cast<int>(rows_.size()) - 1;
        }
        eof_ = false;
    }
    state_ = State::Browse;
    editBuffer_.clear();
    index_.clear();
    emit dataChanged();
}

void TDbDataSet::Delete()
{
    requireActive();
    // A record not yet posted has no stored row, so dropping the buffer is all there is to do.
    if (state_ == State::Insert) {
        Cancel();
        return;
    }
    Cancel();
    if (UpdateTable().isEmpty())
        throw EDatabaseError(QStringLiteral("%1: dataset is read-only").arg(objectName()));
    if (cur_ < 0)
        throw EDatabaseError(QStringLiteral("%1: no record to delete").arg(objectName()));
    QVariantList binds;
    // The row is found by its stored values; a pending edit was discarded above.
    const QString where = whereAllFields(rowAt(cur_), binds);
    QSqlQuery q(connection_->Database());
    exec(q, QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(UpdateTable()), where), binds);
    if (q.numRowsAffected() != 1)
        throw EDatabaseError(QStringLiteral("%1: the record has been changed or deleted").arg(objectName()));
    rows_.removeAt(cur_);
    if (keyCol_ >= 0)
        keys_.removeAt(cur_);
    // The cursor keeps its index and so lands on the following row. Deleting the last of 3 moves
    // it from 2 to 1, and deleting the sole row gives -1.
    if (cur_ >= rows_.size())
        cur_ = static_cast<int>(rows_.size()) - 1;
    eof_ = rows_.isEmpty();
    index_.clear();
    emit dataChanged();
}

void TDbDataSet::Refresh()
{
    requireActive();
    if (state_ != State::Browse)
        Post();
    // The position is kept as a row number and not by record, so after changes by others another
    // record may be current. Row 7 of a result now 5 long becomes 4.
    const int keep = cur_;
    fetch();
    cur_ = rows_.isEmpty() ? -1 : std::clamp(keep, 0, static_cast<int>(rows_.size()) - 1);
    eof_ = rows_.isEmpty();
    emit dataChanged();
}

// --------------------------------------------------------------- table, query

void TDbTable::SetTableName(const QString& name)
{
    requireClosed("the table name");
    tableName_ = name;
}

void TDbTable::SetIndexFieldNames(const QString& field)
{
    requireClosed("the index");
    indexFieldNames_ = field;
}

QString TDbTable::SelectStatement() const
{
    QString sql = QStringLiteral("SELECT * FROM ") + quoteIdent(tableName_);
    // Without an index field the rowid gives a fixed order, where SQL alone promises none.
    if (!indexFieldNames_.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + quoteIdent(indexFieldNames_);
    else
        sql += QStringLiteral(" ORDER BY rowid");
    return sql;
}

void TDbQuery::SetSQL(const QString& statement)
{
    requireClosed("the statement");
    sql_ = statement;
    // Parameters belong to the old statement, so SetSQL has to come before SetParam.
    params_.clear();
}

void TDbQuery::SetParam(const QString& name, const QVariant& value)
{
    // ":level" and "level" name the same entry; fetch puts the colon back. A new value counts from
    // the next Open or Refresh.
    params_.insert(name.startsWith(QChar(':')) ? name.mid(1) : name, value);
}

QString TDbQuery::UpdateTable() const
{
    // The table to write to is the first name after FROM: SELECT * FROM "Levels" WHERE x = 1 gives
    // Levels. Without a match the name is empty, and Edit, Append and Delete refuse the dataset as
    // read-only.
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+\"?([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(sql_);
    return m.hasMatch() ? m.captured(1) : QString();
}

void TLevelTable::SetTableName(const QString& name)
{
    requireClosed("the table name");
    tableName_ = name;
}

void TLevelTable::BeforeOpen()
{
    const QString missing = QStringLiteral("%1: table '%2' does not exist").arg(objectName(), tableName_);
    // A name that is no puzzle table name is turned away before the database is asked, with the
    // same message as one the database does not list.
    if (!tovik::IsPuzzleTableName(tableName_.toStdString()))
        throw EDatabaseError(missing);
    if (!Connection() || !Connection()->Connected())
        throw EDatabaseError(QStringLiteral("%1: the database is not connected").arg(objectName()));
    QSqlQuery q(Connection()->Database());
    exec(q, QString::fromLatin1(tovik::schema::kPuzzleNameExists), {tableName_});
    if (!q.next())
        throw EDatabaseError(missing);
}

QString TLevelTable::SelectStatement() const
{
    return QString::fromLatin1(tovik::schema::kSelectPuzzleRows);
}

QVariantMap TLevelTable::SelectBindings() const
{
    // The key "0" is a position to fetch, so the table name is bound as a value to the first
    // question mark and never becomes part of the SQL text.
    return {{QStringLiteral("0"), tableName_}};
}

// ------------------------------------------------------------ grids, sources

void TDataSource::SetDataSet(TDbDataSet* ds)
{
    ds_ = ds;
}

} // namespace tovik
