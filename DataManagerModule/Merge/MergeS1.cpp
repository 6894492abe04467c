/*
 * Runs MergeWriter::write for its own copy of the plan on the thread, turns byte progress into
 * whole percents and reports the outcome with the plan's ids.
 */
#include "DataManagerModule/Merge/MergeS1.h"

#include "DataManagerModule/Merge/MergeWriter.h"

#include <QDebug>

MergeS1::MergeS1(const MergePlan &plan)
    : QThread(nullptr), m_plan(plan)
{
}

MergeS1::~MergeS1()
{
    // Stops a running write before waiting, so destruction does not block for a whole merge.
    m_cancel = true;
    wait();
}

void MergeS1::run()
{
    int lastPercent = -1;
    QString error;
    const bool ok = MergeWriter::write(m_plan, &error, &m_cancel, [this, &lastPercent](qint64 done, qint64 total) {
        // Emitted only when the percent changes; a total of 0 counts as 100.
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (percent != lastPercent) {
            lastPercent = percent;
            emit signal_progress(percent);
        }
    });
    if (!ok)
        qDebug() << Q_FUNC_INFO << "merge failed:" << error;
    emit signal_updateCombineStates(m_plan.ids(), ok);
}
