#pragma once
// The main window: its controls, menu and dialogs, and the commands that
// turn the user's actions into work on them. The controls hold the program's
// working state, with two things beside them: how the load of the table the
// grid shows ended, and the open database's password.

#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/DatabasePassword.h"
#include "app/Edit.h"
#include "app/ListBox.h"
#include "app/StatusBar.h"
#include "db/view/TableView.h"
#include "grid/StringGrid.h"
#include "platform/ui/Dialogs.h"

class ProgressPanel;
class QAction;
class QMenu;
class QMenuBar;
class QPushButton;

namespace platform {
class AnchoredArea;
class WorkRunner;
}

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 426;
    static constexpr int kClientHeight = 366;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TEdit* edtFileName;
    QPushButton* btnFileSet;
    TListBox* LboxTableName;
    QMenuBar* MainMenu1;
    QMenu* mnuFile;
    QAction* mnuExit;
    TStatusBar* StatusBar1;
    grid::TStringGrid* sgTableView;
    QMenu* mnuHelp;
    QAction* mnuAbout;
    platform::FileDialogSettings OpenDialog1;
    QMenu* mnuTool;
    QAction* mnuAutoSizeCol;
    QAction* N1;
    QAction* SVP1;
    QAction* N2;
    QAction* O1;
    platform::FileDialogSettings SaveDialog1;

    // Commands.
    void btnFileSetClick();
    void LboxTableNameClick();
    void SVP1Click();
    void mnuAutoSizeColClick();
    void mnuAboutClick();
    void mnuExitClick();

    // The open command's work on a database chosen by the dialog, the
    // command line or a drop: the path, the table list, the empty grid. A
    // database with a password asks for it.
    void openDatabase(const std::string& path);
    // A dropped file: opened as the open dialog's choice once the engine
    // has opened it as a database; otherwise its error is shown and the
    // database open before stays open.
    void openDroppedFile(const std::string& path);

    // How the load of the table the grid shows ended (complete before any
    // load).
    const db::TableLoad& shownLoad() const { return shownLoad_; }

    // Operations on the controls.
    void TableListSet();
    void TableView();
    void putTSV();
    void setColSize();
    void sgTableClear();

    // The client area below the menu bar, where the controls are placed.
    platform::AnchoredArea* clientArea() const { return client_; }
    // The progress of a long table load or export, in the status bar.
    ProgressPanel* progressPanel() const { return progress_; }
    // The long work of the commands (a table load, the table list, an
    // export), which runs while the window stays live.
    platform::WorkRunner& work() const { return *work_; }

protected:
    // The regional settings changed: the decimal separator is read again.
    void changeEvent(QEvent* event) override;
    // A file dropped on the window is opened as the open dialog's choice.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createControls();
    void createMenu();
    void connectCommands();
    // Runs `step` of a command once the work that the command started has
    // ended without an error (at once when it started none).
    void afterWork(std::function<void()> step);
    // The listing was refused for the database's password: shows the
    // engine's message for a password given, asks for one, and lists the
    // tables again with it; the open ends without a message at Cancel.
    void askPassword(const std::exception_ptr& refusal);
    // The export of a table not shown whole asks first; false for No.
    bool confirmIncompleteExport();

    platform::AnchoredArea* client_;
    ProgressPanel* progress_;
    std::unique_ptr<platform::WorkRunner> work_;
    db::TableLoad shownLoad_{db::TableLoad::Complete};
    app::DatabasePassword password_;
};
