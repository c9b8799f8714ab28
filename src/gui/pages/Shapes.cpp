// Generated outlines: circle, square, star and random points.
#include <QLineEdit>
#include <QPushButton>

#include "editing/Shapes.h"
#include "form/Unit1.h"
#include "widgets/Memo.h"

using namespace vellumo;

namespace {

// Every shape replaces the outline, closes it with the end marker, shows it
// and names itself in the file box, so "Save" can use that name.
void makeShape(TForm1& form, const QPushButton* own, const std::vector<editing::Point>& points) {
    {
        LineList::Batch once(form.Memo2->Lines());
        editing::replaceWithPoints(form.Memo2->Lines(), points);
        form.Button12Click(&form);
        form.Button15Click(&form);
    }
    form.Edit4->setText(own->text());
}

} // namespace

// "Circle"
void TForm1::Button20Click(QObject*) {
    makeShape(*this, Button20, editing::circlePoints());
}

// "Square"
void TForm1::Button23Click(QObject*) {
    makeShape(*this, Button23, editing::squarePoints());
}

// "Star"
void TForm1::Button24Click(QObject*) {
    makeShape(*this, Button24, editing::starPoints());
}

// "Random". Reseeded from the clock at every press, so each press gives a new outline.
void TForm1::Button29Click(QObject*) {
    std::mt19937 source = editing::clockSeededSource();
    makeShape(*this, Button29, editing::randomPoints(source));
}
