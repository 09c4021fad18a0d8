// The calls that rooms below the application shell make into the rooms above
// them go through hooks each lower room declares; the entry sets them all
// here, before anything else runs.
#pragma once

void InstallEngineHooks();
