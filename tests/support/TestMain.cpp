// Test entry: every test program runs with a widget application object
// (offscreen unless told otherwise), in a Japanese UTF-8 locale unless the
// environment names another one, with the code page of that locale.

#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "readerclient/ReaderProcess.h"
#include "platform/text/CodePage.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (std::getenv("TABULON_TEST_LOCALE") == nullptr) setenv("TABULON_TEST_LOCALE", "ja_JP.UTF-8", 1);
    const char* wanted = std::getenv("TABULON_TEST_LOCALE");
    if (std::setlocale(LC_ALL, wanted) != nullptr) {
        setenv("LC_ALL", wanted, 1);
    } else {
        setenv("LC_ALL", "C.UTF-8", 1);
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);  // sets the C locale from LC_ALL
    platform::initCodePage();
    // The engine reads through the reader program of this build, with one
    // process kept ready, as in the program.
    readerclient::setReaderProgram(TABULON_READER_PROGRAM);
    readerclient::keepReaderReady(true);
    return RUN_ALL_TESTS();
}
