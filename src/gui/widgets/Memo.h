#pragma once
// A multi-line text box that is also a line list. Programmatic changes go
// through Lines(); typing updates the list and raises the change
// notification as an append or a replace does. Emptying raises none.
#include <QPlainTextEdit>
#include <functional>

#include "outline/LineList.h"

namespace vellumo {

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    LineList& Lines() { return lines_; }
    const LineList& Lines() const { return lines_; }

    std::function<void()> onChange;

private:
    void showLines();
    LineList lines_;
};

} // namespace vellumo
