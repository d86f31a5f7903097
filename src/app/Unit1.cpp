#include "app/Unit1.h"

#include <QAction>
#include <QEvent>
#include <clocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/DesignFont.h"
#include "platform/ui/ProgramIcon.h"
#include "app/ProgressPanel.h"
#include "platform/ui/Anchors.h"
#include "platform/ui/Application.h"
#include "platform/ui/WorkRunner.h"
#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"
#include "platform/text/DecimalSeparator.h"

using platform::akBottom;
using platform::akLeft;
using platform::akRight;
using platform::akTop;

namespace {
QString text(const char* utf8) { return platform::toQString(platform::T(utf8)); }
}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("tabulon"));
    setWindowIcon(platform::programIcon());
    setFont(designFont());
    createControls();
    createMenu();
    connectCommands();
    // A database file dropped anywhere on the window opens it; the path's
    // edit takes no drop of its own.
    setAcceptDrops(true);
    edtFileName->setAcceptDrops(false);
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
}

TForm1::~TForm1() {
    // Work still running (the window closed during it) stops, and its thread
    // ends, before the controls that it works on go.
    work_.reset();
}

void TForm1::createControls() {
    client_ = new platform::AnchoredArea(QSize(kClientWidth, kClientHeight), this);
    setCentralWidget(client_);

    edtFileName = new TEdit(client_);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    edtFileName->setReadOnly(true);
    client_->place(edtFileName, QRect(16, 16, 357, 21), akLeft | akTop | akRight);

    btnFileSet = new QPushButton(QStringLiteral("..."), client_);
    btnFileSet->setObjectName(QStringLiteral("btnFileSet"));
    btnFileSet->setAutoDefault(false);
    client_->place(btnFileSet, QRect(379, 16, 30, 23), akTop | akRight);

    LboxTableName = new TListBox(client_);
    LboxTableName->setObjectName(QStringLiteral("LboxTableName"));
    client_->place(LboxTableName, QRect(16, 43, 121, 286), akLeft | akTop | akBottom);

    StatusBar1 = new TStatusBar(client_);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    client_->place(StatusBar1, QRect(0, kClientHeight - TStatusBar::kHeight, kClientWidth, TStatusBar::kHeight),
                   akLeft | akRight | akBottom);
    progress_ = new ProgressPanel(StatusBar1);
    StatusBar1->addPermanentWidget(progress_);

    sgTableView = new grid::TStringGrid(client_);
    sgTableView->setObjectName(QStringLiteral("sgTableView"));
    client_->place(sgTableView, QRect(143, 45, 266, 284), akLeft | akTop | akRight | akBottom);

    // While work runs, the cancel button and the grid's scrolling take input.
    work_ = std::make_unique<platform::WorkRunner>(this, progress_);
    work_->setInputPass([this](const QObject* target, const QEvent* event) {
        return progress_->passesInput(target) || sgTableView->onlyScrolls(target, event);
    });
    connect(progress_->cancelButton(), &QPushButton::clicked, this, [this] { work_->cancel(); });

    setTabOrder(edtFileName, btnFileSet);
    setTabOrder(btnFileSet, LboxTableName);
    setTabOrder(LboxTableName, sgTableView);
    StatusBar1->setFocusPolicy(Qt::NoFocus);

    OpenDialog1.save = false;
    OpenDialog1.filter = platform::T("Access2000(*.mdb)|*.mdb");
    SaveDialog1.save = true;
    SaveDialog1.filter = platform::T("タブ区切りテキストファイル(*.tsv)|*.tsv");
    SaveDialog1.defaultExt = "tsv";
}

void TForm1::createMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    mnuFile = MainMenu1->addMenu(text("ファイル(&F)"));
    O1 = mnuFile->addAction(text("開く...(&O)"));
    O1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    N2 = mnuFile->addSeparator();
    SVP1 = mnuFile->addAction(text("TSVファイル出力...(&S)"));
    SVP1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(text("終了(&X)"));

    mnuTool = MainMenu1->addMenu(text("ツール(&T)"));
    mnuAutoSizeCol = mnuTool->addAction(text("列幅自動調整"));
    mnuAutoSizeCol->setCheckable(true);
    mnuAutoSizeCol->setChecked(true);
    mnuTool->menuAction()->setVisible(false);

    mnuHelp = MainMenu1->addMenu(text("ヘルプ(&H)"));
    mnuAbout = mnuHelp->addAction(text("情報(&A)"));

    // Shortcuts act whichever control has the focus; a modal window blocks
    // the main window and with it the shortcuts.
    for (QAction* a : {O1, SVP1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
}

void TForm1::connectCommands() {
    // Every command runs inside the guard: its error ends it and is shown.
    auto command = [this](void (TForm1::*handler)()) {
        return [this, handler] { platform::guard([this, handler] { (this->*handler)(); }); };
    };
    connect(O1, &QAction::triggered, this, command(&TForm1::btnFileSetClick));
    connect(btnFileSet, &QPushButton::clicked, this, command(&TForm1::btnFileSetClick));
    connect(LboxTableName, &TListBox::clicked, this, command(&TForm1::LboxTableNameClick));
    // A click on the table shown loads it again when its load was cancelled
    // or failed: the grid does not hold it whole.
    connect(LboxTableName, &TListBox::reselected, this, [this, load = command(&TForm1::LboxTableNameClick)] {
        if (shownLoad_.state == db::TableLoad::Cancelled || shownLoad_.state == db::TableLoad::Failed) load();
    });
    connect(SVP1, &QAction::triggered, this, command(&TForm1::SVP1Click));
    connect(mnuExit, &QAction::triggered, this, command(&TForm1::mnuExitClick));
    connect(mnuAutoSizeCol, &QAction::triggered, this, command(&TForm1::mnuAutoSizeColClick));
    connect(mnuAbout, &QAction::triggered, this, command(&TForm1::mnuAboutClick));
    // The check mark stays whatever the click does.
    connect(mnuAutoSizeCol, &QAction::toggled, this, [this] { mnuAutoSizeCol->setChecked(true); });
}

void TForm1::SVP1Click() { putTSV(); }

void TForm1::mnuAutoSizeColClick() { setColSize(); }

void TForm1::mnuExitClick() { close(); }

void TForm1::afterWork(std::function<void()> step) { work_->then(std::move(step)); }

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        // The user's current numeric locale, then its separator; not while a
        // table is read with the ones in force when it began.
        work_->whenIdle([] {
            std::setlocale(LC_NUMERIC, "");
            platform::readDecimalSeparator();
        });
    }
    QMainWindow::changeEvent(event);
}
