#pragma once

#include <QIcon>

// Fills the shared image list with the program's 46 pictures (see the table in app_icons.cpp).
void LoadSharedImageList();
// The application and tray icon.
QIcon AppIcon();
