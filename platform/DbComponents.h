#pragma once
// Small database components over Qt SQL (SQLite): a connection, tables and
// queries with a record cursor, and data sources for grids. Every failure is
// raised as tovik::EDatabaseError.
#include "platform/Exceptions.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace tovik {

class TDbDataSet;

// One database file. Each instance owns its own Qt SQL connection name.
class TDbConnection : public QObject {
    Q_OBJECT
public:
    explicit TDbConnection(QObject* parent = nullptr);
    ~TDbConnection() override;

    // The driver the game names ("MsAcc"); the files are read through SQLite.
    QString DriverName;
    // "Database=<full path>" and the like.
    QStringList Params;

    // Opens the file named by Params; raises when there is no database or the
    // file is not a readable database.
    void Open();
    // Closes the datasets on it, then the file. Closing twice does nothing.
    void Close();
    bool Connected() const { return connected_; }

    void StartTransaction();
    void Commit();
    // Undoes the transaction and reads the open datasets again.
    void Rollback();
    bool InTransaction() const { return inTransaction_; }

    // Names compare as people of the locale order them, without case: SQLite's
    // own NOCASE folds ASCII letters only, so this connection's NOCASE (the
    // collation of AScore.AName) is replaced, now and at every later opening.
    // No index of ours uses NOCASE, so none goes out of order.
    void SetNameCollation(const QLocale& locale);

    QSqlDatabase Database() const;
    QString DatabasePath() const;

private:
    friend class TDbDataSet;
    void attach(TDbDataSet* ds);
    void detach(TDbDataSet* ds);

    void registerNameCollation();

    QString connectionName_;
    std::optional<QLocale> nameLocale_;
    std::optional<QLocale> registeredLocale_; // in force on the open file
    bool connected_ = false;
    bool inTransaction_ = false;
    QList<QPointer<TDbDataSet>> datasets_;
};

// A field of the current record, by position. Reading a field of an empty or
// closed dataset gives null; writing needs Edit or Append first.
class TDbField {
public:
    TDbField(TDbDataSet* ds, int index)
        : ds_(ds)
        , index_(index)
    {
    }
    QString FieldName() const;
    int Index() const { return index_; }
    QVariant AsVariant() const;
    QString AsString() const;
    int AsInteger() const;
    // The value as a 64-bit integer; a real beyond that range gives its nearest end.
    qint64 AsLargeInt() const;
    bool AsBoolean() const;
    void SetAsVariant(const QVariant& v) const;
    void SetAsString(const QString& v) const { SetAsVariant(v); }
    void SetAsInteger(qint64 v) const { SetAsVariant(v); }
    void SetAsBoolean(bool v) const { SetAsVariant(v ? 1 : 0); }

private:
    TDbDataSet* ds_;
    int index_;
};

// Options of Locate.
enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

// The rows of one statement, fetched when opened, with a cursor and
// edit/append/post/delete written straight through to the database.
class TDbDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TDbDataSet(QObject* parent = nullptr);
    ~TDbDataSet() override;

    void SetConnection(TDbConnection* connection);
    TDbConnection* Connection() const { return connection_.data(); }

    void Open();
    void Close();
    bool Active() const { return state_ != State::Inactive; }
    State DataSetState() const { return state_; }

    bool Eof() const;
    void First();
    void Next();
    void Last();
    int RecNo() const { return cur_ + 1; } // 1-based, 0 when empty
    int RecordCount() const { return static_cast<int>(rows_.size()); }
    bool IsEmpty() const { return rows_.isEmpty(); }

    int FieldCount() const { return static_cast<int>(names_.size()); }
    QStringList FieldNames() const { return names_; }
    TDbField Fields(int index) const;
    // Case-insensitive; an unknown name raises.
    TDbField FieldByName(const QString& name) const;

    // Moves to the first row whose field matches; the cursor stays when
    // nothing matches.
    bool Locate(const QString& field, const QVariant& value, int options = 0);

    void Edit();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Reads the rows again, keeping the cursor's position where possible.
    void Refresh();

    // Values of any row (for grids).
    QVariant Value(int row, int column) const;

signals:
    void dataChanged();

protected:
    // The statement that fills the dataset and its bound values.
    virtual QString SelectStatement() const = 0;
    virtual QVariantMap SelectBindings() const { return {}; }
    // The table that Post and Delete write; empty when the dataset is read-only.
    virtual QString UpdateTable() const = 0;
    // Checks run before the statement is executed.
    virtual void BeforeOpen() {}
    // A unique integer field the rows are ordered by. When set, opening reads
    // only the keys and each row is read when first reached, so a table of a
    // hundred thousand rows opens fast; Locate asks the database.
    virtual QString KeyField() const { return {}; }
    void requireClosed(const char* what) const;

private:
    friend class TDbField;
    QVariant fieldValue(int index) const;
    void setFieldValue(int index, const QVariant& v);
    void requireActive() const;
    void fetch();
    QString whereAllFields(const QVector<QVariant>& row, QVariantList& binds) const;

    QPointer<TDbConnection> connection_;
    State state_ = State::Inactive;
    const QVector<QVariant>& rowAt(int r) const;
    int locateKeyed(int col, const QVariant& value, int options) const;

    QStringList names_;
    mutable QList<QVector<QVariant>> rows_; // keyed: empty until read
    QVector<qint64> keys_;                  // keyed: the keys in row order
    int keyCol_ = -1;                       // keyed: position of the key field
    int cur_ = -1;
    bool eof_ = true;
    QVector<QVariant> editBuffer_;
    QVector<bool> modified_;
    // Exact-match lookups, built on first use and dropped on every change.
    mutable QHash<int, QMultiHash<QString, int>> index_;
};

// A table opened by name, ordered by its index field when one is given (a
// unique integer field such as an automatic number).
class TDbTable : public TDbDataSet {
    Q_OBJECT
public:
    using TDbDataSet::TDbDataSet;
    QString TableName() const { return tableName_; }
    // Only while closed.
    void SetTableName(const QString& name);
    QString IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& field);

protected:
    QString SelectStatement() const override;
    QString UpdateTable() const override { return tableName_; }
    QString KeyField() const override { return indexFieldNames_; }

private:
    QString tableName_;
    QString indexFieldNames_;
};

// A query with a replaceable statement and named parameters (":name").
// Post and Delete write the table named after the statement's first FROM.
class TDbQuery : public TDbDataSet {
    Q_OBJECT
public:
    using TDbDataSet::TDbDataSet;
    QString SQL() const { return sql_; }
    // Only while closed. Clears the parameters.
    void SetSQL(const QString& statement);
    void SetParam(const QString& name, const QVariant& value);

protected:
    QString SelectStatement() const override { return sql_; }
    QVariantMap SelectBindings() const override { return params_; }
    QString UpdateTable() const override;

private:
    QString sql_;
    QVariantMap params_;
};

// A puzzle table of a level database: its name is set, it is opened, and it
// yields the puzzle's nine board rows in order, each with the nine cells as
// text. A name that is no puzzle table name, or that the level's catalogue
// does not hold, fails like a missing table. Read-only.
class TLevelTable : public TDbDataSet {
    Q_OBJECT
public:
    using TDbDataSet::TDbDataSet;
    QString TableName() const { return tableName_; }
    // Only while closed.
    void SetTableName(const QString& name);

protected:
    QString SelectStatement() const override;
    QVariantMap SelectBindings() const override;
    QString UpdateTable() const override { return {}; }
    void BeforeOpen() override;

private:
    QString tableName_;
};

// Links a dataset to the grids that show it.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    void SetDataSet(TDbDataSet* ds);
    TDbDataSet* DataSet() const { return ds_; }

private:
    TDbDataSet* ds_ = nullptr;
};

} // namespace tovik
