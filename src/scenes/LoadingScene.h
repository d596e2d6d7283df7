#pragma once

// Builds the loading scene "Loading": camera, title, progress bar, the start-up, the loader of
// the game scene, and network B's ad object, which must exist before the ads start and then
// stays for the process.
void BuildLoadingScene();
