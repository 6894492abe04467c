#ifndef GROUPPAGING_H
#define GROUPPAGING_H

#include <QString>

// The paging rules of a patient group block: ten members a page, the pager's texts and buttons,
// and the block's height for the rows it shows. Plain functions, no widgets.
namespace GroupPaging {

constexpr int kPageSize = 10;

// "page/pages", without blanks.
QString pageInfo(int page, int pages);
bool previousEnabled(int page);
bool nextEnabled(int page, int pages);

// The page a click on the next or previous button asks for, or 0 when there is none.
int nextPage(int page, int pages);
int previousPage(int page);

// What to ask after a reply that lists nobody for `askedPage` while the service counts `pages`
// pages: the page before (at most the last page there is) when the asked page was past the first,
// so that removing the last member of the last page shows the page before it; 0 when the asked
// page was the first, because then the group is empty.
int pageAfterEmptyReply(int askedPage, int pages);

// Fixed heights of the block: the title row alone, and the open block showing `rows` members.
int closedHeight();
int openHeight(int rows);

} // namespace GroupPaging

#endif // GROUPPAGING_H
