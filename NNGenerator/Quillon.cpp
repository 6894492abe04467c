#include "Quillon.h"

#include "NNControler.h"

Quillon::Quillon()
    : QObject(nullptr)
{
}

Quillon::~Quillon()
{
    // A generation still running is waited for; its result is dropped with this object.
    // Controllers that already reported delete themselves.
    for (const QPointer<NNControler> &c : qAsConst(m_controlers)) {
        if (c && !c->isFinished())
            delete c.data();
    }
    m_controlers.clear();
}

void Quillon::startGenerateNN(QString strUniquedId, QString strFileName, int nDataType)
{
    m_controlers.removeAll(QPointer<NNControler>());
    NNControler *controler = new NNControler(nullptr);
    m_controlers.append(controler);
    connect(controler, &NNControler::signal_finished, this, &Quillon::signal_finished);
    controler->start(strUniquedId, strFileName, nDataType);
}
