// keepReaderReady: the program that keeps a reader process ready is the
// window, whose event loop starts the next one once a command is done. The
// only file of the engine that needs Qt; tabulon-export, which keeps none,
// does not link it.

#include <QCoreApplication>

#include "readerclient/ReaderProcess.h"
#include "readerclient/SpareReader.h"
#include "platform/work/IdleCalls.h"

namespace readerclient {

void keepReaderReady(bool keep) {
    keepSpareReader(keep, [](std::function<void()> call) {
        // Not while the window's worker thread reads a table: once the
        // window is idle again (platform/work/IdleCalls.h).
        if (platform::deferWhileBusy(call)) return;
        // At once in a program without an event loop.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
            return;
        }
        call();
    });
}

}  // namespace readerclient
