#pragma once
// The editor's lines as the tests see them, and a look at its canvas.
#include <QStringList>

#include "WindowFixture.h"
#include "outline/LineList.h"
#include "raster/RasterCanvas.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"

inline QStringList lines(const vellumo::LineList& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << QString::fromStdString(list.line(i));
    return out;
}

// The lines the box itself shows.
inline QStringList shownLines(const vellumo::Memo* memo) {
    QStringList out = memo->toPlainText().split('\n');
    if (out.last().isEmpty()) out.removeLast();
    return out;
}

// Puts the lines into the editor as a load does: no redraw.
inline void setLines(vellumo::Memo* memo, const QStringList& text) {
    if (text.isEmpty())
        memo->Lines().clear();
    else
        memo->Lines().load((text.join("\r\n") + "\r\n").toStdString());
}

inline int blackPixels(vellumo::Image* img) {
    int n = 0;
    for (vellumo::Color c : img->Canvas().pixels())
        n += c == vellumo::kBlack;
    return n;
}

// "Edit Data": opens the editor page as a user does.
inline void openEditor(WindowFixture& f) {
    f.click(f.form().Button6);
}
