/*
 * Shows a delayed busy indicator over the widget passed in as its parent. setWaiting(true) starts
 * a single-shot timer, and only when that timer fires is the band placed, the movie started and
 * the sign shown. setWaiting(false) stops the timer and the movie and hides the sign at once, so a
 * wait shorter than delayMs never appears. An event filter on the parent re-centres the band on
 * every resize, mouse events pass through to the covered widget, and the text is retranslated on a
 * language change.
 */
#include "Shell/BusySign.h"

#include "CommonFun/ScreenScaling.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QTimer>

BusySign::BusySign(QWidget *over)
    : QWidget(over), m_animation(new QLabel(this)), m_text(new QLabel(this)),
      m_movie(new QMovie(QStringLiteral("Resources/Images/Common/downvz.gif"), QByteArray(), this)),
      m_delay(new QTimer(this))
{
    setObjectName(QStringLiteral("busySign"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setObjectName(QStringLiteral("busyAnimation"));
    m_text->setObjectName(QStringLiteral("busyText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(scaleStyleSheet(QStringLiteral("QLabel#busyText{font:14px 'Microsoft YaHei';color:#333333;}")));
    const int side = scaleValue(16);
    m_movie->setScaledSize(QSize(side, side));
    m_animation->setMovie(m_movie);
    m_animation->setFixedSize(side, side);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaleValue(8));
    layout->addStretch();
    layout->addWidget(m_animation);
    layout->addWidget(m_text);
    layout->addStretch();
    m_text->setText(QObject::tr("Loading In Progress, Please Wait"));

    m_delay->setSingleShot(true);
    // The interval is read once here, so delayMs is only consulted at construction.
    m_delay->setInterval(delayMs());
    connect(m_delay, &QTimer::timeout, this, [this]() {
        place();
        m_movie->start();
        show();
        raise();
    });
    over->installEventFilter(this);
    hide();
}

int BusySign::delayMs()
{
    return 300;
}

void BusySign::setWaiting(bool waiting)
{
    m_waiting = waiting;
    if (waiting) {
        // Restarting only while the sign is hidden and the timer is idle keeps repeated true calls
        // from pushing the sign's appearance further back.
        if (isHidden() && !m_delay->isActive())
            m_delay->start();
        return;
    }
    m_delay->stop();
    m_movie->stop();
    hide();
}

void BusySign::place()
{
    // A band across the middle of the widget it covers.
    if (QWidget *over = parentWidget()) {
        const int height = scaleValue(40);
        // With a 40-pixel band over a 300-pixel parent, y = 130. qMax pins y to 0 when the parent
        // is shorter than the band.
        setGeometry(0, qMax(0, (over->height() - height) / 2), over->width(), height);
    }
}

bool BusySign::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The event is passed on, never consumed, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void BusySign::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_text->setText(QObject::tr("Loading In Progress, Please Wait"));
}
