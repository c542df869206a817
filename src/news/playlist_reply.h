#pragma once

#include <QString>

#include <vector>

// The blog playlist as the own web service serves it ("BlogList.aspx"): a JSON object whose
// LineTime switches the blog watchers on (1) or off, and whose Msg lists the experts in order.
struct PlaylistEntry {
    QString url;  // the expert's latest-article page
    QString name; // as served; the record cuts it to its capacity
};

struct PlaylistReply {
    bool valid = false;   // the body is a JSON object; otherwise nothing else is set
    bool watchOn = false; // LineTime read as an integer equals 1
    std::vector<PlaylistEntry> entries;
};

// Strict JSON: anything around the object, or a body that is no object, gives an invalid reply.
PlaylistReply ReadPlaylistReply(const QString &body);
