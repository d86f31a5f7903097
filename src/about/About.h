#pragma once
// The About box: the program's icon, its name, its version as the program
// file's version information gives it, and two credit lines. Each box reads
// the version anew when it is created.

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 279;
    static constexpr int kClientHeight = 146;

    // The box centres itself over `owner` when shown.
    explicit TAboutBox(QWidget* owner);

    QPushButton* OKButton;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Label1;
    QLabel* Label10;
    QLabel* Copyright;

    void FormCreate();
    std::string getFileVersion();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
};
