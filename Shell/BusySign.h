#ifndef BUSYSIGN_H
#define BUSYSIGN_H

#include <QWidget>

class QLabel;
class QMovie;
class QTimer;

// The sign that a list is waiting for the service: the turning busy animation and "Loading, please
// wait", centred over the widget it is made for. It shows only when the wait lasts longer than a
// moment, so that quick answers do not flicker.
class BusySign : public QWidget
{
    Q_OBJECT
public:
    explicit BusySign(QWidget *over);

    // The wait begins (the sign appears after the delay) or ends (it goes at once).
    void setWaiting(bool waiting);
    bool isWaiting() const { return m_waiting; }
    // Milliseconds a wait lasts before the sign shows.
    static int delayMs();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();

    QLabel *m_animation;
    QLabel *m_text;
    QMovie *m_movie;
    QTimer *m_delay;
    bool m_waiting = false;
};

#endif // BUSYSIGN_H
