/*
 * Computes a member row's rectangles, and the sizes, icon file, remark text and background the row
 * is painted with. Every length goes through scaleValue, so the rectangles and the heights agree
 * at any screen factor.
 */
#include "UserManagerModule/MemberRowLayout.h"

#include "CommonFun/ScreenScaling.h"

#include <QFontMetrics>

MemberRowLayout MemberRowLayout::compute(const QRect &row, int lineHeight)
{
    MemberRowLayout l;
    const int iconSide = scaleValue(32);
    l.icon = QRect(row.left() + scaleValue(10), row.top() + scaleValue(2), iconSide, iconSide);
    const int textLeft = l.icon.left() + l.icon.width() + scaleValue(6);
    // At factor 1.0, a row at x 0 that is 300 wide gets its icon at x 10 and its text from x 48
    // (10 + 32 + 6), with a text width of 252. qMax keeps the width at 0 on rows narrower than 48.
    const int textWidth = qMax(0, row.left() + row.width() - textLeft);
    l.name = QRect(textLeft, row.top() + scaleValue(5), textWidth, lineHeight);
    // The remark line starts right under the name line, so the two lines end 5 + 2 × lineHeight
    // below the row's top.
    l.remark = QRect(textLeft, l.name.top() + lineHeight, textWidth, lineHeight);
    return l;
}

int MemberRowLayout::rowHeight()
{
    return scaleValue(45);
}

int MemberRowLayout::listHeight(int rows)
{
    return rowHeight() * rows + scaleValue(2);
}

int MemberRowLayout::fontPixelSize()
{
    return scaleValue(12);
}

QString MemberRowLayout::iconPath(int patientSex)
{
    return patientSex == 1 ? QStringLiteral("Resources/Images/UserManage/boy.png")
                           : QStringLiteral("Resources/Images/UserManage/girl.png");
}

QString MemberRowLayout::remarkText(const QString &remarks, const QFontMetrics &metrics, int width)
{
    if (remarks.isEmpty())
        return QStringLiteral("---");
    // A remark typed over several lines is shown on its one line.
    QString oneLine = remarks;
    // CRLF is replaced first so each break becomes one blank, not two.
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return metrics.elidedText(oneLine, Qt::ElideRight, width);
}

QColor MemberRowLayout::background(QStyle::State state)
{
    if (state & QStyle::State_Selected)
        return QColor(QStringLiteral("#d6f3ff"));
    if (state & QStyle::State_MouseOver)
        return QColor(QStringLiteral("#f5f2d7"));
    return QColor(QStringLiteral("#ffffff"));
}
