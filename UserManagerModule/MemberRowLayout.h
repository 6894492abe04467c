#ifndef MEMBERROWLAYOUT_H
#define MEMBERROWLAYOUT_H

#include <QColor>
#include <QRect>
#include <QString>
#include <QStyle>

class QFontMetrics;

// Where a member row of a group's patient list puts its parts: the sex icon, the name line and
// the remark line under it. One computation serves the painting, the rows' size hints and the
// list heights, so what is drawn and what a pointer hits cannot drift apart. Sizes are 96-DPI
// values passed through the screen scaling.
struct MemberRowLayout
{
    QRect icon;
    QRect name;
    QRect remark;

    // The parts of a row in `row` whose text lines are `lineHeight` high.
    static MemberRowLayout compute(const QRect &row, int lineHeight);

    // Height of one row, and of a list of `rows` rows that shows them all.
    static int rowHeight();
    static int listHeight(int rows);
    // Pixel size of the row texts.
    static int fontPixelSize();

    // The icon file for a patient of that sex: 1 is a man, any other value a woman.
    static QString iconPath(int patientSex);
    // The remark as shown: elided on the right to `width`, "---" when there is none.
    static QString remarkText(const QString &remarks, const QFontMetrics &metrics, int width);
    // Row background: selected wins over the pointer being over it.
    static QColor background(QStyle::State state);
};

#endif // MEMBERROWLAYOUT_H
