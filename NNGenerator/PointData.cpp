/*
 * Holds one detection point. clearData sets every position, value and distance field to -1 and the
 * flag to 0, marking a point not yet filled. Assignment copies all ten fields, like the defaulted
 * copy constructor.
 */
#include "PointData.h"

PointData::PointData()
{
    clearData();
}

PointData::~PointData()
{
}

PointData &PointData::operator=(const PointData &other)
{
    m_index = other.m_index;
    m_totalIndex = other.m_totalIndex;
    m_value = other.m_value;
    m_flag = other.m_flag;
    m_nextMinIndex = other.m_nextMinIndex;
    m_prevMinIndex = other.m_prevMinIndex;
    m_nextMinValueDiff = other.m_nextMinValueDiff;
    m_prevMinValueDiff = other.m_prevMinValueDiff;
    m_nextMinIndexDiff = other.m_nextMinIndexDiff;
    m_prevMinIndexDiff = other.m_prevMinIndexDiff;
    return *this;
}

void PointData::clearData()
{
    m_index = -1;
    m_totalIndex = -1;
    m_value = -1;
    m_flag = 0;
    m_nextMinIndex = -1;
    m_prevMinIndex = -1;
    m_nextMinValueDiff = -1;
    m_prevMinValueDiff = -1;
    m_nextMinIndexDiff = -1;
    m_prevMinIndexDiff = -1;
}
