// The dialog resources of the three builds, as templates for the toolkit's
// dialog manager, and the finder that answers only for the dialogs the
// running build carries.
#pragma once
#include "platform/toolkit/dialog.h"

// The template of dialog `id` in the current build; null when the build does
// not carry it.
const DialogTemplate* FindDialogTemplate(int id);
// The settings sheet's dialog and pages, whatever the build (the finder
// above asks the build first).
const DialogTemplate* FindSettingsTemplate(int id);
// Hands the finder to the dialog manager (start-up and tests).
void InstallDialogTemplates();
