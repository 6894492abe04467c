#include "NNControler.h"

#include "NNWorker.h"

#include <QDebug>

NNControler::NNControler(QObject *parent)
    : QObject(parent)
{
    m_pWorker = new NNWorker(nullptr);
    m_pWorker->moveToThread(&m_thread);
    connect(this, &NNControler::signal_start, m_pWorker, &NNWorker::slot_generateNNFile);
    connect(m_pWorker, &NNWorker::signal_finished, this, &NNControler::slot_workerFinished);
    m_thread.start(QThread::InheritPriority);
}

NNControler::~NNControler()
{
    stopWorker();
}

void NNControler::start(QString strUniquedId, QString strFileName, int nDataType)
{
    emit signal_start(strUniquedId, strFileName, nDataType);
}

void NNControler::stopWorker()
{
    if (m_pWorker) {
        qDebug("delete m_pWorker");
        m_thread.quit();
        m_thread.wait();
        delete m_pWorker;
        m_pWorker = nullptr;
    }
}

void NNControler::slot_workerFinished(QString strUniquedId, QString strFileName, int nCode, float lEffRate)
{
    // Free the thread and the worker before reporting, so that a receiver may delete the
    // owning Quillon object (and so this one) from its slot.
    stopWorker();
    m_finished = true;
    deleteLater();
    emit signal_finished(strUniquedId, strFileName, nCode, lEffRate);
}
