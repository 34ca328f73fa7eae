#pragma once

#include <QString>

#include <exception>

// The text a screen shows for a failure: a store error's description, else
// what the exception says.
namespace ErrorText {

QString of(const std::exception& error);

} // namespace ErrorText
