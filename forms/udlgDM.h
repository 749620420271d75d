#pragma once
#include "platform/DbComponents.h"

#include <QObject>

namespace tovik {

class TsiLangDispatcher;
class TWaveList;
class TBitmapList;

// The data module: database connections, datasets, the language dispatcher,
// the sound and picture lists. Not a window.
class TdlgDM : public QObject {
    Q_OBJECT
public:
    explicit TdlgDM(QObject* parent = nullptr);
    ~TdlgDM() override;

    // Connections, one per database file of the working folder.
    TDbConnection* ConnectionSets = nullptr;   // AllSets.mdb
    TDbConnection* ConnectionEasy = nullptr;   // Easy.mdb
    TDbConnection* ConnectionMedium = nullptr; // Medium.mdb
    TDbConnection* ConnectionHard = nullptr;   // Hard.mdb
    TDbConnection* ConnectionEvil = nullptr;   // Evil.mdb

    // Sets database tables and queries.
    TDbTable* tblSets = nullptr;      // ASets by ID
    TDbTable* tblScore = nullptr;     // AScore by PK
    TDbTable* tblPositions = nullptr; // APositions in stored order
    TDbQuery* qryStatistics = nullptr;
    TDbQuery* qryScore = nullptr;
    TDbQuery* qrySetsUser = nullptr;
    TDbQuery* qrySetsPC = nullptr;

    // Puzzle tables of the four levels; the name is set per puzzle.
    TLevelTable* tblEasy = nullptr;
    TLevelTable* tblMedium = nullptr;
    TLevelTable* tblHard = nullptr;
    TLevelTable* tblEvil = nullptr;

    TDataSource* dsTblPositions = nullptr;
    TDataSource* dsQryScore = nullptr;
    TDataSource* dsQrySetsUser = nullptr;
    TDataSource* dsQrySetsPC = nullptr;

    TsiLangDispatcher* siLangDispatcher = nullptr;
    TWaveList* LMDWaveList = nullptr;
    TBitmapList* LMDBitmapList = nullptr;

    // The fields of tblSets, in the table's order; null while it is closed.
    TDbField tblSetsID() const { return TDbField(tblSets, 0); }
    TDbField tblSetsPName() const { return TDbField(tblSets, 1); }
    TDbField tblSetsATable() const { return TDbField(tblSets, 2); }
    TDbField tblSetsisPC() const { return TDbField(tblSets, 3); }
    TDbField tblSetsisUser() const { return TDbField(tblSets, 4); }
    TDbField tblSetsAtime() const { return TDbField(tblSets, 5); }

public slots:
    // Connects every database present in the working folder.
    void DataModuleCreate(QObject* sender);
};

extern TdlgDM* dlgDM;

// The program's interface language 1..12: the dispatcher's, or 1 before the
// data module exists.
int CurrentLanguage();

} // namespace tovik
