// Saving the options: what the options dialog's controls say, written to the settings store. The dialog fills in
// the choices and hands them over; the writes, the shortcuts and the folder list are done here.
#pragma once

#include <string>
#include <vector>

namespace app {

struct OptionChoices
{
    bool showDeletePrompt = false;
    bool showFinishedPrompt = false;
    bool autoShred = false;
    bool verifyLastPass = false;
    bool trimFreeSpace = false;
    bool shredTraces = false;
    std::string updateScreen; // the entry's text: a whole number
    // The password entry's text: the placeholder keeps the stored verifier, the empty text removes the password,
    // anything else is a new password, stored only as its verifier.
    std::string passwordEntry;
    bool freeDiskSpace = false;
    std::string freeDiskSpaceDrives; // the drive letters
    bool recycleBin = false;
    bool userDefined = false;
    int selectedTemplate = 0;
    // Where the program's shortcuts are wanted, and the program they start.
    bool desktopShortcut = false;
    bool programsMenuShortcut = false;
    bool startupShortcut = false;
    bool startMenuShortcut = false;
    bool sendToShortcut = false;
    bool quickLaunchShortcut = false;
    std::string program;
    // The user's folders, in their order.
    std::vector<std::string> userFolders;
};

// Stores the choices under the product's key and writes the "UserFolders" key anew, whole, all in one transaction,
// then loads the settings again and puts the shortcuts where they are wanted (telling each one that could not be
// made). False when the store could not be written: the hive is then as it was, and nothing else is done. An
// update-screen entry that is not a number throws before anything is written.
bool SaveOptions(const OptionChoices& choices);

} // namespace app
