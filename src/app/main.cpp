// Tabulon: start-up and shut-down.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DesignFont.h"
#include "app/Unit1.h"
#include "jet/Engine.h"
#include "readerclient/ReaderLaunch.h"
#include "readerclient/ReaderProcess.h"
#include "platform/files/PartialFile.h"
#include "platform/ui/Application.h"
#include "platform/text/StartUp.h"

int main(int argc, char** argv) {
    // A signal that ends the program leaves no partial export behind, and
    // no reader process.
    platform::removePartialFileOnSignals();
    platform::alsoOnEndingSignals(readerclient::endAllReadersFromSignalHandler);
    // The one argument is a database to open; nothing is handed on to Qt.
    const app::StartRequest request = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (request.kind != app::StartRequest::Run) return app::answerWithoutWindow(request);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);  // also sets the C locale from the environment
    platform::startUp();
    // The widget library's own texts (file dialogs) in the user's language.
    QTranslator widgetTexts;
    if (widgetTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&widgetTexts);
    // Tahoma is the font of the whole program: the window, its menus, the
    // message boxes and dialogs, the status bar. The system's Japanese font
    // draws only the characters Tahoma lacks.
    QApplication::setFont(designFont());
    jet::registerEngine();
    // A reader process started ahead: the open command need not wait for one.
    readerclient::keepReaderReady(true);
    // The one main window while the program runs.
    return platform::runApplication([&request]() -> std::unique_ptr<QWidget> {
        auto Form1 = std::make_unique<TForm1>();
        if (request.database) app::openWhenShown(*Form1, *request.database);
        return Form1;
    });
}
