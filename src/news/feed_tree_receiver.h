#pragma once

class QObject;

// The feed-tree panel that new feed items are posted to (WM_FAVORITES_UPDATE); null while that
// panel does not exist. Set on the user-interface thread, read by feed workers.
QObject *FeedTreeReceiver();
void SetFeedTreeReceiver(QObject *panel);
