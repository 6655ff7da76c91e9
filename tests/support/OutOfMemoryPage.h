#pragma once

#include "base/net/PageFetcher.h"

#include <QRegularExpression>
#include <QTest>
#include <new>

// While it lives, the handling of every fetched page whose address holds "/huge" runs out of memory, as that of a
// page too large for the memory left would; the worker is to say so once in the log.
struct OutOfMemoryPage {
    OutOfMemoryPage()
    {
        PageFetcher::setBodySeamForTests([](const QString& url) {
            if (url.contains(u"/huge"))
                throw std::bad_alloc();
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("out of memory on .*/huge")));
    }
    ~OutOfMemoryPage() { PageFetcher::setBodySeamForTests(nullptr); }
    OutOfMemoryPage(const OutOfMemoryPage&) = delete;
    OutOfMemoryPage& operator=(const OutOfMemoryPage&) = delete;
};
