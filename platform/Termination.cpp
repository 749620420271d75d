#include "platform/Termination.h"

#include <QCoreApplication>
#include <QThread>

namespace tovik {

namespace {
bool asked = false;
} // namespace

void TerminateApplication()
{
    asked = true;
    // Before the message loop runs there is nothing to end: the start looks
    // at the flag. Ending no loop must not leave the next one ended at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool TerminationAsked()
{
    return asked;
}

} // namespace tovik
