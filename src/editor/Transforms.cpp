// One-pixel moves, closing the outline and rotating its starting point.
#include "app/Unit1.h"

// Each function here has an empty body: HasX and HasY answer false, IsUndivided answers true, and
// TransferPoints, the shifts and the button handlers change nothing on the form.
void TForm1::TransferPoints(std::int32_t) {}
bool TForm1::HasX(std::int32_t) { return false; }
bool TForm1::HasY(std::int32_t) { return false; }
void TForm1::ShiftX(std::int32_t) {}
void TForm1::ShiftY(std::int32_t) {}
bool TForm1::IsUndivided() { return true; }
void TForm1::Button25Click(QObject*) {}
void TForm1::Button26Click(QObject*) {}
void TForm1::Button27Click(QObject*) {}
void TForm1::Button28Click(QObject*) {}
void TForm1::Button30Click(QObject*) {}
void TForm1::Button31Click(QObject*) {}
