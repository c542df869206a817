#pragma once

// Pauses the calling thread for ms milliseconds while its pending events keep flowing. Inside a
// worker it is a plain pause, cut short only when the worker's fetches are cancelled (shutdown).
void WaitPumping(int ms);
