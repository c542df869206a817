/*
 * Test helpers that write and read files, build ZIP archives in memory with libzip, and produce
 * update-manifest XML. makeZip and manifestText work on their own: a test builds an archive from
 * ZipMember values or a manifest from ManifestFile values, then writes either to disk with
 * writeFile.
 */
#pragma once

// Small helpers shared by the update tests: files, ZIP archives and manifest text.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <zip.h>

struct ZipMember {
    QByteArray name;
    QByteArray data;
    unsigned mode = 0; // Unix permission bits to record; 0 records none
};

inline bool writeFile(const QString &path, const QByteArray &data)
{
    // Missing parent folders are created first, so a nested path needs one call; the result is
    // true only if the file opened and every byte was written.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file yields an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a ZIP archive in memory; member names are stored exactly as given.
inline QByteArray makeZip(const QList<ZipMember> &members)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!za)
        return QByteArray();
    // Adds a reference to the buffer so it outlives zip_close, which drops the archive's hold on
    // its source; the written bytes are read back from it below and it is freed last.
    zip_source_keep(buffer);
    for (const ZipMember &m : members) {
        // libzip copies nothing until close, so the data must outlive the archive: it does.
        zip_source_t *src = zip_source_buffer(za, m.data.constData(), zip_uint64_t(m.data.size()), 0);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier member instead of failing.
        const zip_int64_t index =
            zip_file_add(za, m.name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // A member that cannot be added is skipped, and its source is freed here because the
        // archive never took it.
        if (index < 0) {
            zip_source_free(src);
            continue;
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        // The Unix mode goes in the high 16 bits together with the regular-file type 0100000, so
        // mode 0755 is stored as 0100755 << 16.
        if (m.mode)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(0100000 | m.mode) << 16);
    }
    // On a failed close the archive is discarded, and the empty array signals failure.
    if (zip_close(za) < 0) {
        zip_discard(za);
        zip_source_free(buffer);
        return QByteArray();
    }
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        // The buffer's size is found by seeking to its end, and the whole archive is then read in
        // one call.
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        bytes.resize(qsizetype(size));
        zip_source_read(buffer, bytes.data(), zip_uint64_t(size));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

// One File element; a null QString leaves that element out.
struct ManifestFile {
    QString name;
    QString newName;
    QString destination;
    QString signature;
};

inline QString xmlEscaped(const QString &s)
{
    // toHtmlEscaped replaces <, >, & and the double quote, so a build of 1&2 becomes 1&amp;2
    // inside BuildVersion.
    return s.toHtmlEscaped();
}

inline QByteArray manifestText(const QString &build, const QList<ManifestFile> &files)
{
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Update>\n  <Details><BuildVersion>") +
        xmlEscaped(build) + QStringLiteral("</BuildVersion></Details>\n  <Instructions>\n");
    auto element = [](const char *tag, const QString &value) {
        // Only a null string drops the element; an empty one still emits an empty pair such as
        // <Name></Name>.
        if (value.isNull())
            return QString();
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), xmlEscaped(value));
    };
    for (const ManifestFile &f : files) {
        xml += QStringLiteral("    <File>") + element("Name", f.name) + element("NewName", f.newName) +
               element("Destination", f.destination) + element("Signature", f.signature) +
               QStringLiteral("</File>\n");
    }
    xml += QStringLiteral("  </Instructions>\n</Update>\n");
    return xml.toUtf8();
}
