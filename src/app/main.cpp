// Tabulon: start-up and shut-down.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "app/Unit1.h"
#include "jet/Engine.h"
#include "jet/ReaderProcess.h"
#include "platform/Application.h"
#include "platform/StartUp.h"

int main(int, char** argv) {
    // The program takes no command-line arguments and hands none on.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);  // also sets the C locale from the environment
    platform::startUp();
    // The widget library's own texts (file dialogs) in the user's language.
    QTranslator widgetTexts;
    if (widgetTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&widgetTexts);
    jet::registerEngine();
    // A reader process started ahead: the open command need not wait for one.
    jet::keepReaderReady(true);
    return platform::runApplication([]() -> std::unique_ptr<QWidget> {
        auto form = std::make_unique<TForm1>();
        Form1 = form.get();
        return form;
    });
}
