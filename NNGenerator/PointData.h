#ifndef POINTDATA_H
#define POINTDATA_H

#include "quillon_global.h"

// One ECG sample as beat detection sees it: where it lies, its value, whether it is a
// local maximum (1) or minimum (-1) and, for a maximum, where its neighbouring minima lie
// and how deep they are. The client's ECG viewer draws and edits the same record.
class QUILLON_EXPORT PointData
{
public:
    PointData();
    ~PointData();
    PointData &operator=(const PointData &other);
    PointData(const PointData &other) = default;

    void clearData();

    long getIndex() const { return m_index; }
    void setIndex(long v) { m_index = v; }
    long getTotalIndex() const { return m_totalIndex; }
    void setTotalIndex(long v) { m_totalIndex = v; }
    int getValue() const { return m_value; }
    void setValue(int v) { m_value = v; }
    int getFlag() const { return m_flag; }
    void setFlag(int v) { m_flag = v; }
    long getNextMinIndex() const { return m_nextMinIndex; }
    void setNextMinIndex(long v) { m_nextMinIndex = v; }
    long getPrevMinIndex() const { return m_prevMinIndex; }
    void setPrevMinIndex(long v) { m_prevMinIndex = v; }
    int getNextMinValueDiff() const { return m_nextMinValueDiff; }
    void setNextMinValueDiff(int v) { m_nextMinValueDiff = v; }
    int getPrevMinValueDiff() const { return m_prevMinValueDiff; }
    void setPrevMinValueDiff(int v) { m_prevMinValueDiff = v; }
    long getNextMinIndexDiff() const { return m_nextMinIndexDiff; }
    void setNextMinIndexDiff(long v) { m_nextMinIndexDiff = v; }
    int getPrevMinIndexDiff() const { return m_prevMinIndexDiff; }
    void setPrevMinIndexDiff(int v) { m_prevMinIndexDiff = v; }

private:
    long m_index;
    long m_totalIndex;
    int m_value;
    int m_flag;
    long m_nextMinIndex;
    long m_prevMinIndex;
    int m_nextMinValueDiff;
    int m_prevMinValueDiff;
    long m_nextMinIndexDiff;
    int m_prevMinIndexDiff;
};

#endif // POINTDATA_H
