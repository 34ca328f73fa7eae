#include "formats/BackupHistoryParts.h"

#include "formats/BackupJsonText.h"

#include <QThread>

#include <algorithm>
#include <system_error>

namespace {

bool isJsonSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// How many parts a block is read in at once.
int historyParts() {
    // The processors this process may run on, which a container or an
    // affinity mask can make fewer than the machine's.
    static const int parts = std::clamp(QThread::idealThreadCount(), 1, 4);
    return parts;
}

// Where an element of a pretty-printed list seems to begin at or after
// `from`: a line whose first character is "{" after a line ending in ",".
// A guess only (the stream checks it); -1 when there is none before `to`.
qsizetype likelyElementStart(QByteArrayView block, qsizetype from, qsizetype to) {
    for (qsizetype at = block.indexOf('\n', from); at >= 0 && at < to;
         at = block.indexOf('\n', at + 1)) {
        qsizetype before = at - 1;
        while (before >= 0 && (block[before] == ' ' || block[before] == '\r'))
            --before;
        qsizetype next = at + 1;
        while (next < block.size() && block[next] == ' ')
            ++next;
        if (before >= 0 && block[before] == ',' && next < to && block[next] == '{')
            return next;
    }
    return -1;
}

} // namespace

void BackupHistoryPart::read() {
    const QByteArrayView text(block_);
    BackupJsonText::FlatObject element;
    qsizetype at = start_;
    while (true) {
        qsizetype length = 0;
        if (!element.parsePrefix(text.sliced(at), length))
            return;
        if (reviews_) {
            BackupHistory::PlainReview row;
            if (!BackupHistory::readPlain(element, row))
                return;
            reviewRows_.append(row);
        } else {
            BackupHistory::PlainEvent row;
            if (!BackupHistory::readPlain(element, payloads_, row))
                return;
            eventRows_.append(row);
        }
        at += length;
        end_ = at;
        while (at < text.size() && isJsonSpace(text[at]))
            ++at;
        if (at == text.size() || text[at] != ',')
            return;
        ++at;
        while (at < text.size() && isJsonSpace(text[at]))
            ++at;
        if (at >= stop_)
            return; // the next part's
    }
}

std::vector<std::unique_ptr<BackupHistoryPart>> startHistoryParts(const QByteArray& block, qsizetype from,
                                                     bool reviews) {
    std::vector<std::unique_ptr<BackupHistoryPart>> parts;
    const int count = historyParts();
    const qsizetype size = block.size() - from;
    constexpr qsizetype worthSplitting = 256 << 10;
    if (count < 2 || size < worthSplitting)
        return parts;
    std::vector<qsizetype> starts;
    for (int k = 1; k < count; ++k) {
        const qsizetype start =
            likelyElementStart(block, from + size * k / count, from + size * (k + 1) / count);
        if (start >= 0)
            starts.push_back(start);
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const qsizetype stop = k + 1 < starts.size() ? starts[k + 1] : block.size();
        try {
            parts.push_back(std::make_unique<BackupHistoryPart>(block, starts[k], stop, reviews));
        } catch (const std::system_error&) {
            break; // no thread to be had: the stream reads the rest itself
        }
    }
    return parts;
}
