// Generated outlines: circle, square, star and random points.
#include "app/Unit1.h"

void TForm1::Button20Click(QObject*) {}
void TForm1::Button23Click(QObject*) {}
void TForm1::Button24Click(QObject*) {}
void TForm1::Button29Click(QObject*) {}
