#pragma once

// Registers this computer's own platform services: network connectivity,
// Bluetooth printing, sharing and URL opening, device information, the
// installed printers and the system's light or dark choice. The host does it before start-up; tests do it and
// then swap in what they control.
void registerDesktopPlatform();
