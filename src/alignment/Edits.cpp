// Repairs on the alignment grid and saving both columns.
#include "app/Unit1.h"

void TForm1::Button17Click(QObject*) {}
void TForm1::Button18Click(QObject*) {}
void TForm1::Button19Click(QObject*) {}
void TForm1::SaveGridColumn(int) {}
