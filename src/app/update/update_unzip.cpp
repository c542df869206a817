/*
 * Unpacks a zip archive into a folder with libzip in two passes. The first pass turns every member
 * name into a path inside the folder through PathInside. Only when all names pass does the second
 * pass create folders and write files. All members share one byte budget, which caps the total
 * unpacked size at kMaxUnpackedBytes. Any failure returns false at once, and whatever was already
 * written stays.
 */
#include "update_unzip.h"

#include "update_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <memory>
#include <vector>

namespace
{

struct ArchiveCloser {
    // zip_discard closes the archive without writing anything back, which suits the read-only
    // open.
    void operator()(zip_t *za) const { zip_discard(za); }
};
struct MemberCloser {
    void operator()(zip_file_t *zf) const { zip_fclose(zf); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Member = std::unique_ptr<zip_file_t, MemberCloser>;

struct PlannedMember {
    zip_uint64_t index;
    QString path; // inside the folder
    bool isFolder;
};

// Each of the nine Unix mode bits sets the matching Qt flags, and the owner bits also set the User
// flags; 0755 gives the owner read, write and execute, and gives group and others read and
// execute.
QFileDevice::Permissions permissionsFromMode(unsigned mode)
{
    QFileDevice::Permissions p;
    const std::pair<unsigned, QFileDevice::Permissions> bits[] = {
        {0400, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {0100, QFileDevice::ExeOwner | QFileDevice::ExeUser},
        {0040, QFileDevice::ReadGroup},
        {0020, QFileDevice::WriteGroup},
        {0010, QFileDevice::ExeGroup},
        {0004, QFileDevice::ReadOther},
        {0002, QFileDevice::WriteOther},
        {0001, QFileDevice::ExeOther},
    };
    for (const auto &[bit, perm] : bits) {
        if (mode & bit)
            p |= perm;
    }
    return p;
}

// The permission bits recorded by a Unix zip tool, or 0 when none are recorded.
unsigned recordedMode(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0 || opsys != ZIP_OPSYS_UNIX)
        return 0;
    // The Unix mode sits in the upper 16 bits of the external attributes; masking with 0777 drops
    // the file type and the setuid, setgid and sticky bits. Attributes 0x81ED0000 give 0755.
    return (attributes >> 16) & 0777;
}

bool writeMember(zip_t *za, const PlannedMember &m, qint64 &budget)
{
    // Parent folders are made as needed, because a member may come before the folder entry for its
    // parent, or have no such entry at all.
    if (!QDir().mkpath(QFileInfo(m.path).path()))
        return false;
    Member in(zip_fopen_index(za, m.index, 0));
    if (!in)
        return false;
    QFile out(m.path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char buffer[64 * 1024];
    while (true) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
        if (n < 0)
            return false; // damaged data or a failed checksum
        if (n == 0)
            break;
        // The budget is charged before the write, so the chunk that crosses the limit is refused
        // and never reaches the disk.
        budget -= n;
        if (budget < 0 || out.write(buffer, n) != n)
            return false;
    }
    out.close();
    // close flushes buffered data, so a write error such as a full disk may show up only here.
    if (out.error() != QFileDevice::NoError)
        return false;
    if (const unsigned mode = recordedMode(za, m.index))
        QFile::setPermissions(m.path, permissionsFromMode(mode | 0600));
    return true;
}

} // namespace

bool ExtractZipInto(const QString &zipPath, const QString &folder)
{
    int error = 0;
    Archive za(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error));
    if (!za)
        return false;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0)
        return false;

    // Every name is checked before the first byte is written.
    std::vector<PlannedMember> plan;
    plan.reserve(size_t(count));
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        // ZIP_FL_ENC_GUESS asks libzip for the name converted to UTF-8 from whatever encoding it
        // detects, matching the fromUtf8 below.
        const char *raw = zip_get_name(za.get(), i, ZIP_FL_ENC_GUESS);
        if (!raw)
            return false;
        QString name = QString::fromUtf8(raw);
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        if (isFolder)
            name.chop(1);
        const QString path = PathInside(folder, name);
        // An empty name, such as a member called "/", or any name PathInside refuses ends the
        // whole extraction before anything is written.
        if (name.isEmpty() || path.isEmpty())
            return false;
        plan.push_back(PlannedMember{i, path, isFolder});
    }

    qint64 budget = kMaxUnpackedBytes;
    for (const PlannedMember &m : plan) {
        // Folder entries are created even when they are empty; files go through writeMember and
        // draw on the shared budget.
        const bool ok = m.isFolder ? QDir().mkpath(m.path) : writeMember(za.get(), m, budget);
        if (!ok)
            return false;
    }
    return true;
}
