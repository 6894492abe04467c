#ifndef MERGES1_H
#define MERGES1_H

#include "DataManagerModule/Merge/MergePlan.h"

#include <QStringList>
#include <QThread>

#include <atomic>

// Merges the files of a checked plan on a thread of its own and reports once, through
// signal_updateCombineStates, with the ids of the recordings and whether the merged files are
// complete. Made without a parent: the page keeps it while it runs and waits for it before it goes.
class MergeS1 : public QThread
{
    Q_OBJECT
public:
    explicit MergeS1(const MergePlan &plan);
    ~MergeS1() override;

    const MergePlan &plan() const { return m_plan; }
    // Asks a running merge to stop; it then reports failure and leaves nothing behind.
    void cancel() { m_cancel = true; }

signals:
    void signal_updateCombineStates(QStringList ids, bool success);
    // Share of the merged .bin written so far, 0 to 100.
    void signal_progress(int percent);

protected:
    void run() override;

private:
    MergePlan m_plan;
    std::atomic_bool m_cancel{false};
};

#endif // MERGES1_H
