// The update manifest (Update.xml): read, written back and read again.
#include "fuzz_support.h"
#include "update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<UpdateManifest> manifest = ReadUpdateManifest(ReadXmlTree(FuzzBytes(data, size)));
    if (!manifest)
        return 0;

    if (IsNewerBuild(manifest->buildVersion)) {
        const QString v = manifest->buildVersion.trimmed();
        FUZZ_CHECK(!v.isEmpty());
        for (const QChar c : v)
            FUZZ_CHECK(c >= u'0' && c <= u'9');
    }
    // What the reader took, written out, reads back to the same entries, as long as every value is
    // text XML can carry (a declared encoding such as UTF-7 can produce any UTF-16 unit).
    auto xmlText = [](const QString &v) {
        for (const QChar c : v) {
            const char16_t u = c.unicode();
            if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || c.isSurrogate() || u >= 0xFFFE)
                return false;
        }
        return true;
    };
    bool writable = xmlText(manifest->buildVersion);
    for (const UpdateFileEntry &f : manifest->files)
        writable = writable && xmlText(f.name) && xmlText(f.newName) && xmlText(f.destination) &&
                   xmlText(f.signature);
    if (!writable)
        return 0;
    const std::optional<UpdateManifest> again = ReadUpdateManifest(ReadXmlTree(UpdateManifestXml(*manifest)));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->buildVersion == manifest->buildVersion.trimmed() ||
               again->buildVersion == manifest->buildVersion);
    FUZZ_CHECK(again->files.size() == manifest->files.size());
    for (size_t i = 0; i < manifest->files.size(); ++i) {
        FUZZ_CHECK(again->files[i].name == manifest->files[i].name);
        FUZZ_CHECK(again->files[i].newName == manifest->files[i].newName);
        FUZZ_CHECK(again->files[i].destination == manifest->files[i].destination);
        FUZZ_CHECK(again->files[i].signature == manifest->files[i].signature);
    }
    return 0;
}
