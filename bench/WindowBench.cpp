// Drives the main window offscreen as a user would: open a database, select
// a table, export it. Prints the time of each command, from its start to the
// end of its work on the worker thread and of the steps after it, and the
// peak memory; for the selection also the time until the grid holds its
// first screenful of rows and has painted them.
//
//   tabulon-window-bench [--no-progress] DATABASE [TABLE OUTPUT.tsv]
//
// Without a table only the database is opened (the table list is filled).
// With --no-progress long work never shows its progress (the cost of the
// progress display is the difference).

#include <sys/resource.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Unit1.h"
#include "jet/Engine.h"
#include "readerclient/ReaderProcess.h"
#include "platform/automation/Dispatch.h"
#include "platform/text/StartUp.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WorkRunner.h"

namespace {

// Answers the dialogs: the file chosen is the one given on the command line,
// every question is answered Yes, messages are recorded.
class BenchDialogs : public platform::DialogSeam {
public:
    std::string file;
    bool executeFileDialog(platform::FileDialogSettings& settings, QWidget*) override {
        settings.fileName = file;
        return true;
    }
    int messageDlg(const std::string& text, platform::MsgDlgType, const std::vector<platform::MsgDlgBtn>&,
                   QWidget*, std::optional<platform::MsgDlgBtn>) override {
        last = text;
        return platform::mrYes;
    }
    void errorBox(const std::string&, const std::string& text, QWidget*) override {
        std::fprintf(stderr, "error: %s\n", text.c_str());
        std::exit(1);
    }
    std::optional<std::string> passwordDlg(const std::string&, QWidget*) override { return std::nullopt; }
    std::string last;
};

double seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the event loop until the window's work, and the steps after it, are
// done.
void waitForWork(TForm1& form) {
    while (form.work().running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const bool noProgress = argc > 1 && std::string(argv[1]) == "--no-progress";
    if (noProgress) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s [--no-progress] DATABASE [TABLE OUTPUT.tsv]\n", argv[0]);
        return 2;
    }
    if (noProgress) platform::WorkRunner::setShowAfter(std::chrono::hours(24));
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    platform::startUp();
    platform::coInitialize();
    jet::registerEngine();
    // The benchmark is built apart from the program: the reader program of
    // this build.
    readerclient::setReaderProgram(TABULON_READER_PROGRAM);
    // As the program does at start.
    readerclient::keepReaderReady(true);
    BenchDialogs dialogs;
    platform::setDialogSeam(&dialogs);
    TForm1 form;
    form.show();
    // The window is shown and painted before the user opens a file.
    QApplication::processEvents();

    dialogs.file = argv[1];
    const double open = seconds([&] {
        form.btnFileSetClick();
        waitForWork(form);
    });
    if (argc == 2) {
        std::printf("open %.4f s\ntables %d\n", open, form.LboxTableName->itemCount());
        return 0;
    }
    int index = -1;
    for (int i = 0; i < form.LboxTableName->itemCount(); ++i)
        if (form.LboxTableName->itemText(i) == argv[2]) index = i;
    if (index < 0) {
        std::fprintf(stderr, "no table %s\n", argv[2]);
        return 1;
    }
    // Between two commands the program's event loop runs.
    QApplication::processEvents();
    form.LboxTableName->setItemIndex(index);
    // The rows the grid's viewport shows at once (the last one in part),
    // or every row of a shorter table.
    QWidget* viewport = form.sgTableView->viewport();
    const int rowHeight = form.sgTableView->verticalHeader()->defaultSectionSize();
    const int screenRows = (viewport->height() + rowHeight - 1) / rowHeight;
    double firstRows = -1;
    std::chrono::steady_clock::time_point start;
    auto firstScreen = [&] {
        if (firstRows >= 0 || form.sgTableView->model()->rowCount() < screenRows) return;
        // As soon as the view has the rows it paints them, as the window
        // does once it is back in its event loop.
        viewport->repaint();
        firstRows = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const QMetaObject::Connection watch =
        QObject::connect(form.sgTableView->model(), &QAbstractItemModel::rowsInserted, firstScreen);
    // As the selection command does: the load, then the fit once it is done.
    double view = 0, fit = 0;
    const double select = seconds([&] {
        start = std::chrono::steady_clock::now();
        form.TableView();
        form.work().then([&] {
            view = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            fit = seconds([&] { form.setColSize(); });
        });
        waitForWork(form);
    });
    QObject::disconnect(watch);
    // A table shorter than a screen: its rows are all there at the end.
    if (firstRows < 0) firstRows = view;
    const long afterLoadKb = peakKb();
    dialogs.file = argv[3];
    const double exportTime = seconds([&] {
        form.putTSV();
        waitForWork(form);
    });
    QApplication::processEvents();
    std::printf("open %.3f s\nselect %.3f s (TableView %.3f s, setColSize %.3f s)\nfirst rows %.4f s (%d rows)\n"
                "export %.3f s\n",
                open, select, view, fit, firstRows, screenRows, exportTime);
    std::printf("peak after load %ld KB\npeak %ld KB\nrows %d\n", afterLoadKb, peakKb(), form.sgTableView->rowCount());
    platform::setDialogSeam(nullptr);
    return 0;
}
