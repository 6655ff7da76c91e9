/*
 * Writes the one log line for a page given up when memory runs out.
 */
#include "base/work/PageWork.h"

#include "base/log/LogCategories.h"

namespace PageWork {

void logOutOfMemory(const QString& page)
{
    qCWarning(lcSearch) << "out of memory on" << page << "- the page is given up";
}

} // namespace PageWork
