#pragma once

#include <QString>

// What the session editor keeps of a typed site: the bare lower-case host.
namespace SiteHost {

// "HTTPS://Www.Example.com/a?b" gives "example.com"; text that yields no host
// with a dot (a bare word, spaces) gives "".
QString normalised(const QString& typed);

} // namespace SiteHost
