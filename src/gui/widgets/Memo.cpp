#include "widgets/Memo.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include "widgets/Guard.h"

namespace vellumo {

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A tab in a line is no outline text: Tab moves on, as in the other boxes.
    setTabChangesFocus(true);
    lines_.onTextChanged = [this] { showLines(); };
    lines_.onChange = [this] {
        if (onChange) onChange();
    };
    connect(this, &QPlainTextEdit::textChanged, this, guarded([this] {
                QString typed = toPlainText();
                typed.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
                lines_.assign(typed.toStdString());
                if (onChange) onChange();
            }));
}

void Memo::showLines() {
    QString shown = QString::fromStdString(lines_.text());
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (shown == toPlainText()) return;
    // Our own signal stays quiet: the list notifies by itself.
    QSignalBlocker block(this);
    setPlainText(shown);
}

} // namespace vellumo
