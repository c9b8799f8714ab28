// Loading and saving the editor's outline.
#include "app/Unit1.h"

void TForm1::Button7Click(QObject*) {}
void TForm1::Button8Click(QObject*) {}
