/*
 * Builds the pop-up of account lines under the user's name and keeps its authorisation end date
 * current. While the due moment still equals the m_unknownMoment marker, showPopup() starts one
 * HttpAccountInfo query. slot_qureyAccountFinish() turns the answer into the date line, its colour
 * and the window width. A 200 ms single-shot timer, started by Leave and stopped by Enter, hides
 * the pop-up, and a press on any of the three lines is consumed, acts and hides it. The window's
 * shape follows the bubble image on every resize.
 */
#include "Shell/InfoWidget.h"

#include "CommonFun/ScreenScaling.h"
#include "NetWork/GlobalConst.h"
#include "NetWork/HttpAccountInfo.h"
#include "Shell/AccountInfoWidget.h"

#include <QDate>
#include <QDebug>
#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QResizeEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace Ui {

class InfoWidget
{
public:
    QVBoxLayout *verticalLayout_4;
    QWidget *frame;
    QVBoxLayout *verticalLayout_3;
    QWidget *widget;
    QVBoxLayout *verticalLayout;
    QLabel *lblExpiring;
    QWidget *widget_2;
    QVBoxLayout *verticalLayout_2;
    QLabel *lblAccountInfo;
    QLabel *lblSwitchUser;
    QLabel *lblQuit;

    void setupUi(QWidget *popup)
    {
        if (popup->objectName().isEmpty())
            popup->setObjectName(QStringLiteral("InfoWidget"));
        // The width grows with longer texts (a translation, the end date) so that nothing is cut.
        popup->setMinimumSize(115, 125);
        popup->setMaximumHeight(125);
        popup->resize(115, 125);
        verticalLayout_4 = new QVBoxLayout(popup);
        verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
        verticalLayout_4->setContentsMargins(0, 0, 0, 0);
        verticalLayout_4->setSpacing(0);

        frame = new QWidget(popup);
        frame->setObjectName(QStringLiteral("frame"));
        verticalLayout_3 = new QVBoxLayout(frame);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        verticalLayout_3->setSpacing(0);
        verticalLayout_3->setContentsMargins(8, 10, 5, 0);

        widget = new QWidget(frame);
        widget->setObjectName(QStringLiteral("widget"));
        // Room for the 10-pixel top margin plus the 15-pixel date label: 25 of the 35 pixels.
        widget->setFixedHeight(35);
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(5);
        // Inside the bubble's rounded edge on both sides.
        verticalLayout->setContentsMargins(5, 10, 5, 0);
        lblExpiring = new QLabel(widget);
        lblExpiring->setObjectName(QStringLiteral("lblExpiring"));
        lblExpiring->setFixedHeight(15);
        verticalLayout->addWidget(lblExpiring);
        verticalLayout_3->addWidget(widget);

        widget_2 = new QWidget(frame);
        widget_2->setObjectName(QStringLiteral("widget_2"));
        // Three 18-pixel lines with two 1-pixel gaps and margins of 5 plus 8 need 54 + 2 + 13 = 69
        // of these 70 pixels, so a taller line no longer fits.
        widget_2->setFixedHeight(70);
        verticalLayout_2 = new QVBoxLayout(widget_2);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(1);
        verticalLayout_2->setContentsMargins(5, 5, 5, 8);
        lblAccountInfo = line(widget_2, QStringLiteral("lblAccountInfo"));
        lblSwitchUser = line(widget_2, QStringLiteral("lblSwitchUser"));
        lblQuit = line(widget_2, QStringLiteral("lblQuit"));
        verticalLayout_3->addWidget(widget_2);

        verticalLayout_4->addWidget(frame);
        retranslateUi(popup);
    }

    // Adds the label to verticalLayout_2, which must therefore exist before the first call.
    QLabel *line(QWidget *parent, const QString &name)
    {
        auto *label = new QLabel(parent);
        label->setObjectName(name);
        label->setFixedHeight(18);
        label->setCursor(Qt::PointingHandCursor);
        verticalLayout_2->addWidget(label);
        return label;
    }

    // Puts the placeholder back on the date line; changeEvent() restores a known date after
    // calling this.
    void retranslateUi(QWidget *popup)
    {
        popup->setWindowTitle(QObject::tr("Orindel"));
        lblExpiring->setText(::InfoWidget::tr("- - - - - - -"));
    }
};

} // namespace Ui

namespace {

// %1 takes the colour; setDueColor() fills it in and records the last colour in m_dueColor.
const QString kDueStyle = QStringLiteral("QLabel{font: 12px 'Microsoft YaHei'; color:%1;}");
const QString kNeutralColor = QStringLiteral("#333333");
const QString kValidColor = QStringLiteral("#000000");
const QString kExpiredColor = QStringLiteral("#FF0000");
// The service's authorisation runs to the last second of its end day.
const QString kEndOfDay = QStringLiteral(" 23:59:59");
const QString kDueFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

} // namespace

InfoWidget::InfoWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::InfoWidget)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // Hovering over the user name must not take the focus from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);

    ui->frame->setStyleSheet(QStringLiteral("QWidget#frame{border-image:url(Resources/Images/MainWindow/personBack.png)}"));
    const QString lineStyle = QStringLiteral(
        "QLabel{font: 12px 'Microsoft Yahei'; color: #666666;}QLabel:hover{color:#333333;}");
    ui->lblAccountInfo->setStyleSheet(lineStyle);
    ui->lblSwitchUser->setStyleSheet(lineStyle);
    ui->lblQuit->setStyleSheet(lineStyle);
    // m_dueColor starts equal to the colour set here, so setDueColor() skips the neutral colour
    // until another one has been set.
    m_dueColor = kNeutralColor;
    ui->lblExpiring->setStyleSheet(kDueStyle.arg(m_dueColor));

    setLineTexts();

    installEventFilter(this);
    ui->lblAccountInfo->installEventFilter(this);
    ui->lblSwitchUser->installEventFilter(this);
    ui->lblQuit->installEventFilter(this);

    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(200);
    connect(&m_hideTimer, SIGNAL(timeout()), this, SLOT(slot_hideWidget()));

    // A fixed parse result used only as a marker: m_dueMoment starts equal to it, and isDueKnown()
    // stays false until an understood answer replaces it.
    m_unknownMoment = QDateTime::fromString(QStringLiteral("10101010101010"), QStringLiteral("yyyyMMddHHmmss"));
    m_dueMoment = m_unknownMoment;

    scaleWidget(this);
    // Measures the labels after scaleWidget() has run, so the width fits their texts as they are
    // then laid out.
    fitWidth();
}

InfoWidget::~InfoWidget()
{
    // The quota page has no parent (it is a window of its own); it goes with the pop-up.
    delete m_accountInfo.data();
    delete ui;
}

void InfoWidget::setLineTexts()
{
    ui->lblAccountInfo->setText(QObject::tr("accountInfo"));
    ui->lblSwitchUser->setText(QObject::tr("switchCount"));
    ui->lblQuit->setText(QObject::tr("quit"));
}

// The width is the widest label hint plus the margins around it. For example, frame margins of 8 +
// 5, date-line margins of 5 + 5 and a 120-pixel date hint give 13 + 10 + 120 = 143 pixels. The
// width never drops below the minimum, and the height is kept.
void InfoWidget::fitWidth()
{
    const QMargins frame = ui->verticalLayout_3->contentsMargins();
    const QMargins due = ui->verticalLayout->contentsMargins();
    const QMargins lines = ui->verticalLayout_2->contentsMargins();
    const int outer = frame.left() + frame.right();
    int needed = outer + due.left() + due.right() + ui->lblExpiring->sizeHint().width();
    for (const QLabel *line : {ui->lblAccountInfo, ui->lblSwitchUser, ui->lblQuit})
        needed = qMax(needed, outer + lines.left() + lines.right() + line->sizeHint().width());
    resize(qMax(minimumWidth(), needed), height());
}

bool InfoWidget::isDueKnown() const
{
    // Equality with the marker decides, not validity: an answer that fails to parse resets
    // m_dueMoment to the marker.
    return m_dueMoment != m_unknownMoment;
}

QDateTime InfoWidget::dueMoment() const
{
    return isDueKnown() ? m_dueMoment : QDateTime();
}

QDateTime InfoWidget::dueMomentOf(const QString &authorizeEndTime)
{
    // Only a plain day is understood; anything else leaves the end unknown rather than guessed.
    const QDate day = QDate::fromString(authorizeEndTime, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return QDateTime();
    // The end of day is appended so the moment is the day's last second, in the same format that
    // changeEvent() cuts back to the day.
    return QDateTime::fromString(authorizeEndTime + kEndOfDay, kDueFormat);
}

QString InfoWidget::dueColor(const QDateTime &due, const QDateTime &now)
{
    if (!due.isValid())
        return kNeutralColor;
    // The due moment itself already counts as expired: only a now strictly earlier gives the valid
    // colour.
    return now < due ? kValidColor : kExpiredColor;
}

AccountInfoWidget *InfoWidget::accountInfoWidget() const
{
    return m_accountInfo.data();
}

QString InfoWidget::dueText() const
{
    return ui->lblExpiring->text();
}

QString InfoWidget::dueStyleSheet() const
{
    return ui->lblExpiring->styleSheet();
}

void InfoWidget::setDueColor(const QString &color)
{
    // For the same colour no style sheet is set again, so showing the pop-up repeatedly does not
    // re-apply it.
    if (color == m_dueColor)
        return;
    m_dueColor = color;
    ui->lblExpiring->setStyleSheet(scaleStyleSheet(kDueStyle.arg(color)));
}

void InfoWidget::showPopup()
{
    // A pending hide from leaving the window is cancelled, so moving back in keeps the pop-up up.
    if (m_hideTimer.isActive())
        m_hideTimer.stop();
    if (!isDueKnown()) {
        // One query at a time: hovering again while the service is slow or down must not pile up
        // requests. The request object deletes itself after its answer, which clears the pointer.
        if (!m_dueQuery) {
            auto *request = new HttpAccountInfo;
            m_dueQuery = request;
            connect(request, SIGNAL(signal_qureyAccountFinish(QList<AccountInfoData>, QString)), this,
                    SLOT(slot_qureyAccountFinish(QList<AccountInfoData>, QString)));
            request->queryAccount();
        }
    } else {
        // A known date is re-coloured against the clock at every showing, so the line turns red
        // once the moment passes, without a new query.
        setDueColor(dueColor(m_dueMoment, QDateTime::currentDateTime()));
    }
    show();
    // In front of the main window even after it was brought forward since the last showing; not
    // activated, so that hovering leaves the focus where it is.
    raise();
}

void InfoWidget::restartHideTimer()
{
    // start() restarts a running timer, so each call pushes the hide another 200 ms out.
    m_hideTimer.start(200);
}

void InfoWidget::slot_hideWidget()
{
    hide();
}

// Ignores the list. An empty end time changes nothing: the moment stays unknown, and the next
// showing asks again once the earlier query object is gone.
void InfoWidget::slot_qureyAccountFinish(QList<AccountInfoData> list, QString authorizeEndTime)
{
    Q_UNUSED(list)
    if (authorizeEndTime.isEmpty())
        return;
    const QDateTime due = dueMomentOf(authorizeEndTime);
    if (!due.isValid()) {
        // An end date in a form we do not understand is not an expiry: show it as unknown and ask
        // again at the next showing.
        qDebug() << Q_FUNC_INFO << "end date not understood:" << authorizeEndTime;
        m_dueMoment = m_unknownMoment;
        ui->lblExpiring->setText(tr("- - - - - - -"));
        setDueColor(kNeutralColor);
        return;
    }
    // The date line shows the text as received; fitWidth() then widens the pop-up if the line no
    // longer fits.
    ui->lblExpiring->setText(QObject::tr("dueIn ") + authorizeEndTime);
    m_dueMoment = due;
    setDueColor(dueColor(m_dueMoment, QDateTime::currentDateTime()));
    fitWidth();
}

// Creates the quota page again if it has gone since the click, then hands it the list; the end
// time is ignored here.
void InfoWidget::slot_qureyAccountInfoFinish(QList<AccountInfoData> list, QString authorizeEndTime)
{
    Q_UNUSED(authorizeEndTime)
    if (!m_accountInfo)
        m_accountInfo = new AccountInfoWidget;
    m_accountInfo->setAccountInfo(list);
}

bool InfoWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        // Leaving the pop-up starts the 200 ms hide; coming back in before it fires stops it.
        if (event->type() == QEvent::Enter)
            m_hideTimer.stop();
        else if (event->type() == QEvent::Leave)
            m_hideTimer.start(200);
    } else if (event->type() == QEvent::MouseButtonPress
               && (watched == ui->lblAccountInfo || watched == ui->lblSwitchUser || watched == ui->lblQuit)) {
        if (watched == ui->lblAccountInfo) {
            if (!m_accountInfo)
                m_accountInfo = new AccountInfoWidget;
            // Each click starts its own query, which fills the page through
            // slot_qureyAccountInfoFinish().
            auto *request = new HttpAccountInfo;
            connect(request, SIGNAL(signal_qureyAccountFinish(QList<AccountInfoData>, QString)), this,
                    SLOT(slot_qureyAccountInfoFinish(QList<AccountInfoData>, QString)));
            // After the empty answer: the page then says why it is empty.
            connect(request, &HttpAccountInfo::signal_queryAccountFailed, this, [this]() {
                if (m_accountInfo)
                    m_accountInfo->showFailure();
            });
            request->queryAccount();
        } else if (watched == ui->lblSwitchUser) {
            // The global is set before signal_switchAccount is emitted.
            glo_isParent = QStringLiteral("2");
            emit signal_switchAccount();
        } else {
            emit signal_quit();
        }
        // Every line hides the pop-up after acting, and the press is consumed so the label itself
        // never receives it.
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void InfoWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mask is rebuilt on each resize, since fitWidth() can widen the window after an answer or
    // a language change.
    updateShape();
}

void InfoWidget::updateShape()
{
    const QImage bubble(QStringLiteral("Resources/Images/MainWindow/personBack.png"));
    // Without the image or its alpha channel there is no outline to cut, so the whole rectangle
    // shows.
    if (bubble.isNull() || !bubble.hasAlphaChannel()) {
        clearMask();
        return;
    }
    // The bubble is stretched over the whole pop-up, so its stretched outline is the window's.
    const QImage stretched = bubble.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setMask(QBitmap::fromImage(stretched.createAlphaMask()));
}

void InfoWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi() resets the date line to the placeholder; a known date is then written
        // back, its first 10 characters being the yyyy-MM-dd part of kDueFormat.
        ui->retranslateUi(this);
        setLineTexts();
        // Before any end date is known the line keeps its placeholder instead of a made-up date.
        if (isDueKnown())
            ui->lblExpiring->setText(QObject::tr("dueIn ") + m_dueMoment.toString(kDueFormat).left(10));
        // Translated texts can differ in width, so the pop-up is fitted again.
        fitWidth();
    } else if (event->type() == QEvent::WindowStateChange) {
        if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            update();
    }
    QWidget::changeEvent(event);
}
