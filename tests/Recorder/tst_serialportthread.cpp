#include <QtTest>
class TstSerialPortThread : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TstSerialPortThread)
#include "tst_serialportthread.moc"
