#pragma once

#include "base/work/PageWork.h"

#include <QStringList>
#include <QStringView>
#include <atomic>

namespace PostPictures {
// The addresses of a post page's pictures, in page order. Only picture tags that begin after both the page's
// body tag and the first occurrence of the trimmed post title count; each gives at most one address, its first
// src="..." value. A leading "/" goes, and an address beginning with neither "http://" nor "https://" is completed as
// prefix + "/" + address.
// A raised stop flag ends the reading where it is.
QStringList addresses(QStringView page, QStringView title, QStringView prefix,
                      const std::atomic<bool>& stop = PageWork::neverStopped);
} // namespace PostPictures
