#pragma once

#include <QString>

#include <exception>

// The text the deck builder shows for a failure.
namespace BuilderErrors {

QString describe(const std::exception& error);

} // namespace BuilderErrors
