/*
 * Defines two process-wide atomic switches: pop-ups start enabled and blog watching starts
 * disabled.
 */
#include "app_flags.h"

std::atomic<bool> PopupEnabled{true};
std::atomic<bool> BlogWatchOn{false};
