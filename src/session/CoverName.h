#pragma once

#include <QString>
#include <QUrl>

// How a site cover names the address it covers, in the words its headline
// starts with: a web page as a site line reads it ("127.0.0.1/notes"), a
// browser's own new-tab page as the user sees it ("A new tab"), another page
// of the browser's own as its address bar shows it ("chrome://settings"), and
// any other address without a host whole.
namespace CoverName {

QString of(const QUrl& address);

} // namespace CoverName
