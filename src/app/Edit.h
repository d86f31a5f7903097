#pragma once
// The single-line edit: its text is a code page string.

#include <QLineEdit>
#include <string>

class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    const std::string& text() const { return text_; }
    void setText(const std::string& text);

private:
    std::string text_;
};
