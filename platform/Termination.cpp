#include "platform/Termination.h"

#include <QCoreApplication>

namespace tovik {

namespace {
bool asked = false;
} // namespace

void TerminateApplication()
{
    asked = true;
    QCoreApplication::exit(0);
}

bool TerminationAsked()
{
    return asked;
}

} // namespace tovik
