#include "UserManagerModule/GroupPaging.h"

#include "CommonFun/ScreenScaling.h"

#include <QtGlobal>

namespace GroupPaging {

QString pageInfo(int page, int pages)
{
    return QString::number(page) + QLatin1Char('/') + QString::number(pages);
}

bool previousEnabled(int page)
{
    return page != 1;
}

bool nextEnabled(int page, int pages)
{
    return page != pages;
}

int nextPage(int page, int pages)
{
    return page < pages ? page + 1 : 0;
}

int previousPage(int page)
{
    return page > 1 ? page - 1 : 0;
}

int pageAfterEmptyReply(int askedPage, int pages)
{
    if (askedPage <= 1)
        return 0;
    return qBound(1, pages, askedPage - 1);
}

int closedHeight()
{
    return scaleValue(30);
}

int openHeight(int rows)
{
    // The rows are scaled as one length here; the member list scales one row and multiplies, so
    // at factors above 1.0 the block is never shorter than its list.
    return scaleValue(45 * rows) + scaleValue(30) + scaleValue(24) + scaleValue(2);
}

} // namespace GroupPaging
