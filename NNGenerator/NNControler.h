#ifndef NNCONTROLER_H
#define NNCONTROLER_H

#include <QObject>
#include <QString>
#include <QThread>

class NNWorker;

// Runs one generation: owns a thread and the worker moved onto it. After relaying the
// worker's result it stops the thread, frees the worker and deletes itself later.
class NNControler : public QObject
{
    Q_OBJECT
public:
    explicit NNControler(QObject *parent = nullptr);
    ~NNControler() override;

    void start(QString strUniquedId, QString strFileName, int nDataType);
    bool isFinished() const { return m_finished; }

signals:
    void signal_start(QString strUniquedId, QString strFileName, int nDataType);
    void signal_finished(QString strUniquedId, QString strFileName, int nCode, float lEffRate);

private slots:
    void slot_workerFinished(QString strUniquedId, QString strFileName, int nCode, float lEffRate);

private:
    void stopWorker();

    QThread m_thread;
    NNWorker *m_pWorker = nullptr;
    bool m_finished = false;
};

#endif // NNCONTROLER_H
