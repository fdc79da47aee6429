#pragma once
// Resource and control ids that every saver program shares, for its resource
// scripts and its code alike.

// The pointing hand shown over the e-mail link of the settings dialogs.
#define IDR_HAND_CURSOR 103
// The e-mail link of every settings dialog.
#define IDC_LINK_LABEL 1013
