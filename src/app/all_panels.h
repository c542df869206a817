#pragma once

// Every area's panels registered with the window, and the shell hooks only the program can give
// them; called once, before the window is built (the program and the window's layout test alike).
void RegisterAllPanels();
