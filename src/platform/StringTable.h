#pragma once

#include <QHashSeed>
#include <QString>

#include <cstring>
#include <vector>

// The share-string table of the writer and the reader: texts by content, each stored once.
// A sheet has millions of cell texts and mostly short ones; QHash<QString> spends most of a
// save hashing them, so the table hashes the UTF-16 bytes with a cheap seeded mix instead.
namespace byteio {

class StringTable {
public:
    static constexpr quint32 npos = 0xFFFFFFFFu;

    // Small at first: most streams hold few texts, and the table doubles as it fills.
    StringTable() : m_seed(quint64(QHashSeed::globalSeed())) { rehash(16); }

    quint32 size() const { return quint32(m_strings.size()); }
    const QString& at(quint32 i) const { return m_strings[i]; }

    quint32 find(const QString& s) const { return find(s, hash(s)); }

    // Adds `s` unless an equal text is there; returns its index and whether it was added.
    quint32 insert(const QString& s, bool* added = nullptr)
    {
        const quint64 h = hash(s);
        const quint32 found = find(s, h);
        if (added)
            *added = found == npos;
        if (found != npos)
            return found;
        if ((m_strings.size() + 1) * 2 > m_slots.size())
            rehash(m_slots.size() * 2);
        const quint32 index = quint32(m_strings.size());
        m_strings.push_back(s);
        place({h, m_strings.back().constData(), quint32(s.size()), index});
        return index;
    }

private:
    // The text's place and length are in the slot, so a probe touches the text only on a match.
    // The place stays valid: m_strings holds a copy that shares it.
    struct Slot {
        quint64 hash = 0;
        const QChar* text = nullptr;
        quint32 size = 0;
        quint32 index = npos;
    };

    static bool same(const QChar* a, const QChar* b, size_t units)
    {
        if (a == b)
            return true;
        size_t n = units * 2;
        const char* p = reinterpret_cast<const char*>(a);
        const char* q = reinterpret_cast<const char*>(b);
        for (; n >= 8; n -= 8, p += 8, q += 8) {
            quint64 x, y;
            std::memcpy(&x, p, 8);
            std::memcpy(&y, q, 8);
            if (x != y)
                return false;
        }
        quint64 x = 0, y = 0;
        std::memcpy(&x, p, n);
        std::memcpy(&y, q, n);
        return x == y;
    }

    quint64 hash(const QString& s) const
    {
        const uchar* p = reinterpret_cast<const uchar*>(s.constData());
        size_t n = size_t(s.size()) * 2;
        quint64 h = m_seed ^ (quint64(n) * 0x9E3779B97F4A7C15ull);
        while (n >= 8) {
            quint64 v;
            std::memcpy(&v, p, 8);
            h = mix(h ^ v);
            p += 8;
            n -= 8;
        }
        quint64 v = 0;
        std::memcpy(&v, p, n);
        h = mix(h ^ v ^ (quint64(n) << 56));
        return h ^ (h >> 29);
    }
    static quint64 mix(quint64 h)
    {
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }

    quint32 find(const QString& s, quint64 h) const
    {
        for (size_t i = size_t(h) & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.index == npos)
                return npos;
            if (slot.hash == h && slot.size == quint32(s.size()) && same(slot.text, s.constData(), slot.size))
                return slot.index;
        }
    }
    void place(const Slot& slot)
    {
        size_t i = size_t(slot.hash) & m_mask;
        while (m_slots[i].index != npos)
            i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }
    void rehash(size_t capacity)
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        for (const Slot& slot : old)
            if (slot.index != npos)
                place(slot);
    }

    quint64 m_seed;
    std::vector<QString> m_strings;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

} // namespace byteio
