/*
 * Draws the recordings list by hand: a coloured title row with the column captions, or a recording
 * row whose look comes from the item's roles gathered by rowData and from RecordingStatus for its
 * status. EcgRowLayout, built from the cell rectangle and the font height, gives every box drawn,
 * and paint writes the tick box, analysis column, icon and patient rectangles back into the item
 * under their roles. cellText turns roles into a column's text and shownText fits it into that
 * column's width, so the shown strings can be computed apart from painting.
 */
#include "DataManagerModule/CEcgListDelegate.h"

#include "DataManagerModule/ListRoles.h"
#include "DataManagerModule/RecordingStatus.h"
#include "Shell/FittedText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProgressBar>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStyleOptionProgressBar>

namespace {

const char kCheckedImage[] = "Resources/Images/MainWindow/checked.png";
const char kEcgImage[] = "Resources/Images/DataManage/cardiogram.png";
const char kUploadImage[] = "Resources/Images/ReportManage/upchuan.png";

QStandardItem *itemOf(const QModelIndex &index)
{
    // Roles are read through the index but rectangles are written through the QStandardItem, so
    // paint does nothing for any other model.
    auto *model = qobject_cast<const QStandardItemModel *>(index.model());
    return model ? model->itemFromIndex(index) : nullptr;
}

void drawCheckBox(QPainter *painter, const EcgRowLayout &layout, bool checked)
{
    painter->drawRect(layout.checkBox());
    if (checked)
        painter->drawPixmap(layout.checkMark(), QPixmap(QString::fromLatin1(kCheckedImage)));
}

} // namespace

CEcgListDelegate::CEcgListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

EcgRowData CEcgListDelegate::rowData(const QModelIndex &index)
{
    EcgRowData row;
    row.title = index.data(EcgListRole::Title).toBool();
    row.checked = index.data(EcgListRole::Checked).toBool();
    row.status = index.data(EcgListRole::Status).toInt();
    row.everSuccess = index.data(EcgListRole::EverSuccess).toBool();
    row.combined = index.data(EcgListRole::Combined).toBool();
    row.patientName = index.data(EcgListRole::PatientName).toString();
    return row;
}

QString CEcgListDelegate::cellText(const QModelIndex &index, int column)
{
    const EcgRowData row = rowData(index);
    // The title row's captions are drawn by paintTitle, so no column text comes from here.
    if (row.title)
        return QString();
    switch (column) {
    case 0:
        return index.data(EcgListRole::Device).toString();
    case 1:
        return index.data(EcgListRole::ExtractTime).toString();
    case 2: {
        const RecordingStatus::StatusCell cell = RecordingStatus::statusCell(row.status);
        // Empty while the status shows a progress bar or has no text key; otherwise the key is
        // translated in the QObject context.
        return cell.progressBar || !*cell.textKey ? QString() : QObject::tr(cell.textKey);
    }
    case 3:
        return index.data(EcgListRole::CollectStart).toString();
    case 4:
        return index.data(EcgListRole::CollectEnd).toString();
    case 5: {
        if (!RecordingStatus::showsDuration(row.status))
            return QString();
        const int duration = index.data(EcgListRole::Duration).toInt();
        // A stored duration of zero or below, or a value that is not a number (toInt gives 0),
        // shows as "0".
        return duration > 0 ? QString::number(duration) : QStringLiteral("0");
    }
    case 6:
        return index.data(EcgListRole::AnalyzeStart).toString();
    case 7:
        return index.data(EcgListRole::AnalyzeEnd).toString();
    case 8:
        // Empty when the status calls for the "---" placeholder instead of the name.
        return RecordingStatus::showsPlaceholder(row.status, row.patientName) ? QString() : row.patientName;
    default:
        return QString();
    }
}

QString CEcgListDelegate::shownText(const QModelIndex &index, int column, const QFont &font, const EcgRowLayout &layout)
{
    return FittedText::inWidth(cellText(index, column), font, layout.column(column).width());
}

QSize CEcgListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Every row, title or recording, has the layout's fixed height whatever the index.
    Q_UNUSED(index)
    return QSize(option.rect.width(), EcgRowLayout::rowHeight());
}

void CEcgListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!itemOf(index))
        return;
    const bool title = index.data(EcgListRole::Title).toBool();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const QFont font = EcgRowLayout::rowFont(option.font, title);
    painter->setFont(font);
    // The layout takes the height of the font chosen for this row, so text boxes are centred for
    // the font actually painted.
    const EcgRowLayout layout(option.rect, QFontMetrics(font).height());
    if (title)
        paintTitle(painter, layout, index);
    else
        paintRecording(painter, option, layout, index);
    painter->restore();
}

void CEcgListDelegate::paintTitle(QPainter *painter, const EcgRowLayout &layout, const QModelIndex &index) const
{
    QStandardItem *item = itemOf(index);
    painter->fillRect(layout.row(), QColor(QStringLiteral("#6bc6ed")));
    painter->setPen(QColor(QStringLiteral("#ffffff")));
    drawCheckBox(painter, layout, index.data(EcgListRole::Checked).toBool());
    item->setData(layout.checkBox(), EcgListRole::CheckBoxRect);
    // The captions are only marked for translation in the QObject context and translated at paint
    // time with QObject::tr; there is one per layout column, in column order.
    static const char *const captions[EcgRowLayout::ColumnCount] = {
        QT_TRANSLATE_NOOP("QObject", "deviceNo"),
        QT_TRANSLATE_NOOP("QObject", "extractTime"),
        QT_TRANSLATE_NOOP("QObject", "status"),
        QT_TRANSLATE_NOOP("QObject", "startTimeOfCollecting"),
        QT_TRANSLATE_NOOP("QObject", "endTimeOfCollecting"),
        QT_TRANSLATE_NOOP("QObject", "duration"),
        QT_TRANSLATE_NOOP("QObject", "startTimeOfAnalyzing"),
        QT_TRANSLATE_NOOP("QObject", "endTimeOfAnalyzing"),
        QT_TRANSLATE_NOOP("QObject", "user"),
        QT_TRANSLATE_NOOP("QObject", "operation")};
    for (int i = 0; i < EcgRowLayout::ColumnCount; ++i)
        painter->drawText(layout.column(i), Qt::AlignCenter, QObject::tr(captions[i]));
}

void CEcgListDelegate::paintRecording(QPainter *painter, const QStyleOptionViewItem &option,
                                      const EcgRowLayout &layout, const QModelIndex &index) const
{
    QStandardItem *item = itemOf(index);
    const EcgRowData row = rowData(index);

    QColor background(QStringLiteral("#ffffff"));
    // A merged recording's grey takes precedence over the selection and hover colours.
    if (row.combined)
        background = QColor(QStringLiteral("#dddddd"));
    else if (option.state & QStyle::State_Selected)
        background = QColor(QStringLiteral("#d6f3ff"));
    else if (option.state & QStyle::State_MouseOver)
        background = QColor(QStringLiteral("#f5f2d7"));
    painter->fillRect(layout.row(), background);

    const QColor dark(QStringLiteral("#333333"));
    painter->setPen(dark);
    drawCheckBox(painter, layout, row.checked);
    item->setData(layout.checkBox(), EcgListRole::CheckBoxRect);

    // Every column has a fixed width: a text that does not fit is cut, never drawn over the next.
    const QFont &font = painter->font();
    const auto text = [&](int column) { return shownText(index, column, font, layout); };
    painter->drawText(layout.column(0), Qt::AlignCenter, text(0));
    painter->drawText(layout.column(1), Qt::AlignCenter, text(1));

    const RecordingStatus::StatusCell cell = RecordingStatus::statusCell(row.status);
    // The bar is drawn by the application style over a 0 to 100 range, with the row's Progress
    // role as value and no text; the temporary QProgressBar carries the style sheet to the style's
    // drawing.
    if (cell.progressBar) {
        QStyleOptionProgressBar bar;
        bar.rect = layout.progressBar();
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = index.data(EcgListRole::Progress).toInt();
        bar.textVisible = false;
        QProgressBar widget;
        widget.setAlignment(Qt::AlignCenter);
        widget.setStyleSheet(QStringLiteral(
            "QProgressBar{border:none;background:rgb(46, 181, 237);border - radius:3px;text - align:center;}"
            "QProgressBar::chunk{background:#7c7c7c;border - radius:3px;}"));
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, &widget);
    } else if (*cell.textKey) {
        painter->setPen(cell.pen);
        painter->drawText(layout.column(2), Qt::AlignCenter, text(2));
    }

    painter->setPen(dark);
    painter->drawText(layout.column(5), Qt::AlignCenter, text(5));
    painter->drawText(layout.column(3), Qt::AlignCenter, text(3));
    painter->drawText(layout.column(4), Qt::AlignCenter, text(4));

    // A merged recording's analysis times are drawn in the plain text colour instead of the link
    // colour; their rectangles are stored either way.
    const QColor link = row.combined ? dark : QColor(QStringLiteral("#009EDF"));
    painter->setPen(link);
    painter->drawText(layout.column(6), Qt::AlignCenter, text(6));
    painter->drawText(layout.column(7), Qt::AlignCenter, text(7));
    item->setData(layout.column(6), EcgListRole::AnalyzeStartRect);
    item->setData(layout.column(7), EcgListRole::AnalyzeEndRect);

    const QRect ecgIcon = ecgIconArea(layout, row);
    const QRect uploadIcon = uploadIconArea(layout, row);
    // An icon area is a null rectangle when the row shows no such icon; then nothing is drawn and
    // the stored rectangle is left as it was.
    if (!ecgIcon.isNull()) {
        painter->drawPixmap(ecgIcon, QPixmap(QString::fromLatin1(kEcgImage)));
        item->setData(ecgIcon, EcgListRole::EcgIconRect);
    }
    if (!uploadIcon.isNull()) {
        painter->drawPixmap(uploadIcon, QPixmap(QString::fromLatin1(kUploadImage)));
        item->setData(uploadIcon, EcgListRole::UploadIconRect);
    }

    const QRect patient = patientArea(layout, row);
    if (RecordingStatus::showsPlaceholder(row.status, row.patientName)) {
        painter->drawText(layout.placeholderBox(), Qt::AlignCenter, QStringLiteral("---"));
    } else {
        // The pen is still the link colour here: an uploaded recording's name turns dark, so a
        // merged row is dark either way and any other name not yet uploaded stays in the link
        // colour.
        if (row.everSuccess)
            painter->setPen(dark);
        painter->drawText(layout.column(8), Qt::AlignCenter, text(8));
    }
    if (!patient.isNull())
        item->setData(patient, EcgListRole::PatientRect);
}
