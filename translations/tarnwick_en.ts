<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en">
<context>
    <name>ErrorReport</name>
    <message>
        <source>The Following Error Occurred:

</source>
        <translation>The Following Error Occurred:

</translation>
    </message>
    <message>
        <source>Module:  </source>
        <translation>Module:  </translation>
    </message>
    <message>
        <source>Routine: </source>
        <translation>Routine: </translation>
    </message>
    <message>
        <source>Additional Info: </source>
        <translation>Additional Info: </translation>
    </message>
    <message>
        <source>Program Error</source>
        <translation>Program Error</translation>
    </message>
</context>
<context>
    <name>RegistryAPI</name>
    <message>
        <source>Couldn&apos;t Set Key Value In Registry!</source>
        <translation>Couldn&apos;t Set Key Value In Registry!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>Subs</name>
    <message>
        <source>Tarnwick Uninstaller</source>
        <translation>Tarnwick Uninstaller</translation>
    </message>
    <message>
        <source>Tarnwick or one of it&apos;s components was not found.

Use the &apos;Add/Remove Programs&apos; from your control panel to uninstall instead.</source>
        <translation>Tarnwick or one of it&apos;s components was not found.

Use your package manager to uninstall instead.</translation>
    </message>
    <message>
        <source>Are you sure you want to uninstall Tarnwick?

(Before uninstalling, ensure Tarnwick is not currently running)</source>
        <translation>Are you sure you want to uninstall Tarnwick?

(Before uninstalling, ensure Tarnwick is not currently running)</translation>
    </message>
    <message>
        <source>Confirm Uninstall</source>
        <translation>Confirm Uninstall</translation>
    </message>
    <message>
        <source>Uninstalling Tarnwick</source>
        <translation>Uninstalling Tarnwick</translation>
    </message>
    <message>
        <source>Could not find Tarnwick Uninstall Log File!</source>
        <translation>Could not find Tarnwick Uninstall Log File!</translation>
    </message>
    <message>
        <source>The files of this folder were kept: it is not the folder of a Tarnwick installation (lib/tarnwick, holding ST5UNST and its log).</source>
        <translation>The files of this folder were kept: it is not the folder of a Tarnwick installation (lib/tarnwick, holding ST5UNST and its log).</translation>
    </message>
    <message>
        <source>Some of your Tarnwick shortcuts could not be removed.</source>
        <translation>Some of your Tarnwick shortcuts could not be removed.</translation>
    </message>
    <message>
        <source>Your Tarnwick shortcuts were removed.</source>
        <translation>Your Tarnwick shortcuts were removed.</translation>
    </message>
    <message>
        <source>Your Tarnwick settings could not be removed.</source>
        <translation>Your Tarnwick settings could not be removed.</translation>
    </message>
    <message>
        <source>Your Tarnwick settings were removed.</source>
        <translation>Your Tarnwick settings were removed.</translation>
    </message>
    <message>
        <source>The program itself belongs to your package manager: use it to uninstall Tarnwick.</source>
        <translation>The program itself belongs to your package manager: use it to uninstall Tarnwick.</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Desktop Shortcut</source>
        <translation>Couldn&apos;t Remove Desktop Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Quick Launch Shortcut</source>
        <translation>Couldn&apos;t Remove Panel Launcher Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Program Menu Shortcut</source>
        <translation>Couldn&apos;t Remove Applications Menu Folder Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Startup Shortcut</source>
        <translation>Couldn&apos;t Remove Autostart Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Start Menu Shortcut</source>
        <translation>Couldn&apos;t Remove Applications Menu Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove &apos;SendTo&apos; Shortcut</source>
        <translation>Couldn&apos;t Remove &apos;Scripts Menu&apos; Shortcut</translation>
    </message>
</context>
<context>
    <name>app::Help</name>
    <message>
        <source>Help Topic Not Found!</source>
        <translation>Help Topic Not Found!</translation>
    </message>
</context>
<context>
    <name>app::Settings</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Registry Key!</source>
        <translation>Couldn&apos;t Create Registry Key!</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create User Templates Key!</source>
        <translation>Couldn&apos;t Create User Templates Key!</translation>
    </message>
    <message>
        <source>Tarnwick&apos;s settings file could not be read and has been set aside as:<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Tarnwick&apos;s settings file could not be read and has been set aside as:<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Tarnwick starts again with new settings.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Tarnwick starts again with new settings.</translation>
    </message>
    <message>
        <source>Tarnwick cannot write its settings file:<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Tarnwick cannot write its settings file:<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The settings it holds are used, but changes made now will not be kept.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
The settings it holds are used, but changes made now will not be kept.</translation>
    </message>
</context>
<context>
    <name>app::Shortcuts</name>
    <message>
        <source>Couldn&apos;t Create QuickLaunch Shortcut</source>
        <translation>Couldn&apos;t Create Panel Launcher Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove QuickLaunch Shortcut</source>
        <translation>Couldn&apos;t Remove Panel Launcher Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Desktop Shortcut</source>
        <translation>Couldn&apos;t Create Desktop Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Desktop Shortcut</source>
        <translation>Couldn&apos;t Remove Desktop Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Program Menu Shortcut</source>
        <translation>Couldn&apos;t Create Applications Menu Folder Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Program Menu Shortcut</source>
        <translation>Couldn&apos;t Remove Applications Menu Folder Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Startup Shortcut</source>
        <translation>Couldn&apos;t Create Autostart Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Startup Shortcut</source>
        <translation>Couldn&apos;t Remove Autostart Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Start Menu Shortcut</source>
        <translation>Couldn&apos;t Create Applications Menu Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Start Menu Shortcut</source>
        <translation>Couldn&apos;t Remove Applications Menu Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create &apos;SendTo&apos; Shortcut</source>
        <translation>Couldn&apos;t Create &apos;Scripts Menu&apos; Shortcut</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove &apos;SendTo&apos; Shortcut</source>
        <translation>Couldn&apos;t Remove &apos;Scripts Menu&apos; Shortcut</translation>
    </message>
</context>
<context>
    <name>app::ShreddingRun</name>
    <message>
        <source>access to it was refused</source>
        <translation>access to it was refused</translation>
    </message>
    <message>
        <source>it no longer exists</source>
        <translation>it no longer exists</translation>
    </message>
    <message>
        <source>the folder still holds files or folders</source>
        <translation>the folder still holds files or folders</translation>
    </message>
    <message>
        <source>the shredding of the free space was cancelled</source>
        <translation>the shredding of the free space was cancelled</translation>
    </message>
    <message>
        <source>the free space could not be shredded</source>
        <translation>the free space could not be shredded</translation>
    </message>
    <message>
        <source>it could not be shredded, for a reason not told</source>
        <translation>it could not be shredded, for a reason not told</translation>
    </message>
</context>
<context>
    <name>app::Traces</name>
    <message>
        <source>A thumbnail of a shredded file could not be shredded:</source>
        <translation>A thumbnail of a shredded file could not be shredded:</translation>
    </message>
    <message>
        <source>The shredded files could not be taken out of the recent-files list:</source>
        <translation>The shredded files could not be taken out of the recent-files list:</translation>
    </message>
    <message>
        <source>An entry of a shredded file in the recent-files list could not be shredded:</source>
        <translation>An entry of a shredded file in the recent-files list could not be shredded:</translation>
    </message>
    <message>
        <source>The list holds entries that it could not be written back with.</source>
        <translation>The list holds entries that it could not be written back with.</translation>
    </message>
</context>
<context>
    <name>app::WebBrowser</name>
    <message>
        <source>Could not find Web Browser!</source>
        <translation>Could not find Web Browser!</translation>
    </message>
    <message>
        <source>Web Page Not Opened</source>
        <translation>Web Page Not Opened</translation>
    </message>
    <message>
        <source>URL Failed</source>
        <translation>URL Failed</translation>
    </message>
</context>
<context>
    <name>frmUninstall</name>
    <message>
        <source>Please wait while the Uninstall program loads...</source>
        <translation>Please wait while the Uninstall program loads...</translation>
    </message>
</context>
<context>
    <name>login::frmLogin</name>
    <message>
        <source>Tarnwick Login</source>
        <translation>Tarnwick Login</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>&amp;Password</translation>
    </message>
    <message>
        <source>Password Invalid.</source>
        <translation>Password Invalid.</translation>
    </message>
    <message>
        <source>Password Attempts Exceeded</source>
        <translation>Password Attempts Exceeded</translation>
    </message>
    <message>
        <source>Password Invalid!</source>
        <translation>Password Invalid!</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>mainwindow::Main</name>
    <message>
        <source>This appears to be your first time running Tarnwick.  A few things to remember:
</source>
        <translation>This appears to be your first time running Tarnwick.  A few things to remember:
</translation>
    </message>
    <message>
        <source>     -Help is always available from the menu or by pressing F1.
</source>
        <translation>     -Help is always available from the menu or by pressing F1.
</translation>
    </message>
    <message>
        <source>     -The Tarnwick web site is </source>
        <translation>     -The Tarnwick web site is </translation>
    </message>
    <message>
        <source>     -Tarnwick&apos;s powerful options are available from the &apos;Tools&apos; menu.
</source>
        <translation>     -Tarnwick&apos;s powerful options are available from the &apos;Tools&apos; menu.
</translation>
    </message>
    <message>
        <source>Thanks for using Tarnwick!</source>
        <translation>Thanks for using Tarnwick!</translation>
    </message>
    <message>
        <source>This version of Tarnwick appears to be about 6 months old.<byte value="xd"/>
<byte value="xd"/>
We suggest you check the Tarnwick web site (</source>
        <translation>This version of Tarnwick appears to be about 6 months old.<byte value="xd"/>
<byte value="xd"/>
We suggest you check the Tarnwick web site (</translation>
    </message>
    <message>
        <source>) for a newer version.</source>
        <translation>) for a newer version.</translation>
    </message>
    <message>
        <source>Welcome!</source>
        <translation>Welcome!</translation>
    </message>
    <message>
        <source>Tarnwick Requires Windows95 or 98 or NT(4.0 or higher).</source>
        <translation>Tarnwick Requires Windows95 or 98 or NT(4.0 or higher).</translation>
    </message>
    <message>
        <source>System Requirement Message</source>
        <translation>System Requirement Message</translation>
    </message>
    <message>
        <source>Couldn&apos;t Load/Set Registry Options!</source>
        <translation>Couldn&apos;t Load/Set Registry Options!</translation>
    </message>
</context>
<context>
    <name>mainwindow::ShredListModel</name>
    <message>
        <source>Object To Be Shredded</source>
        <translation>Object To Be Shredded</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Modified Last</source>
        <translation>Modified Last</translation>
    </message>
    <message>
        <source>Reserved</source>
        <translation>Reserved</translation>
    </message>
    <message>
        <source>SHREDDING...</source>
        <translation>SHREDDING...</translation>
    </message>
    <message>
        <source>FILE OPEN</source>
        <translation>FILE OPEN</translation>
    </message>
    <message>
        <source>NOT FOUND</source>
        <translation>NOT FOUND</translation>
    </message>
    <message>
        <source>NOT EMPTY!</source>
        <translation>NOT EMPTY!</translation>
    </message>
    <message>
        <source>CANCELLED</source>
        <translation>CANCELLED</translation>
    </message>
    <message>
        <source>ERROR!</source>
        <translation>ERROR!</translation>
    </message>
    <message>
        <source>[DIR]</source>
        <translation>[DIR]</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Size: %1</translation>
    </message>
    <message>
        <source>Status: %1, %2</source>
        <translation>Status: %1, %2</translation>
    </message>
    <message>
        <source>Status: %1 (%2), %3</source>
        <translation>Status: %1 (%2), %3</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>mainwindow::frmFreeShred</name>
    <message>
        <source>Free Disk Space Shredding Status</source>
        <translation>Free Disk Space Shredding Status</translation>
    </message>
    <message>
        <source>Bytes Shredded</source>
        <translation>Bytes Shredded</translation>
    </message>
    <message>
        <source>Bytes Remaining</source>
        <translation>Bytes Remaining</translation>
    </message>
    <message>
        <source>The speed of this process is determined by your free drive space and the shredding method selected.</source>
        <translation>The speed of this process is determined by your free drive space and the shredding method selected.</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Drive </source>
        <translation>Drive </translation>
    </message>
    <message>
        <source>About %1 s left</source>
        <translation>About %1 s left</translation>
    </message>
    <message>
        <source>Trimming the free space...</source>
        <translation>Trimming the free space...</translation>
    </message>
    <message>
        <source>Free space of drive %1: not shredded: %2 (%3 of %4 free bytes written).</source>
        <translation>Free space of drive %1: not shredded: %2 (%3 of %4 free bytes written).</translation>
    </message>
    <message>
        <source>Free space of drive %1: not shredded: %2.</source>
        <translation>Free space of drive %1: not shredded: %2.</translation>
    </message>
</context>
<context>
    <name>mainwindow::frmMain</name>
    <message>
        <source>Objects To Be Shredded: </source>
        <translation>Objects To Be Shredded: </translation>
    </message>
    <message>
        <source> Shredding Template: </source>
        <translation> Shredding Template: </translation>
    </message>
    <message>
        <source>Drag-n-Shred</source>
        <translation>Drag-n-Shred</translation>
    </message>
    <message>
        <source>Open Explorer (Drag And Drop Files)</source>
        <translation>Open The File Manager (Drag And Drop Files)</translation>
    </message>
    <message>
        <source>Add File(s)</source>
        <translation>Add File(s)</translation>
    </message>
    <message>
        <source>Add One Or More Files</source>
        <translation>Add One Or More Files</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Add Folder</translation>
    </message>
    <message>
        <source>Add A Folder (and it&apos;s files) To The Shred List</source>
        <translation>Add A Folder (and it&apos;s files) To The Shred List</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Tarnwick Settings</source>
        <translation>Tarnwick Settings</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>Clear All Items From List</source>
        <translation>Clear All Items From List</translation>
    </message>
    <message>
        <source>Shred List</source>
        <translation>Shred List</translation>
    </message>
    <message>
        <source>Shred All Items In List</source>
        <translation>Shred All Items In List</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cancel Shredding Process</source>
        <translation>Cancel Shredding Process</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Add From &amp;Explorer (Drag-n-Drop)</source>
        <translation>Add From Fil&amp;e Manager (Drag-n-Drop)</translation>
    </message>
    <message>
        <source>Add &amp;File(s)...</source>
        <translation>Add &amp;File(s)...</translation>
    </message>
    <message>
        <source>Add F&amp;older...</source>
        <translation>Add F&amp;older...</translation>
    </message>
    <message>
        <source>Add S&amp;pecial</source>
        <translation>Add S&amp;pecial</translation>
    </message>
    <message>
        <source>&amp;Recycle Bin Files</source>
        <translation>T&amp;rash Files</translation>
    </message>
    <message>
        <source>&amp;Free Disk Space...</source>
        <translation>&amp;Free Disk Space...</translation>
    </message>
    <message>
        <source>&amp;Shred Items In List</source>
        <translation>&amp;Shred Items In List</translation>
    </message>
    <message>
        <source>&amp;Cancel Shredding</source>
        <translation>&amp;Cancel Shredding</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>&amp;Clear List</translation>
    </message>
    <message>
        <source>&amp;Remove Selected Item(s) From List</source>
        <translation>&amp;Remove Selected Item(s) From List</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>Open &amp;Explorer</source>
        <translation>Open Fil&amp;e Manager</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Contents / Index</source>
        <translation>&amp;Contents / Index</translation>
    </message>
    <message>
        <source>&amp;Vontrel On The Web</source>
        <translation>&amp;Vontrel On The Web</translation>
    </message>
    <message>
        <source>&amp;Tarnwick Home Page</source>
        <translation>&amp;Tarnwick Home Page</translation>
    </message>
    <message>
        <source>Other &amp;Products</source>
        <translation>Other &amp;Products</translation>
    </message>
    <message>
        <source>&amp;Technical Support</source>
        <translation>&amp;Technical Support</translation>
    </message>
    <message>
        <source>&amp;Home Page</source>
        <translation>&amp;Home Page</translation>
    </message>
    <message>
        <source>&amp;About Tarnwick</source>
        <translation>&amp;About Tarnwick</translation>
    </message>
    <message>
        <source>&amp;Remove Selected Items From List</source>
        <translation>&amp;Remove Selected Items From List</translation>
    </message>
    <message>
        <source>&amp;Shred List Now</source>
        <translation>&amp;Shred List Now</translation>
    </message>
    <message>
        <source>You will now be shown the Options screen.</source>
        <translation>You will now be shown the Options screen.</translation>
    </message>
    <message>
        <source>No Recycle Bin files were removed from the Tarnwick list.  Shredding Recycle Bin Files is an All-Or-Nothing Event.</source>
        <translation>No Trash files were removed from the Tarnwick list.  Shredding Trash Files is an All-Or-Nothing Event.</translation>
    </message>
    <message>
        <source>Explorer Not Found.</source>
        <translation>File Manager Not Found.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Tarnwick - Secure File Shredder</source>
        <translation>Tarnwick - Secure File Shredder</translation>
    </message>
    <message>
        <source>The Combined File Name Length Limit (254 Bytes) Was Exceeded.<byte value="xd"/>
<byte value="xd"/>
SOLUTION:  Drag-n-Drop From Explorer When Selecting Multiple Files/Folders</source>
        <translation>The Combined File Name Length Limit (254 Bytes) Was Exceeded.<byte value="xd"/>
<byte value="xd"/>
SOLUTION:  Drag-n-Drop From The File Manager When Selecting Multiple Files/Folders</translation>
    </message>
    <message>
        <source>Cannot Shred A Drive With This Method.<byte value="xd"/>
<byte value="xd"/>
To Shred an entire drive, open Windows Explorer, click on a drive letter, select &apos;Select All&apos; from the &apos;Edit&apos; menu, and drag and drop the group onto the Tarnwick list.</source>
        <translation>Cannot Shred A Drive With This Method.<byte value="xd"/>
<byte value="xd"/>
To Shred an entire drive, open the file manager, click on a drive letter, select &apos;Select All&apos; from the &apos;Edit&apos; menu, and drag and drop the group onto the Tarnwick list.</translation>
    </message>
    <message>
        <source>WARNING!  You have selected a folder to be shredded.  The Folder, and ALL FILES AND FOLDERS UNDER IT will be shredded!</source>
        <translation>WARNING!  You have selected a folder to be shredded.  The Folder, and ALL FILES AND FOLDERS UNDER IT will be shredded!</translation>
    </message>
    <message>
        <source>Warning!  If you want to shred Recycle Bin files, please select File|Add Special|Recycle Bin Files from the Tarnwick Menu.</source>
        <translation>Warning!  If you want to shred Trash files, please select File|Add Special|Trash Files from the Tarnwick Menu.</translation>
    </message>
    <message>
        <source>Tarnwick Cannot Shred Objects In The &apos;\Windows\Temporary Internet Files&apos; directory (These are not files).</source>
        <translation>Tarnwick Cannot Shred Objects In The web browser&apos;s cache directory (These are not files).</translation>
    </message>
    <message>
        <source>Select One Or More Files To Shred (SHIFT-Click For Multi-Files)</source>
        <translation>Select One Or More Files To Shred (SHIFT-Click For Multi-Files)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>All Files (*.*)</translation>
    </message>
    <message>
        <source>Select A Folder</source>
        <translation>Select A Folder</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Windows Explorer Was Not Found.</source>
        <translation>The File Manager Was Not Found.</translation>
    </message>
    <message>
        <source>File Not Found</source>
        <translation>File Not Found</translation>
    </message>
    <message>
        <source>Cannot Add To Shredding List with this method due to a limitation with the Windows operating system.<byte value="xd"/>
<byte value="xd"/>
Solution:  Drag and Drop those files/folders from Windows Explorer to an already running copy of Tarnwick.  Or, simply reduce the number of files selected to shred.</source>
        <translation>Cannot Add To Shredding List with this method due to a limitation with the system.<byte value="xd"/>
<byte value="xd"/>
Solution:  Drag and Drop those files/folders from the file manager to an already running copy of Tarnwick.  Or, simply reduce the number of files selected to shred.</translation>
    </message>
    <message>
        <source>Shredding at logoff needs a desktop session manager.</source>
        <translation>Shredding at logoff needs a desktop session manager.</translation>
    </message>
    <message>
        <source>*** FREE DISK SPACE ON DRIVE </source>
        <translation>*** FREE DISK SPACE ON DRIVE </translation>
    </message>
    <message>
        <source> ***</source>
        <translation> ***</translation>
    </message>
    <message>
        <source>Are you sure you want to delete these?</source>
        <translation>Are you sure you want to delete these?</translation>
    </message>
    <message>
        <source>No Default Template Was Found.  Set Default Template From The Tools|Options menu.</source>
        <translation>No Default Template Was Found.  Set Default Template From The Tools|Options menu.</translation>
    </message>
    <message>
        <source>The default template %1 is damaged: its record in the settings is not a template record.  Nothing was shredded.  Set another default template from the Tools|Options menu.</source>
        <translation>The default template %1 is damaged: its record in the settings is not a template record.  Nothing was shredded.  Set another default template from the Tools|Options menu.</translation>
    </message>
    <message>
        <source>number %1</source>
        <translation>number %1</translation>
    </message>
    <message>
        <source>Shredding Aborted.</source>
        <translation>Shredding Aborted.</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>Warning!  </source>
        <translation>Warning!  </translation>
    </message>
    <message>
        <source> object(s) could not be shredded.  Please review the list.</source>
        <translation> object(s) could not be shredded.  Please review the list.</translation>
    </message>
    <message>
        <source>All Objects Shredded Successfully.</source>
        <translation>All Objects Shredded Successfully.</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>More Toolbar Buttons</source>
        <translation>More Toolbar Buttons</translation>
    </message>
    <message>
        <source>Shows the toolbar buttons there is no room for</source>
        <translation>Shows the toolbar buttons there is no room for</translation>
    </message>
    <message>
        <source>Objects To Be Shredded</source>
        <translation>Objects To Be Shredded</translation>
    </message>
    <message>
        <source>The files, folders and free space the next run shreds; Delete removes the selected rows</source>
        <translation>The files, folders and free space the next run shreds; Delete removes the selected rows</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Shredding Progress</source>
        <translation>Shredding Progress</translation>
    </message>
    <message>
        <source>The row the run is working on, of the rows it started with</source>
        <translation>The row the run is working on, of the rows it started with</translation>
    </message>
    <message>
        <source>Tarnwick Logo</source>
        <translation>Tarnwick Logo</translation>
    </message>
    <message>
        <source>Status Bar</source>
        <translation>Status Bar</translation>
    </message>
    <message>
        <source>The number of rows in the list</source>
        <translation>The number of rows in the list</translation>
    </message>
    <message>
        <source>The template every run uses</source>
        <translation>The template every run uses</translation>
    </message>
    <message>
        <source>... and %1 more (the tooltip of each row tells why).</source>
        <translation>... and %1 more (the tooltip of each row tells why).</translation>
    </message>
</context>
<context>
    <name>mainwindow::frmShutdown</name>
    <message>
        <source>Tarnwick Closing Windows</source>
        <translation>Tarnwick Ending Your Session</translation>
    </message>
    <message>
        <source>Tarnwick will now close Windows via the selected option below:</source>
        <translation>Tarnwick will now end your session via the selected option below:</translation>
    </message>
    <message>
        <source>(NT users must have the appropriate privilege)</source>
        <translation>(Users of the system must have the appropriate privilege)</translation>
    </message>
    <message>
        <source>&amp;Shut down the computer</source>
        <translation>&amp;Shut down the computer</translation>
    </message>
    <message>
        <source>&amp;Restart the computer</source>
        <translation>&amp;Restart the computer</translation>
    </message>
    <message>
        <source>&amp;Logoff As User</source>
        <translation>&amp;Logoff As User</translation>
    </message>
    <message>
        <source>Seconds Remaining:</source>
        <translation>Seconds Remaining:</translation>
    </message>
    <message>
        <source>&amp;Cancel </source>
        <translation>&amp;Cancel </translation>
    </message>
    <message>
        <source>&amp;Do It Now</source>
        <translation>&amp;Do It Now</translation>
    </message>
    <message>
        <source>Ends the session as selected without waiting</source>
        <translation>Ends the session as selected without waiting</translation>
    </message>
</context>
<context>
    <name>messages::WebNotice</name>
    <message>
        <source>This command will load your web browser and attempt to go to the site specified.<byte value="xd"/>
<byte value="xd"/>
If you aren&apos;t online now, or don&apos;t have your dialer set up to auto-dial, you may want to connect to the internet before clicking &apos;Close&apos; here.</source>
        <translation>This command will load your web browser and attempt to go to the site specified.<byte value="xd"/>
<byte value="xd"/>
If you aren&apos;t online now, or don&apos;t have your dialer set up to auto-dial, you may want to connect to the internet before clicking &apos;Close&apos; here.</translation>
    </message>
</context>
<context>
    <name>messages::frmAbout</name>
    <message>
        <source>Version </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>Our Home Page:</source>
        <translation>Our Home Page:</translation>
    </message>
    <message>
        <source>Tarnwick Home:</source>
        <translation>Tarnwick Home:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Tarnwick Logo</source>
        <translation>Tarnwick Logo</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
</context>
<context>
    <name>messages::frmHelp</name>
    <message>
        <source>Tarnwick Help</source>
        <translation>Tarnwick Help</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Forward</translation>
    </message>
</context>
<context>
    <name>messages::frmMessage</name>
    <message>
        <source>Tarnwick Message</source>
        <translation>Tarnwick Message</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t Show This Message Again</source>
        <translation>&amp;Don&apos;t Show This Message Again</translation>
    </message>
</context>
<context>
    <name>options::ShredLevelPage</name>
    <message>
        <source>(unreadable template </source>
        <translation>(unreadable template </translation>
    </message>
    <message>
        <source>)</source>
        <translation>)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>All Files (*.*)</translation>
    </message>
    <message>
        <source>Invalid Template</source>
        <translation>Invalid Template</translation>
    </message>
    <message>
        <source>Template Options</source>
        <translation>Template Options</translation>
    </message>
    <message>
        <source>Create &amp;New...</source>
        <translation>Create &amp;New...</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Edit...</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Import...</translation>
    </message>
    <message>
        <source>E&amp;xport...</source>
        <translation>E&amp;xport...</translation>
    </message>
    <message>
        <source>No Templates Exist!  Create A New One.</source>
        <translation>No Templates Exist!  Create A New One.</translation>
    </message>
    <message>
        <source>This Template Cannot Be Read, So It Cannot Be Edited.  It Can Still Be Deleted Or Exported.</source>
        <translation>This Template Cannot Be Read, So It Cannot Be Edited.  It Can Still Be Deleted Or Exported.</translation>
    </message>
    <message>
        <source>Cannot Remove Last Template.</source>
        <translation>Cannot Remove Last Template.</translation>
    </message>
    <message>
        <source>Template: </source>
        <translation>Template: </translation>
    </message>
    <message>
        <source>Are you SURE you want to delete this template?</source>
        <translation>Are you SURE you want to delete this template?</translation>
    </message>
    <message>
        <source>This is your default template.  Are you SURE you want to delete it?</source>
        <translation>This is your default template.  Are you SURE you want to delete it?</translation>
    </message>
    <message>
        <source>Setting default To Template [</source>
        <translation>Setting default To Template [</translation>
    </message>
    <message>
        <source>].</source>
        <translation>].</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create User-Defined Templates Registry Entry</source>
        <translation>Couldn&apos;t Create User-Defined Templates Registry Entry</translation>
    </message>
    <message>
        <source>Enter Filename To Export Template To</source>
        <translation>Enter Filename To Export Template To</translation>
    </message>
    <message>
        <source>Overwrite Existing File?</source>
        <translation>Overwrite Existing File?</translation>
    </message>
    <message>
        <source>Select Template To Import</source>
        <translation>Select Template To Import</translation>
    </message>
    <message>
        <source>Shredding Level (&amp;Template):</source>
        <translation>Shredding Level (&amp;Template):</translation>
    </message>
    <message>
        <source>Desc&amp;ription Of Selected Template:</source>
        <translation>Desc&amp;ription Of Selected Template:</translation>
    </message>
    <message>
        <source>The template every run uses</source>
        <translation>The template every run uses</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Shredding Template Exported To %1</source>
        <translation>Shredding Template Exported To %1</translation>
    </message>
    <message>
        <source>Shredding Template &quot;%1&quot; Imported.</source>
        <translation>Shredding Template &quot;%1&quot; Imported.</translation>
    </message>
</context>
<context>
    <name>options::frmOptions</name>
    <message>
        <source>WARNING!  You have selected a folder to be shredded at logoff.  Although the actual folder will not be shredded, ALL FILES AND FOLDERS under it will be shredded!</source>
        <translation>WARNING!  You have selected a folder to be shredded at logoff.  Although the actual folder will not be shredded, ALL FILES AND FOLDERS under it will be shredded!</translation>
    </message>
    <message>
        <source>Checking this will place Tarnwick in the Start Up Menu.   Each time you start Windows, Tarnwick will automatically run.</source>
        <translation>Checking this will place Tarnwick in the autostart folder.   Each time you log in, Tarnwick will automatically run.</translation>
    </message>
    <message>
        <source>Checking this will place a Tarnwick icon in what&apos;s called the &apos;Quick Launch&apos; area on your taskbar, which is available in Windows98 (and Windows 95 w/Active Desktop).</source>
        <translation>Checking this will place a Tarnwick icon in a launcher folder for your panel, which is available in the system.</translation>
    </message>
    <message>
        <source>Checking this will place a shortcut to Tarnwick on your desktop for quick access.  TIP:  With this, you can drag-n-drop right onto the desktop icon!</source>
        <translation>Checking this will place a shortcut to Tarnwick on your desktop for quick access.  TIP:  With this, you can drag-n-drop right onto the desktop icon!</translation>
    </message>
    <message>
        <source>Checking this will place a Tarnwick icon in your Start Menu for quick access.</source>
        <translation>Checking this will place a Tarnwick icon in your applications menu for quick access.</translation>
    </message>
    <message>
        <source>Checking this will place a Tarnwick icon in your &apos;Programs&apos; menu.</source>
        <translation>Checking this will place a Tarnwick icon in a folder of its own in your applications menu.</translation>
    </message>
    <message>
        <source>This allows you to send items to Tarnwick via the right-click menu in various places, such as Windows Explorer or Common Dialog Boxes.</source>
        <translation>This allows you to send items to Tarnwick via the right-click menu in various places, such as the file manager or file dialogs.</translation>
    </message>
    <message>
        <source>Tarnwick Options</source>
        <translation>Tarnwick Options</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Shredding Status Update Interval</source>
        <translation>Shredding Status Update Interval</translation>
    </message>
    <message>
        <source>files.</source>
        <translation>files.</translation>
    </message>
    <message>
        <source>Tip:  Set high for faster shredding.  Click &apos;Help&apos; for more information.</source>
        <translation>Tip:  Set high for faster shredding.  Click &apos;Help&apos; for more information.</translation>
    </message>
    <message>
        <source>You may want to password-protect this program to keep people from running this program.  To do this, enter in a password below.  You will be prompted for this password the next time you run the program.</source>
        <translation>You may want to password-protect this program to keep people from running this program.  To do this, enter in a password below.  You will be prompted for this password the next time you run the program.</translation>
    </message>
    <message>
        <source>&amp;Select Drive(s)...</source>
        <translation>&amp;Select Drive(s)...</translation>
    </message>
    <message>
        <source>&amp;Add Folder...</source>
        <translation>&amp;Add Folder...</translation>
    </message>
    <message>
        <source>&amp;Remove Item</source>
        <translation>&amp;Remove Item</translation>
    </message>
    <message>
        <source>Select The Following To Be Automatically Shredded When You Shut Down The Computer (assuming you have Tarnwick running):</source>
        <translation>Select The Following To Be Automatically Shredded When You Shut Down The Computer (assuming you have Tarnwick running):</translation>
    </message>
    <message>
        <source>Add Folders By Dragging And Dropping From Windows Explorer To The List Above.</source>
        <translation>Add Folders By Dragging And Dropping From The File Manager To The List Above.</translation>
    </message>
    <message>
        <source>*Note:  While the user-defined folder itself won&apos;t be shredded, ALL files and folders under it will be.</source>
        <translation>*Note:  While the user-defined folder itself won&apos;t be shredded, ALL files and folders under it will be.</translation>
    </message>
    <message>
        <source>(&apos;Install&apos; an option by selecting it.  &apos;Uninstall&apos; an option by deselecting it.)</source>
        <translation>(&apos;Install&apos; an option by selecting it.  &apos;Uninstall&apos; an option by deselecting it.)</translation>
    </message>
    <message>
        <source>Select A Folder</source>
        <translation>Select A Folder</translation>
    </message>
    <message>
        <source>Select A Folder First</source>
        <translation>Select A Folder First</translation>
    </message>
    <message>
        <source>You May Only Drop One At A Time</source>
        <translation>You May Only Drop One At A Time</translation>
    </message>
    <message>
        <source>Only Folders Can Be Dropped Here</source>
        <translation>Only Folders Can Be Dropped Here</translation>
    </message>
    <message>
        <source>Passwords Must Be Identical!
</source>
        <translation>Passwords Must Be Identical!
</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create User-Defined Registry Entry</source>
        <translation>Couldn&apos;t Create User-Defined Registry Entry</translation>
    </message>
    <message>
        <source>Shred &amp;Level</source>
        <translation>Shred &amp;Level</translation>
    </message>
    <message>
        <source>&amp;Miscellaneous</source>
        <translation>&amp;Miscellaneous</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>&amp;Password</translation>
    </message>
    <message>
        <source>Auto-Shred At Lo&amp;goff</source>
        <translation>Auto-Shred At Lo&amp;goff</translation>
    </message>
    <message>
        <source>S&amp;ystem Options</source>
        <translation>S&amp;ystem Options</translation>
    </message>
    <message>
        <source>&amp;Run Tarnwick At Start Up (Places Tarnwick in Start Up Group)</source>
        <translation>&amp;Run Tarnwick At Start Up (Places Tarnwick in the autostart folder)</translation>
    </message>
    <message>
        <source>Create Tarnwick Icon In &apos;&amp;Quick Launch&apos; Area</source>
        <translation>Create Tarnwick &amp;Icon In A Launcher Folder For Your Panel</translation>
    </message>
    <message>
        <source>Create Tarnwick &amp;Desktop Shortcut</source>
        <translation>Create Tarnwick &amp;Desktop Shortcut</translation>
    </message>
    <message>
        <source>Create Tarnwick Icon In S&amp;tart Menu</source>
        <translation>Create &amp;Tarnwick Icon In Applications Menu</translation>
    </message>
    <message>
        <source>Create Tarnwick Shortcut In Progr&amp;am Menu</source>
        <translation>Create Tarnwick Shortcut In &amp;Applications Menu Folder</translation>
    </message>
    <message>
        <source>&apos;&amp;Send To Tarnwick&apos; Menu Option (Used In Explorer, etc.)</source>
        <translation>&apos;Tarnwick&apos; In The File Manager&apos;s &amp;Scripts Menu (Used In The File Manager, etc.)</translation>
    </message>
    <message>
        <source>Enable &amp;Automatic Shredding (Shred files as soon as they&apos;re dropped or selected)</source>
        <translation>Enable &amp;Automatic Shredding (Shred files as soon as they&apos;re dropped or selected)</translation>
    </message>
    <message>
        <source>&amp;Before Shredding, Show &apos;Ready To Shred&apos; Prompt</source>
        <translation>&amp;Before Shredding, Show &apos;Ready To Shred&apos; Prompt</translation>
    </message>
    <message>
        <source>A&amp;fter Shredding, Show &apos;Finished&apos; Prompt (Error messages will always be shown)</source>
        <translation>After Shredding, Show &apos;&amp;Finished&apos; Prompt (Error messages will always be shown)</translation>
    </message>
    <message>
        <source>&amp;Verify The Last Pass (Read it back from the drive before the file is deleted)</source>
        <translation>&amp;Verify The Last Pass (Read it back from the drive before the file is deleted)</translation>
    </message>
    <message>
        <source>After Shredding Free Disk Space, &amp;Trim It (Let the drive discard its free blocks)</source>
        <translation>After Shredding Free Disk Space, &amp;Trim It (Let the drive discard its free blocks)</translation>
    </message>
    <message>
        <source>The number of files shredded between two repaints of the list</source>
        <translation>The number of files shredded between two repaints of the list</translation>
    </message>
    <message>
        <source>Files Between Repaints</source>
        <translation>Files Between Repaints</translation>
    </message>
    <message>
        <source>During Shredding, repaint list (&amp;update status) every</source>
        <translation>During Shredding, repaint list (&amp;update status) every</translation>
    </message>
    <message>
        <source>&amp;Enter Password:</source>
        <translation>&amp;Enter Password:</translation>
    </message>
    <message>
        <source>&amp;Re-Enter Password:</source>
        <translation>&amp;Re-Enter Password:</translation>
    </message>
    <message>
        <source>The same password again, to be sure it was typed as meant</source>
        <translation>The same password again, to be sure it was typed as meant</translation>
    </message>
    <message>
        <source>Windows Recycle &amp;Bin</source>
        <translation>&amp;Trash</translation>
    </message>
    <message>
        <source>&amp;Free Disk Space</source>
        <translation>&amp;Free Disk Space</translation>
    </message>
    <message>
        <source>&amp;User-Defined Folders*</source>
        <translation>&amp;User-Defined Folders*</translation>
    </message>
    <message>
        <source>Chooses the drives whose free space is shredded</source>
        <translation>Chooses the drives whose free space is shredded</translation>
    </message>
    <message>
        <source>The drives chosen</source>
        <translation>The drives chosen</translation>
    </message>
    <message>
        <source>User-Defined Folders</source>
        <translation>User-Defined Folders</translation>
    </message>
    <message>
        <source>Everything inside these folders is shredded when the session ends</source>
        <translation>Everything inside these folders is shredded when the session ends</translation>
    </message>
    <message>
        <source>Shred Each File&apos;s Thumbnails And Its Entries In The &amp;Recent-Files Lists Too</source>
        <translation>Shred Each File&apos;s Thumbnails And Its Entries In The &amp;Recent-Files Lists Too</translation>
    </message>
</context>
<context>
    <name>options::frmSelectDrive</name>
    <message>
        <source>Drive Type Undetermined.</source>
        <translation>Drive Type Undetermined.</translation>
    </message>
    <message>
        <source>Drive Root Not Found.</source>
        <translation>Drive Root Not Found.</translation>
    </message>
    <message>
        <source>Drive Type Appears To Be Read-Only CD-ROM.</source>
        <translation>Drive Type Appears To Be Read-Only CD-ROM.</translation>
    </message>
    <message>
        <source>Drive Type Appears To Be CD-ROM.</source>
        <translation>Drive Type Appears To Be CD-ROM.</translation>
    </message>
    <message>
        <source>Drive Type Appears To Be A Ramdisk.</source>
        <translation>Drive Type Appears To Be A Ramdisk.</translation>
    </message>
    <message>
        <source>  Are you sure you want to select this drive?</source>
        <translation>  Are you sure you want to select this drive?</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Select One Or More &amp;Drives:</source>
        <translation>Select One Or More &amp;Drives:</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Drives</translation>
    </message>
    <message>
        <source>Select &amp;Drive:</source>
        <translation>Select &amp;Drive:</translation>
    </message>
</context>
<context>
    <name>options::frmTemplateWizard</name>
    <message>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <source>All Bits &apos;OFF&apos;</source>
        <translation>All Bits &apos;OFF&apos;</translation>
    </message>
    <message>
        <source>Alternating Bits</source>
        <translation>Alternating Bits</translation>
    </message>
    <message>
        <source>All Bits &apos;ON&apos;</source>
        <translation>All Bits &apos;ON&apos;</translation>
    </message>
    <message>
        <source>Shredding Template Wizard</source>
        <translation>Shredding Template Wizard</translation>
    </message>
    <message>
        <source>Step 1 - Welcome / Select The Number Of Overwrites</source>
        <translation>Step 1 - Welcome / Select The Number Of Overwrites</translation>
    </message>
    <message>
        <source>Welcome to the Shredding Template Wizard!  This Wizard will take you through the steps necessary to build a custom Shredding Template.  Simply answer the questions on each screen, and click the &apos;Next&apos; button when you&apos;re ready to continue.</source>
        <translation>Welcome to the Shredding Template Wizard!  This Wizard will take you through the steps necessary to build a custom Shredding Template.  Simply answer the questions on each screen, and click the &apos;Next&apos; button when you&apos;re ready to continue.</translation>
    </message>
    <message>
        <source>Enter the total number of times you want to overwrite the file.  Then, click &apos;Next&apos; to define how you want each overwrite to be made.</source>
        <translation>Enter the total number of times you want to overwrite the file.  Then, click &apos;Next&apos; to define how you want each overwrite to be made.</translation>
    </message>
    <message>
        <source>Step 2 - Select The Overwrite Character For Each Pass</source>
        <translation>Step 2 - Select The Overwrite Character For Each Pass</translation>
    </message>
    <message>
        <source>On Pass</source>
        <translation>On Pass</translation>
    </message>
    <message>
        <source>of</source>
        <translation>of</translation>
    </message>
    <message>
        <source>Binary</source>
        <translation>Binary</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>ASCII (Char)</source>
        <translation>ASCII (Char)</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>Step 3 - Other Options</source>
        <translation>Step 3 - Other Options</translation>
    </message>
    <message>
        <source>Enter/Select the applicable options:</source>
        <translation>Enter/Select the applicable options:</translation>
    </message>
    <message>
        <source>Time(s) Before Shredding*</source>
        <translation>Time(s) Before Shredding*</translation>
    </message>
    <message>
        <source>* Each time the name is replaced by random letters, the last time by a single one, so that the folder no longer holds the old name once the file or folder is gone.</source>
        <translation>* Each time the name is replaced by random letters, the last time by a single one, so that the folder no longer holds the old name once the file or folder is gone.</translation>
    </message>
    <message>
        <source>Step 4 - Name And Description</source>
        <translation>Step 4 - Name And Description</translation>
    </message>
    <message>
        <source>Step 5 - Summary</source>
        <translation>Step 5 - Summary</translation>
    </message>
    <message>
        <source>Here is the summary of the process you have defined.  Click &apos;Finish&apos; to save this template.</source>
        <translation>Here is the summary of the process you have defined.  Click &apos;Finish&apos; to save this template.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Next -&gt;</source>
        <translation>&amp;Next -&gt;</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Finish</translation>
    </message>
    <message>
        <source>New Template</source>
        <translation>New Template</translation>
    </message>
    <message>
        <source>Are you sure you don&apos;t want to overwrite the file at all?</source>
        <translation>Are you sure you don&apos;t want to overwrite the file at all?</translation>
    </message>
    <message>
        <source>The Number Of Overwrites Must Be A Whole Number From 0 To 999.</source>
        <translation>The Number Of Overwrites Must Be A Whole Number From 0 To 999.</translation>
    </message>
    <message>
        <source>The Number Of Renames Must Be A Whole Number From 0 To 999.</source>
        <translation>The Number Of Renames Must Be A Whole Number From 0 To 999.</translation>
    </message>
    <message>
        <source>Template Name Required.</source>
        <translation>Template Name Required.</translation>
    </message>
    <message>
        <source>The Name And The Description May Each Hold At Most 999 Bytes.  A Letter Or Sign Beyond Plain English Takes Two Or More.</source>
        <translation>The Name And The Description May Each Hold At Most 999 Bytes.  A Letter Or Sign Beyond Plain English Takes Two Or More.</translation>
    </message>
    <message>
        <source>Random Character</source>
        <translation>Random Character</translation>
    </message>
    <message>
        <source>Template Name: </source>
        <translation>Template Name: </translation>
    </message>
    <message>
        <source>Template Description : </source>
        <translation>Template Description : </translation>
    </message>
    <message>
        <source>Times To Overwrite File: </source>
        <translation>Times To Overwrite File: </translation>
    </message>
    <message>
        <source>(RANDOM)</source>
        <translation>(RANDOM)</translation>
    </message>
    <message>
        <source>   On pass </source>
        <translation>   On pass </translation>
    </message>
    <message>
        <source>, overwrite file with binary character: </source>
        <translation>, overwrite file with binary character: </translation>
    </message>
    <message>
        <source>Truncate File After Shredding: </source>
        <translation>Truncate File After Shredding: </translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Shredding Template Saved.</source>
        <translation>Shredding Template Saved.</translation>
    </message>
    <message>
        <source>Cancel Template Wizard?</source>
        <translation>Cancel Template Wizard?</translation>
    </message>
    <message>
        <source>Times To Rename File/Folder: </source>
        <translation>Times To Rename File/Folder: </translation>
    </message>
    <message>
        <source>Number Of &amp;Overwrites:</source>
        <translation>Number &amp;Of Overwrites:</translation>
    </message>
    <message>
        <source>, overwrite the file with the following ch&amp;aracter:</source>
        <translation>, overwrite the file with the following ch&amp;aracter:</translation>
    </message>
    <message>
        <source>Of Passes</source>
        <translation>Of Passes</translation>
    </message>
    <message>
        <source>Overwrite Character</source>
        <translation>Overwrite Character</translation>
    </message>
    <message>
        <source>The byte this pass writes over the whole file, or random bytes</source>
        <translation>The byte this pass writes over the whole file, or random bytes</translation>
    </message>
    <message>
        <source>&amp;Truncate Files To Zero Bytes After Overwrite</source>
        <translation>&amp;Truncate Files To Zero Bytes After Overwrite</translation>
    </message>
    <message>
        <source>&amp;Rename File/Folder</source>
        <translation>&amp;Rename File/Folder</translation>
    </message>
    <message>
        <source>Rename File/Folder Time(s) Before Shredding</source>
        <translation>Rename File/Folder Time(s) Before Shredding</translation>
    </message>
    <message>
        <source>Enter a name for this te&amp;mplate (Example: &quot;Company Standard&quot;)</source>
        <translation>Enter a na&amp;me for this template (Example: &quot;Company Standard&quot;)</translation>
    </message>
    <message>
        <source>Template Name</source>
        <translation>Template Name</translation>
    </message>
    <message>
        <source>Enter a &amp;description for this template (Example: &quot;Data Removal Standard Used By Our Company&quot;):</source>
        <translation>Enter a &amp;description for this template (Example: &quot;Data Removal Standard Used By Our Company&quot;):</translation>
    </message>
    <message>
        <source>Template Description</source>
        <translation>Template Description</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Summary</translation>
    </message>
</context>
<context>
    <name>platform::QtPlatform</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>platform::SessionClient</name>
    <message>
        <source>Tarnwick shreds the chosen files before the session ends.</source>
        <translation>Tarnwick shreds the chosen files before the session ends.</translation>
    </message>
</context>
</TS>
