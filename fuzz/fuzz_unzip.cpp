// Unpacking an update archive: the archive comes from memory (a memfd), and nothing may be
// written outside the folder it is unpacked into.
#include "fuzz_support.h"
#include "update_unzip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int fd = memfd_create("archive.zip", 0);
    if (fd < 0 || write(fd, data, size) != ssize_t(size))
        std::abort();
    const QString archive = QStringLiteral("/proc/self/fd/%1").arg(fd);

    // A sandbox folder per process; the archive goes into sandbox/out, nothing else may appear.
    static const QString sandbox = QStringLiteral("/dev/shm/tarsel-fuzz-unzip-%1").arg(getpid());
    const QString out = sandbox + QStringLiteral("/out");
    QDir(sandbox).removeRecursively();
    QDir().mkpath(out);

    ExtractZipInto(archive, out);
    close(fd);

    QDirIterator it(sandbox, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        FUZZ_CHECK(path == out || path.startsWith(out + u'/'));
        const QFileInfo info(path);
        FUZZ_CHECK(!info.isSymLink());
        struct stat st {
        };
        FUZZ_CHECK(lstat(QFile::encodeName(path).constData(), &st) == 0);
        FUZZ_CHECK(!(st.st_mode & (S_ISUID | S_ISGID))); // never set-id bits from an archive
    }
    QDir(sandbox).removeRecursively();
    return 0;
}
