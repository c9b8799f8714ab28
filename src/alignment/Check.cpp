// The alignment grid: filling it from the two files and the marker check.
#include "app/Unit1.h"

void TForm1::Button16Click(QObject*) {}
void TForm1::Button22Click(QObject*) {}
void TForm1::SG1SelectCell(QObject*, int, int, bool&) {}
void TForm1::SG1MouseMove(QObject*, Qt::KeyboardModifiers, int, int) {}
