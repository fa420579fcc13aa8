// Web pages the readers' tests build.
#pragma once

#include <QByteArray>

// A page whose head holds `inside`, then a title of the given bytes.
inline QByteArray titledPage(const QByteArray& inside, const QByteArray& title)
{
    return "<html><head>" + inside + "<title>" + title + "</title></head><body>x</body></html>";
}
