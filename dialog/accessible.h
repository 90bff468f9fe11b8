// What assistive tools (screen readers, switch access, voice control) see of the dialog: the
// dialog is a dialog, its panel a pane, each frame a group named by its caption, nothing inside
// claims to be a window; an option's or a thumbnail's actions choose it exactly as a click does.
#pragma once

// Installs the interfaces for the dialog's own classes; once is enough, more is harmless.
void installDialogAccessibility();
