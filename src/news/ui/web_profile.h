#pragma once

#include <QString>
#include <QUrl>

class QWebEngineProfile;
class QWebEngineView;

// The one browser profile of the program, shared by every pane: cookies, storage and cache kept
// in the data folder ("web"), so a login on one of the service's pages outlives the session.
// Created on first use; the data folder must be settled by then.
QWebEngineProfile *TarselWebProfile();

// Sets the program's user agent on the profile (every pane shares it).
void ApplyTarselUserAgent();

// The page a failed load is replaced with.
QUrl BlankPage();

// The address as a browser URL; an address without a scheme is taken as a web address.
QUrl BrowserUrl(const QString &address);

// Navigates the browser to the address. An empty address navigates nowhere, so a pane created
// without an address stays blank and has no history to go back to.
void Navigate(QWebEngineView *web, const QString &address);
