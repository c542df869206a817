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
    // What the reader took, written out, reads back to the same entries.
    const std::optional<UpdateManifest> again = ReadUpdateManifest(ReadXmlTree(UpdateManifestXml(*manifest)));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->buildVersion == manifest->buildVersion.trimmed() || again->buildVersion == manifest->buildVersion);
    FUZZ_CHECK(again->files.size() == manifest->files.size());
    for (size_t i = 0; i < manifest->files.size(); ++i) {
        FUZZ_CHECK(again->files[i].name == manifest->files[i].name);
        FUZZ_CHECK(again->files[i].newName == manifest->files[i].newName);
        FUZZ_CHECK(again->files[i].destination == manifest->files[i].destination);
        FUZZ_CHECK(again->files[i].signature == manifest->files[i].signature);
    }
    return 0;
}
