#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

// Finds the number kept for a short text read from a file (card keys, event
// kinds) without making a string of it: open addressing over one array, the
// texts side by side in one buffer. Millions of lookups over a hundred
// thousand texts stay cheap. Texts come from untrusted files, so the hash is
// Qt's, seeded anew in each process: a file cannot choose texts that all
// land in one place.
class AsciiTextIndex {
public:
    // The number kept for `text`; when there is none, keeps and returns `make()`.
    template <typename Make>
    qint32 findOrAdd(QByteArrayView text, Make make) {
        const quint32 hash = hashOf(text);
        Slot& slot = slotFor(text, hash);
        return slot.size >= 0 ? slot.value : add(slot, text, hash, make());
    }
    // Forgets every text and gives back the room.
    void clear();

private:
    struct Slot {
        qint64 at = 0;
        qint64 size = -1; // -1: empty
        qint32 value = 0;
        quint32 hash = 0;
    };

    quint32 hashOf(QByteArrayView text);
    // The slot holding `text`, or the empty one where it belongs.
    Slot& slotFor(QByteArrayView text, quint32 hash);
    qint32 add(Slot& slot, QByteArrayView text, quint32 hash, qint32 value);
    void grow();

    std::vector<Slot> slots_;
    QByteArray texts_;
    qsizetype count_ = 0;
    size_t seed_ = 0;
};
