#pragma once

#include "formats/BackupFile.h"

#include <QIODevice>

// A history list's elements written on two threads: the caller's thread
// reads the rows (from the store, which belongs to it) and hands them over
// in batches; a worker prints them and writes the text to the device.
// Reading and printing take about as long each, so a long history is
// written in about half the time. Between the call and its return only the
// worker touches the device.
namespace BackupHistoryPipeline {

// Writes each row as an element of a list nested at `depth` (its elements
// at `depth` + 1), separated as the shared encoder separates them, without
// the brackets. Returns whether there was any row. Throws what reading the
// rows throws, and std::runtime_error when a write fails; either way the
// worker has stopped by then.
bool writeReviews(QIODevice& device, const BackupFile::HistoryRows& rows, int depth);
bool writeEvents(QIODevice& device, const BackupFile::HistoryRows& rows, int depth);

} // namespace BackupHistoryPipeline
