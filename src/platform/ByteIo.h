#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <algorithm>

#include <cstring>
#include <limits>

// Little-endian reading and writing of record bodies, shared by the binary file formats.
namespace byteio {

static_assert(std::numeric_limits<long double>::digits == 64, "float80 values are the x87 extended format");

// A record body inside the stream buffer. `avail` bytes are there; the record may declare
// more when the stream was cut inside it, and those bytes read as zero. Every read is
// bounded by `avail`, so nothing is ever read beyond the body or the buffer.
struct Body {
    const uchar* p = nullptr;
    quint32 avail = 0;
    quint32 size = 0;     // the declared length
    quint16 id = 0;
    qint64 offset = 0;    // of the record header in the stream

    quint8 u8(quint32 off) const { return off < avail ? p[off] : 0; }
    quint16 u16(quint32 off) const
    {
        if (quint64(off) + 2 <= avail)
            return quint16(p[off] | p[off + 1] << 8);
        return quint16(u8(off) | u8(off + 1) << 8);
    }
    quint32 u32(quint32 off) const
    {
        if (quint64(off) + 4 <= avail) {
            quint32 v;
            std::memcpy(&v, p + off, 4);
            return qFromLittleEndian(v);
        }
        return quint32(u16(off)) | quint32(u16(off + 2)) << 16;
    }
    qint32 i32(quint32 off) const { return qint32(u32(off)); }
    double f64(quint32 off) const
    {
        quint64 bits = quint64(u32(off)) | quint64(u32(off + 4)) << 32;
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    long double f80(quint32 off) const
    {
        unsigned char b[sizeof(long double)] = {};
        for (quint32 i = 0; i < 10; ++i)
            b[i] = u8(off + i);
        long double v;
        std::memcpy(&v, b, sizeof v);
        return v;
    }
    // UTF-16LE code units; never more than the bytes that are there.
    QString units(quint32 off, quint64 count) const
    {
        if (off >= avail)
            return {};
        count = std::min<quint64>(count, (avail - off) / 2);
        QString s(qsizetype(count), Qt::Uninitialized);
        std::memcpy(s.data(), p + off, size_t(count) * 2);
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            for (QChar& c : s)
                c = QChar(qFromLittleEndian(c.unicode()));
        }
        return s;
    }
    // A uint16 count and its code units; `next` gets the offset after them.
    QString str16(quint32 off, quint32* next = nullptr) const
    {
        const quint16 n = u16(off);
        if (next)
            *next = off + 2 + 2u * n;
        return units(off + 2, n);
    }
};

// Appends little-endian values to a byte array.
class ByteWriter {
public:
    explicit ByteWriter(QByteArray& out) : m_out(out) {}

    char* grow(qsizetype n)
    {
        const qsizetype at = m_out.size();
        m_out.resize(at + n);
        return m_out.data() + at;
    }
    void u8(quint8 v) { *grow(1) = char(v); }
    void u16(quint16 v)
    {
        v = qToLittleEndian(v);
        std::memcpy(grow(2), &v, 2);
    }
    void u32(quint32 v)
    {
        v = qToLittleEndian(v);
        std::memcpy(grow(4), &v, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void f64(double d)
    {
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        u32(quint32(bits));
        u32(quint32(bits >> 32));
    }
    void f80(long double v)
    {
        unsigned char b[sizeof(long double)];
        std::memcpy(b, &v, sizeof b);
        std::memcpy(grow(10), b, 10);
    }
    void zeros(qsizetype n) { std::memset(grow(n), 0, size_t(n)); }
    void bytes(const char* p, qsizetype n)
    {
        if (n > 0)
            std::memcpy(grow(n), p, size_t(n));
    }
    void units(const QString& s, qsizetype n)
    {
        char* d = grow(n * 2);
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            std::memcpy(d, s.constData(), size_t(n) * 2);
        } else {
            for (qsizetype i = 0; i < n; ++i) {
                const quint16 u = qToLittleEndian(s[i].unicode());
                std::memcpy(d + 2 * i, &u, 2);
            }
        }
    }
    // Strings of more than 65535 code units keep their first 65535.
    void str16(const QString& s)
    {
        const qsizetype n = std::min<qsizetype>(s.size(), 0xFFFF);
        u16(quint16(n));
        units(s, n);
    }

private:
    QByteArray& m_out;
};

// Frames the record at `pos` and moves `pos` past what of its body is there.
enum class Frame { Ok, NoHeader, NoLength };
inline Frame nextRecord(const uchar* data, qint64 size, qint64& pos, Body& b)
{
    if (size - pos < 4)
        return Frame::NoHeader;
    b.offset = pos;
    b.id = quint16(data[pos] | data[pos + 1] << 8);
    quint32 len = quint16(data[pos + 2] | data[pos + 3] << 8);
    pos += 4;
    if (len == 0xFFFF) {
        if (size - pos < 4)
            return Frame::NoLength;
        len = qFromLittleEndian<quint32>(data + pos);
        pos += 4;
    }
    b.p = data + pos;
    b.size = len;
    b.avail = quint32(std::min<qint64>(len, size - pos));
    pos += b.avail;
    return Frame::Ok;
}

} // namespace byteio
