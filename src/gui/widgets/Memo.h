#pragma once
// A multi-line text box that is also a line list. Programmatic changes go
// through Lines(); typing updates the list and raises the change
// notification as an append or a replace does. Emptying raises none.
//
// The box shows the list's text decoded as UTF-8, but a line the user has
// not edited keeps the bytes it was loaded with, valid UTF-8 or not: typing
// re-encodes only the lines it changed.
#include <QPlainTextEdit>
#include <functional>
#include <string>
#include <vector>

#include "outline/LineList.h"

namespace vellumo {

class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    LineList& Lines() { return lines_; }
    const LineList& Lines() const { return lines_; }

    std::function<void()> onChange;
    // After the change notification of typing (a paste or a drop included):
    // the line the cursor is now on, and whether the text was pasted.
    std::function<void(int line, bool pasted)> onTyped;

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    void showLines();
    void contentsEdited(int position, int added);
    void typed();
    void takeBlocksFromView();

    LineList lines_;
    // The bytes each text block of the box stands for, one per block.
    std::vector<std::string> blocks_{std::string()};
    // The text last set into the box; stale once the user types.
    QString shown_;
    bool shownKnown_ = true;
    bool setting_ = false;
    bool pasting_ = false;
};

} // namespace vellumo
