/*
 * Maps texts to numbers by linear probing over a slot array whose size is a power of two. hashOf()
 * must run first, because it creates the table that slotFor() searches; add() then fills the empty
 * slot found there. Slots keep offsets into the text buffer, not pointers, so they stay right when
 * the buffer moves.
 */
#include "formats/AsciiTextIndex.h"

#include <QHash>

#include <cstring>

quint32 AsciiTextIndex::hashOf(QByteArrayView text) {
    if (slots_.empty()) {
        seed_ = QHashSeed::globalSeed();
        slots_.resize(64);
    }
    return quint32(qHash(text, seed_));
}

AsciiTextIndex::Slot& AsciiTextIndex::slotFor(QByteArrayView text, quint32 hash) {
    const std::size_t mask = slots_.size() - 1;
    // The mask wraps the probe at the end of the array, and the free half of the table guarantees
    // that it ends.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.size < 0)
            return slot;
        if (slot.hash == hash && slot.size == text.size() &&
            (text.isEmpty() || std::memcmp(texts_.constData() + slot.at, text.data(),
                                           std::size_t(text.size())) == 0))
            return slot;
    }
}

qint32 AsciiTextIndex::add(Slot& slot, QByteArrayView text, quint32 hash, qint32 value) {
    slot = {texts_.size(), text.size(), value, hash};
    texts_.append(text.data(), text.size());
    // At most half full, so that a probe ends soon.
    if (++count_ * 2 > qsizetype(slots_.size()))
        grow();
    // After grow(), `slot` refers to the freed array, so the value comes from the parameter. With
    // 64 slots, the 33rd text makes the table grow.
    return value;
}

void AsciiTextIndex::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.size < 0)
            continue;
        // The kept hash finds the new place without reading the text, and distinct texts need no
        // comparison.
        std::size_t i = slot.hash & mask;
        while (slots_[i].size >= 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

void AsciiTextIndex::clear() {
    slots_ = {};
    texts_ = {};
    count_ = 0;
}
