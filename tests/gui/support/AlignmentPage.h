#pragma once
// Filling page "awase" the way a user does, and reading its boxes.
#include <QStringList>

#include "EditorLines.h"
#include "WindowFixture.h"
#include "form/Unit1.h"
#include "widgets/Controls.h"
#include "widgets/Memo.h"

// Writes the two files as a.dat and b.dat and presses "Check" on page "main".
inline void fill(WindowFixture& f, const QStringList& begin, const QStringList& end) {
    f.writeFile("a.dat", crlfLines(begin));
    f.writeFile("b.dat", crlfLines(end));
    TForm1& w = f.form();
    if (w.Notebook1->ActivePage() == "awase") f.click(w.Button21);
    w.Edit1->setText("a.dat");
    w.Edit2->setText("b.dat");
    f.click(w.Button16);
}

inline QStringList lines(const vellumo::Memo* memo) {
    return lines(memo->Lines());
}
