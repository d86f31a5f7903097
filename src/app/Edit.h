#pragma once
// The single-line edit: its text is a code page string (ansiText), shown
// as the widget's own text.

#include <QLineEdit>
#include <string>

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    const std::string& ansiText() const { return text_; }
    void setAnsiText(const std::string& text);

private:
    std::string text_;
};
