/*
 * Wraps zlib for the content codings of fixture replies. deflateWith compresses in a single call
 * into a buffer sized from deflateBound. inflateAny decompresses gzip or zlib input in fixed
 * chunks, and acceptsCoding reads an Accept-Encoding list. A failed compression or bad input gives
 * an empty array.
 */
#include "http_compression.h"

#include <QList>

#include <zlib.h>

namespace
{

QByteArray deflateWith(const QByteArray &data, int windowBits)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // Sized from deflateBound plus slack, so one Z_FINISH call can complete; any other result than
    // Z_STREAM_END returns empty.
    QByteArray out(qsizetype(deflateBound(&zs, uLong(data.size()))) + 32, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// q=0 refuses a coding; any other weight admits it.
bool refusedByWeight(const QByteArray &params)
{
    for (const QByteArray &param : params.split(';')) {
        const QByteArray p = param.trimmed().toLower();
        if (p.startsWith("q=")) {
            bool ok = false;
            const double q = p.mid(2).toDouble(&ok);
            // Only the first q parameter decides; an unparsable weight does not refuse.
            return ok && q <= 0.0;
        }
    }
    return false;
}

} // namespace

QByteArray gzipCompress(const QByteArray &data)
{
    // Adding 16 to windowBits makes zlib write a gzip header and trailer instead of the zlib
    // wrapper.
    return deflateWith(data, 15 + 16);
}

QByteArray zlibCompress(const QByteArray &data)
{
    return deflateWith(data, 15);
}

QByteArray inflateAny(const QByteArray &data, bool *ok)
{
    if (ok)
        *ok = false;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) // +32: detect gzip or zlib header
        return {};
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_OK || rc == Z_STREAM_END)
            out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
        // OK with all input consumed and output space left means no more data can arrive before
        // the stream end, so the loop stops as an error.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            rc = Z_BUF_ERROR; // truncated input
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return {};
    if (ok)
        *ok = true;
    return out;
}

bool acceptsCoding(const QByteArray &acceptEncoding, const QByteArray &coding)
{
    bool wildcard = false;
    for (const QByteArray &item : acceptEncoding.split(',')) {
        const int semi = item.indexOf(';');
        const QByteArray name = (semi < 0 ? item : item.left(semi)).trimmed().toLower();
        const QByteArray params = semi < 0 ? QByteArray() : item.mid(semi + 1);
        // An entry naming the coding decides whatever its place relative to "*". "*;q=0, gzip"
        // accepts gzip, and "gzip;q=0, *" refuses it.
        if (name == coding || (coding == "gzip" && name == "x-gzip"))
            return !refusedByWeight(params);
        if (name == "*")
            wildcard = !refusedByWeight(params);
    }
    return wildcard;
}
