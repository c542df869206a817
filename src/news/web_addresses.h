#pragma once

#include <QString>

// Addresses that the web panels open. All but the home page are pages of the own web service.

// The vad page of one page type (1 rumours, 2 selected reports, 3 material, 4 stock query);
// code is the six-digit code of a query, empty otherwise.
QString GoodNewsAddress(int pageType, const QString &code);

// The own service's search page for the text typed beside "百度一下"; an empty box searches
// for "^_^". The whole address is percent-encoded, so a typed keyword travels as UTF-8.
QString LookAddress(const QString &searchText);

QString InsiderAddress(); // the "内参" page

// The home page of "导航": a fixed page of the public web site, not of the service.
QString HomePageAddress();
