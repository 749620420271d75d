#include "program/Startup.h"
#include "program/uCreateMutex.h"
#include "update/Installer.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // An update install cut short is finished before anything reads a file.
    tovik::FinishInterruptedInstall(QCoreApplication::applicationDirPath());
    tovik::InitInstanceMutex();
    const int rc = tovik::ProgramMain();
    tovik::FinalizeInstanceMutex();
    return rc;
}
