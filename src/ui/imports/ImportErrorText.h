#pragma once

#include <QString>

#include <exception>

// The text an import page shows for a failure: the store's, a file's or the
// login item's own description.
namespace ImportErrorText {

QString describe(const std::exception& error);

} // namespace ImportErrorText
