/*
 * Creates the program's shared database objects, language dispatcher and sound and picture lists,
 * then opens the databases found in the working folder. The constructor works in order of
 * dependence: connections, then the tables and queries on them, then the data sources on those,
 * and DataModuleCreate at the end. Other code reaches the module through dlgDM, which is null
 * while no module exists.
 */
#include "udlgDM.h"

#include "files/DataFolder.h"
#include "platform/BitmapList.h"
#include "platform/DialogService.h"
#include "platform/Exceptions.h"
#include "platform/LangDispatcher.h"
#include "platform/Languages.h"
#include "platform/WaveList.h"

#include <QFileInfo>

namespace tovik {

TdlgDM* dlgDM = nullptr;

// Passes null not only without a module but also early in its construction, when dlgDM is already
// set and siLangDispatcher is not yet made.
int CurrentLanguage()
{
    return ActiveLanguageOf(dlgDM ? dlgDM->siLangDispatcher : nullptr);
}

namespace {

// T needs a constructor that takes the owner, and setObjectName.
template <class T>
T* make(QObject* owner, const char* name)
{
    auto* c = new T(owner);
    c->setObjectName(QLatin1String(name));
    return c;
}

TDbTable* makeTable(QObject* owner, const char* name, TDbConnection* connection, const char* table,
                    const char* index)
{
    auto* t = make<TDbTable>(owner, name);
    t->SetConnection(connection);
    t->SetTableName(QLatin1String(table));
    t->SetIndexFieldNames(QLatin1String(index));
    return t;
}

TDbQuery* makeQuery(QObject* owner, const char* name, TDbConnection* connection, const char* sql)
{
    auto* q = make<TDbQuery>(owner, name);
    q->SetConnection(connection);
    q->SetSQL(QLatin1String(sql));
    return q;
}

TDataSource* makeSource(QObject* owner, const char* name, TDbDataSet* ds)
{
    auto* s = make<TDataSource>(owner, name);
    s->SetDataSet(ds);
    return s;
}

} // namespace

TdlgDM::TdlgDM(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dlgDM"));
    dlgDM = this;

    ConnectionSets = make<TDbConnection>(this, "ConnectionSets");
    ConnectionSets->DriverName = QStringLiteral("MsAcc");
    ConnectionEasy = make<TDbConnection>(this, "ConnectionEasy");
    ConnectionMedium = make<TDbConnection>(this, "ConnectionMedium");
    ConnectionHard = make<TDbConnection>(this, "ConnectionHard");
    ConnectionEvil = make<TDbConnection>(this, "ConnectionEvil");

    tblSets = makeTable(this, "tblSets", ConnectionSets, "ASets", "ID");
    tblScore = makeTable(this, "tblScore", ConnectionSets, "AScore", "PK");
    tblPositions = makeTable(this, "tblPositions", ConnectionSets, "APositions", "");
    // These queries start with unfiltered selects; qryStatistics, qrySetsUser and qrySetsPC even
    // share the same text, but each is an object of its own, so changing the SQL of one leaves the
    // others alone.
    qryStatistics = makeQuery(this, "qryStatistics", ConnectionSets, "select * from ASets");
    qryScore = makeQuery(this, "qryScore", ConnectionSets, "select * from AScore");
    qrySetsUser = makeQuery(this, "qrySetsUser", ConnectionSets, "select * from ASets");
    qrySetsPC = makeQuery(this, "qrySetsPC", ConnectionSets, "select * from ASets");

    // Level tables get a connection but no table name here, so they can't go through makeTable.
    tblEasy = make<TLevelTable>(this, "tblEasy");
    tblEasy->SetConnection(ConnectionEasy);
    tblMedium = make<TLevelTable>(this, "tblMedium");
    tblMedium->SetConnection(ConnectionMedium);
    tblHard = make<TLevelTable>(this, "tblHard");
    tblHard->SetConnection(ConnectionHard);
    tblEvil = make<TLevelTable>(this, "tblEvil");
    tblEvil->SetConnection(ConnectionEvil);

    // Each source takes its dataset's pointer now, so the datasets must exist by this point.
    dsTblPositions = makeSource(this, "dsTblPositions", tblPositions);
    dsQryScore = makeSource(this, "dsQryScore", qryScore);
    dsQrySetsUser = makeSource(this, "dsQrySetsUser", qrySetsUser);
    dsQrySetsPC = makeSource(this, "dsQrySetsPC", qrySetsPC);

    siLangDispatcher = new TsiLangDispatcher(this);
    LMDWaveList = make<TWaveList>(this, "LMDWaveList");
    LMDBitmapList = make<TBitmapList>(this, "LMDBitmapList");

    // Must stay behind the creation of the connections, whose pointers it uses.
    DataModuleCreate(this);
}

TdlgDM::~TdlgDM()
{
    // A module that is no longer the registered one leaves the pointer alone.
    if (dlgDM == this)
        dlgDM = nullptr;
}

void TdlgDM::DataModuleCreate(QObject*)
{
    struct Db {
        TDbConnection* connection;
        const char* file;
        const char* missing;
    };
    // The connection pointers are copied as the array is built, so the members must be set before.
    const Db order[] = {
        {ConnectionSets, "AllSets.mdb", "File 'Sets.dll' was not founded on computer."},
        {ConnectionEasy, "Easy.mdb", "File 'easy.dll' was not founded on computer."},
        {ConnectionEvil, "Evil.mdb", "File 'evil.dll' was not founded on computer."},
        {ConnectionHard, "Hard.mdb", "File 'hard.dll' was not founded on computer."},
        {ConnectionMedium, "Medium.mdb", "File 'medium.dll' was not founded on computer."},
    };
    // A damaged database ends the connect step; the later ones stay closed.
    tovik::RunReported([&] {
        for (const Db& db : order) {
            const QString path = tovik::WorkFolder() + QChar('/') + QLatin1String(db.file);
            if (QFileInfo::exists(path)) {
                db.connection->DriverName = QStringLiteral("MsAcc");
                // The path has to be in Params before Open, which connects with it.
                db.connection->Params.append(QStringLiteral("Database=") + path);
                db.connection->Open();
            } else {
                tovik::ShowPlainMessage(QStringLiteral("Information"), QLatin1String(db.missing),
                                        tovik::DialogIcon::Warning);
            }
        }
    });
}

} // namespace tovik
