// The editor page: its line list, the entry count, point entry from the
// fields, the markers, click entry on the canvas, reset, redraw and clear.
#include <QLineEdit>
#include <QPushButton>

#include "editing/Redraw.h"
#include "form/Unit1.h"
#include "frames/FrameRun.h"
#include "outline/Entry.h"
#include "outline/Int32.h"
#include "outline/Messages.h"
#include "raster/RasterCanvas.h"
#include "widgets/Controls.h"
#include "widgets/Image.h"
#include "widgets/Memo.h"
#include "widgets/Names.h"
#include "widgets/SpinEdit.h"

using namespace vellumo;

std::int32_t MouseX = 0;
std::int32_t MouseY = 0;

namespace {

// With "10" chosen: to the nearest multiple of ten, ties to the even tens.
void roundToTens(SpinEdit* field) {
    field->setValue(wrapMul(roundHalfEven(field->Value() / 10.0), 10));
}

} // namespace

// The editor's lines cleaned, as "ReWrite" and "Save" begin.
void TForm1::Action2Execute(QObject*) {
    cleanLines(Memo2->Lines());
}

// "x , y"
void TForm1::Button10Click(QObject*) {
    if (RadioGroup1->ItemIndex() == 1) {
        roundToTens(SpinEdit5);
        roundToTens(SpinEdit6);
    }
    Memo2->Lines().append(entryLine(SpinEdit5->Value(), SpinEdit6->Value()));
}

// "-1,-1"
void TForm1::Button11Click(QObject*) {
    Memo2->Lines().append(Button11->text().toStdString());
}

// "-3,-3"
void TForm1::Button12Click(QObject*) {
    Memo2->Lines().append(Button12->text().toStdString());
}

// "x,y inc.": the step of the two point fields' arrows.
void TForm1::SpinEdit7Change(QObject*) {
    SpinEdit5->setIncrement(SpinEdit7->Value());
    SpinEdit6->setIncrement(SpinEdit7->Value());
}

// Keeps the pointer's place for a click on the canvas.
void TForm1::Image3MouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y) {
    MouseX = X;
    MouseY = Y;
}

// The point is the one of the last pointer move, not taken from the click.
void TForm1::Image3Click(QObject*) {
    SpinEdit5->setValue(MouseX);
    SpinEdit6->setValue(MouseY);
    Button10Click(this);
    Button15Click(this);
}

// "Reset": the canvas whitened, over the frame size the fields hold.
void TForm1::Button14Click(QObject*) {
    clearPreview(Image3->Canvas(), SpinEdit1->Value(), SpinEdit2->Value());
}

// "ReWrite": the lines cleaned, the canvas whitened, the outline drawn.
void TForm1::Button15Click(QObject*) {
    Action2Execute(this);
    Button14Click(this);
    editing::drawEditorLines(Memo2->Lines(), Image3->Canvas());
}

// The entry count follows the editor's lines.
void TForm1::Memo2Change(QObject*) {
    Label9->setCaption(qtext(messages::kEntryCount) + QString::number(Memo2->Lines().count()));
}

// "Clear File"
void TForm1::Button13Click(QObject*) {
    Label9->setCaption(qtext(messages::kEntryCountCleared));
    Memo2->Lines().clear();
    Edit4->setText(QStringLiteral("*.dat"));
    Button14Click(this);
}
