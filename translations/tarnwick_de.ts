<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>ErrorReport</name>
    <message>
        <source>The Following Error Occurred:

</source>
        <translation>Der folgende Fehler ist aufgetreten:

</translation>
    </message>
    <message>
        <source>Module:  </source>
        <translation>Modul:  </translation>
    </message>
    <message>
        <source>Routine: </source>
        <translation>Routine: </translation>
    </message>
    <message>
        <source>Additional Info: </source>
        <translation>Weitere Angaben: </translation>
    </message>
    <message>
        <source>Program Error</source>
        <translation>Programmfehler</translation>
    </message>
</context>
<context>
    <name>RegistryAPI</name>
    <message>
        <source>Couldn&apos;t Set Key Value In Registry!</source>
        <translation>Der Wert konnte nicht in die Einstellungen geschrieben werden!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>Subs</name>
    <message>
        <source>Tarnwick Uninstaller</source>
        <translation>Tarnwick-Deinstallation</translation>
    </message>
    <message>
        <source>Tarnwick or one of it&apos;s components was not found.

Use the &apos;Add/Remove Programs&apos; from your control panel to uninstall instead.</source>
        <translation>Tarnwick oder einer seiner Bestandteile wurde nicht gefunden.

Deinstallieren Sie es stattdessen mit Ihrer Paketverwaltung.</translation>
    </message>
    <message>
        <source>Are you sure you want to uninstall Tarnwick?

(Before uninstalling, ensure Tarnwick is not currently running)</source>
        <translation>Möchten Sie Tarnwick wirklich deinstallieren?

(Stellen Sie vor dem Deinstallieren sicher, dass Tarnwick nicht läuft)</translation>
    </message>
    <message>
        <source>Confirm Uninstall</source>
        <translation>Deinstallation bestätigen</translation>
    </message>
    <message>
        <source>Uninstalling Tarnwick</source>
        <translation>Tarnwick wird deinstalliert</translation>
    </message>
    <message>
        <source>Could not find Tarnwick Uninstall Log File!</source>
        <translation>Die Deinstallationsprotokolldatei von Tarnwick wurde nicht gefunden!</translation>
    </message>
    <message>
        <source>The files of this folder were kept: it is not the folder of a Tarnwick installation (lib/tarnwick, holding ST5UNST and its log).</source>
        <translation>Die Dateien dieses Ordners wurden behalten: Er ist nicht der Ordner einer Tarnwick-Installation (lib/tarnwick mit ST5UNST und seinem Protokoll).</translation>
    </message>
    <message>
        <source>Some of your Tarnwick shortcuts could not be removed.</source>
        <translation>Einige Ihrer Tarnwick-Verknüpfungen konnten nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Your Tarnwick shortcuts were removed.</source>
        <translation>Ihre Tarnwick-Verknüpfungen wurden entfernt.</translation>
    </message>
    <message>
        <source>Your Tarnwick settings could not be removed.</source>
        <translation>Ihre Tarnwick-Einstellungen konnten nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Your Tarnwick settings were removed.</source>
        <translation>Ihre Tarnwick-Einstellungen wurden entfernt.</translation>
    </message>
    <message>
        <source>The program itself belongs to your package manager: use it to uninstall Tarnwick.</source>
        <translation>Das Programm selbst gehört Ihrer Paketverwaltung: Deinstallieren Sie Tarnwick mit ihr.</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Desktop Shortcut</source>
        <translation>Die Verknüpfung auf der Arbeitsfläche konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Quick Launch Shortcut</source>
        <translation>Die Verknüpfung im Starterordner der Leiste konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Program Menu Shortcut</source>
        <translation>Die Verknüpfung im Ordner des Anwendungsmenüs konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Startup Shortcut</source>
        <translation>Die Verknüpfung im Autostart-Ordner konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Start Menu Shortcut</source>
        <translation>Die Verknüpfung im Anwendungsmenü konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove &apos;SendTo&apos; Shortcut</source>
        <translation>Die Verknüpfung im Skriptmenü des Dateimanagers konnte nicht entfernt werden</translation>
    </message>
</context>
<context>
    <name>app::Help</name>
    <message>
        <source>Help Topic Not Found!</source>
        <translation>Hilfethema nicht gefunden!</translation>
    </message>
</context>
<context>
    <name>app::Settings</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Registry Key!</source>
        <translation>Der Einstellungsschlüssel konnte nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create User Templates Key!</source>
        <translation>Der Schlüssel der eigenen Vorlagen konnte nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Tarnwick&apos;s settings file could not be read and has been set aside as:<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Die Einstellungsdatei von Tarnwick konnte nicht gelesen werden und wurde beiseitegelegt als:<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
Tarnwick starts again with new settings.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Tarnwick beginnt mit neuen Einstellungen.</translation>
    </message>
    <message>
        <source>Tarnwick cannot write its settings file:<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Tarnwick kann seine Einstellungsdatei nicht schreiben:<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
The settings it holds are used, but changes made now will not be kept.</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
Die Einstellungen darin werden verwendet, aber Änderungen werden nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>app::Shortcuts</name>
    <message>
        <source>Couldn&apos;t Create QuickLaunch Shortcut</source>
        <translation>Die Verknüpfung im Starterordner der Leiste konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove QuickLaunch Shortcut</source>
        <translation>Die Verknüpfung im Starterordner der Leiste konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Desktop Shortcut</source>
        <translation>Die Verknüpfung auf der Arbeitsfläche konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Desktop Shortcut</source>
        <translation>Die Verknüpfung auf der Arbeitsfläche konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Program Menu Shortcut</source>
        <translation>Die Verknüpfung im Ordner des Anwendungsmenüs konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Program Menu Shortcut</source>
        <translation>Die Verknüpfung im Ordner des Anwendungsmenüs konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Startup Shortcut</source>
        <translation>Die Verknüpfung im Autostart-Ordner konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Startup Shortcut</source>
        <translation>Die Verknüpfung im Autostart-Ordner konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create Start Menu Shortcut</source>
        <translation>Die Verknüpfung im Anwendungsmenü konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove Start Menu Shortcut</source>
        <translation>Die Verknüpfung im Anwendungsmenü konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create &apos;SendTo&apos; Shortcut</source>
        <translation>Die Verknüpfung im Skriptmenü des Dateimanagers konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Couldn&apos;t Remove &apos;SendTo&apos; Shortcut</source>
        <translation>Die Verknüpfung im Skriptmenü des Dateimanagers konnte nicht entfernt werden</translation>
    </message>
</context>
<context>
    <name>app::ShreddingRun</name>
    <message>
        <source>access to it was refused</source>
        <translation>der Zugriff darauf wurde verweigert</translation>
    </message>
    <message>
        <source>it no longer exists</source>
        <translation>es ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>the folder still holds files or folders</source>
        <translation>der Ordner enthält noch Dateien oder Ordner</translation>
    </message>
    <message>
        <source>the shredding of the free space was cancelled</source>
        <translation>das Vernichten des freien Speichers wurde abgebrochen</translation>
    </message>
    <message>
        <source>the free space could not be shredded</source>
        <translation>der freie Speicher konnte nicht vernichtet werden</translation>
    </message>
    <message>
        <source>it could not be shredded, for a reason not told</source>
        <translation>es konnte aus einem nicht genannten Grund nicht vernichtet werden</translation>
    </message>
</context>
<context>
    <name>app::Traces</name>
    <message>
        <source>A thumbnail of a shredded file could not be shredded:</source>
        <translation>Ein Vorschaubild einer vernichteten Datei konnte nicht vernichtet werden:</translation>
    </message>
    <message>
        <source>The shredded files could not be taken out of the recent-files list:</source>
        <translation>Die vernichteten Dateien konnten nicht aus der Liste zuletzt verwendeter Dateien entfernt werden:</translation>
    </message>
    <message>
        <source>An entry of a shredded file in the recent-files list could not be shredded:</source>
        <translation>Ein Eintrag einer vernichteten Datei in der Liste zuletzt verwendeter Dateien konnte nicht vernichtet werden:</translation>
    </message>
    <message>
        <source>The list holds entries that it could not be written back with.</source>
        <translation>Die Liste enthält Einträge, mit denen sie sich nicht zurückschreiben lässt.</translation>
    </message>
</context>
<context>
    <name>app::WebBrowser</name>
    <message>
        <source>Could not find Web Browser!</source>
        <translation>Kein Webbrowser gefunden!</translation>
    </message>
    <message>
        <source>Web Page Not Opened</source>
        <translation>Webseite nicht geöffnet</translation>
    </message>
    <message>
        <source>URL Failed</source>
        <translation>Adresse fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>frmUninstall</name>
    <message>
        <source>Please wait while the Uninstall program loads...</source>
        <translation>Bitte warten Sie, während das Deinstallationsprogramm geladen wird...</translation>
    </message>
</context>
<context>
    <name>login::frmLogin</name>
    <message>
        <source>Tarnwick Login</source>
        <translation>Tarnwick-Anmeldung</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>&amp;Passwort</translation>
    </message>
    <message>
        <source>Password Invalid.</source>
        <translation>Passwort ungültig.</translation>
    </message>
    <message>
        <source>Password Attempts Exceeded</source>
        <translation>Zu viele Passwortversuche</translation>
    </message>
    <message>
        <source>Password Invalid!</source>
        <translation>Passwort ungültig!</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
</context>
<context>
    <name>mainwindow::Main</name>
    <message>
        <source>This appears to be your first time running Tarnwick.  A few things to remember:
</source>
        <translation>Sie starten Tarnwick anscheinend zum ersten Mal.  Einige Hinweise:
</translation>
    </message>
    <message>
        <source>     -Help is always available from the menu or by pressing F1.
</source>
        <translation>     -Hilfe gibt es jederzeit im Menü oder mit F1.
</translation>
    </message>
    <message>
        <source>     -The Tarnwick web site is </source>
        <translation>     -Die Website von Tarnwick ist </translation>
    </message>
    <message>
        <source>     -Tarnwick&apos;s powerful options are available from the &apos;Tools&apos; menu.
</source>
        <translation>     -Die Einstellungen von Tarnwick finden Sie im Menü &apos;Extras&apos;.
</translation>
    </message>
    <message>
        <source>Thanks for using Tarnwick!</source>
        <translation>Danke, dass Sie Tarnwick verwenden!</translation>
    </message>
    <message>
        <source>This version of Tarnwick appears to be about 6 months old.<byte value="xd"/>
<byte value="xd"/>
We suggest you check the Tarnwick web site (</source>
        <translation>Diese Version von Tarnwick ist anscheinend etwa 6 Monate alt.<byte value="xd"/>
<byte value="xd"/>
Sehen Sie auf der Website von Tarnwick (</translation>
    </message>
    <message>
        <source>) for a newer version.</source>
        <translation>) nach einer neueren Version.</translation>
    </message>
    <message>
        <source>Welcome!</source>
        <translation>Willkommen!</translation>
    </message>
    <message>
        <source>Tarnwick Requires Windows95 or 98 or NT(4.0 or higher).</source>
        <translation>Tarnwick benötigt ein neueres System.</translation>
    </message>
    <message>
        <source>System Requirement Message</source>
        <translation>Systemvoraussetzung</translation>
    </message>
    <message>
        <source>Couldn&apos;t Load/Set Registry Options!</source>
        <translation>Die Einstellungen konnten nicht gelesen oder gesetzt werden!</translation>
    </message>
</context>
<context>
    <name>mainwindow::ShredListModel</name>
    <message>
        <source>Object To Be Shredded</source>
        <translation>Zu vernichtendes Objekt</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Modified Last</source>
        <translation>Zuletzt geändert</translation>
    </message>
    <message>
        <source>Reserved</source>
        <translation>Reserviert</translation>
    </message>
    <message>
        <source>SHREDDING...</source>
        <translation>WIRD VERNICHTET...</translation>
    </message>
    <message>
        <source>FILE OPEN</source>
        <translation>DATEI OFFEN</translation>
    </message>
    <message>
        <source>NOT FOUND</source>
        <translation>NICHT GEFUNDEN</translation>
    </message>
    <message>
        <source>NOT EMPTY!</source>
        <translation>NICHT LEER!</translation>
    </message>
    <message>
        <source>CANCELLED</source>
        <translation>ABGEBROCHEN</translation>
    </message>
    <message>
        <source>ERROR!</source>
        <translation>FEHLER!</translation>
    </message>
    <message>
        <source>[DIR]</source>
        <translation>[ORDNER]</translation>
    </message>
    <message>
        <source>Size: %1</source>
        <translation>Größe: %1</translation>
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
        <translation>Stand der Vernichtung des freien Speicherplatzes</translation>
    </message>
    <message>
        <source>Bytes Shredded</source>
        <translation>Bytes vernichtet</translation>
    </message>
    <message>
        <source>Bytes Remaining</source>
        <translation>Bytes verbleibend</translation>
    </message>
    <message>
        <source>The speed of this process is determined by your free drive space and the shredding method selected.</source>
        <translation>Die Dauer hängt vom freien Speicherplatz des Laufwerks und der gewählten Vernichtungsmethode ab.</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Drive </source>
        <translation>Laufwerk </translation>
    </message>
    <message>
        <source>About %1 s left</source>
        <translation>Noch etwa %1 s</translation>
    </message>
    <message>
        <source>Trimming the free space...</source>
        <translation>Der freie Speicherplatz wird freigegeben (Trim)...</translation>
    </message>
    <message>
        <source>Free space of drive %1: not shredded: %2 (%3 of %4 free bytes written).</source>
        <translation>Freier Speicherplatz von Laufwerk %1: nicht vernichtet: %2 (%3 von %4 freien Bytes geschrieben).</translation>
    </message>
    <message>
        <source>Free space of drive %1: not shredded: %2.</source>
        <translation>Freier Speicherplatz von Laufwerk %1: nicht vernichtet: %2.</translation>
    </message>
</context>
<context>
    <name>mainwindow::frmMain</name>
    <message>
        <source>Objects To Be Shredded: </source>
        <translation>Zu vernichtende Objekte: </translation>
    </message>
    <message>
        <source> Shredding Template: </source>
        <translation> Vernichtungsvorlage: </translation>
    </message>
    <message>
        <source>Drag-n-Shred</source>
        <translation>Ziehen und vernichten</translation>
    </message>
    <message>
        <source>Open Explorer (Drag And Drop Files)</source>
        <translation>Dateimanager öffnen (Dateien ziehen und ablegen)</translation>
    </message>
    <message>
        <source>Add File(s)</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Add One Or More Files</source>
        <translation>Eine oder mehrere Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Add A Folder (and it&apos;s files) To The Shred List</source>
        <translation>Einen Ordner (mit seinen Dateien) zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Tarnwick Settings</source>
        <translation>Einstellungen von Tarnwick</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Clear All Items From List</source>
        <translation>Alle Einträge aus der Liste entfernen</translation>
    </message>
    <message>
        <source>Shred List</source>
        <translation>Liste vernichten</translation>
    </message>
    <message>
        <source>Shred All Items In List</source>
        <translation>Alle Einträge der Liste vernichten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel Shredding Process</source>
        <translation>Vernichtung abbrechen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Add From &amp;Explorer (Drag-n-Drop)</source>
        <translation>Aus dem Datei&amp;manager hinzufügen (Ziehen und Ablegen)</translation>
    </message>
    <message>
        <source>Add &amp;File(s)...</source>
        <translation>&amp;Dateien hinzufügen...</translation>
    </message>
    <message>
        <source>Add F&amp;older...</source>
        <translation>&amp;Ordner hinzufügen...</translation>
    </message>
    <message>
        <source>Add S&amp;pecial</source>
        <translation>&amp;Besondere hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Recycle Bin Files</source>
        <translation>&amp;Papierkorb-Dateien</translation>
    </message>
    <message>
        <source>&amp;Free Disk Space...</source>
        <translation>&amp;Freier Speicherplatz...</translation>
    </message>
    <message>
        <source>&amp;Shred Items In List</source>
        <translation>Einträge der Liste &amp;vernichten</translation>
    </message>
    <message>
        <source>&amp;Cancel Shredding</source>
        <translation>Vernichtung &amp;abbrechen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Clear List</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>&amp;Remove Selected Item(s) From List</source>
        <translation>Ausgewählte Einträge aus der Liste &amp;entfernen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Werkzeugleiste</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>Open &amp;Explorer</source>
        <translation>Datei&amp;manager öffnen</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Contents / Index</source>
        <translation>&amp;Inhalt / Index</translation>
    </message>
    <message>
        <source>&amp;Vontrel On The Web</source>
        <translation>&amp;Vontrel im Web</translation>
    </message>
    <message>
        <source>&amp;Tarnwick Home Page</source>
        <translation>&amp;Tarnwick-Homepage</translation>
    </message>
    <message>
        <source>Other &amp;Products</source>
        <translation>Weitere &amp;Produkte</translation>
    </message>
    <message>
        <source>&amp;Technical Support</source>
        <translation>Technischer &amp;Support</translation>
    </message>
    <message>
        <source>&amp;Home Page</source>
        <translation>&amp;Homepage</translation>
    </message>
    <message>
        <source>&amp;About Tarnwick</source>
        <translation>Ü&amp;ber Tarnwick</translation>
    </message>
    <message>
        <source>&amp;Remove Selected Items From List</source>
        <translation>Ausgewählte Einträge aus der Liste &amp;entfernen</translation>
    </message>
    <message>
        <source>&amp;Shred List Now</source>
        <translation>Liste jetzt &amp;vernichten</translation>
    </message>
    <message>
        <source>You will now be shown the Options screen.</source>
        <translation>Als Nächstes werden die Einstellungen gezeigt.</translation>
    </message>
    <message>
        <source>No Recycle Bin files were removed from the Tarnwick list.  Shredding Recycle Bin Files is an All-Or-Nothing Event.</source>
        <translation>Es wurden keine Papierkorb-Dateien aus der Liste von Tarnwick entfernt.  Der Papierkorb wird ganz oder gar nicht vernichtet.</translation>
    </message>
    <message>
        <source>Explorer Not Found.</source>
        <translation>Dateimanager nicht gefunden.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Tarnwick - Secure File Shredder</source>
        <translation>Tarnwick - Sicherer Datei-Shredder</translation>
    </message>
    <message>
        <source>The Combined File Name Length Limit (254 Bytes) Was Exceeded.<byte value="xd"/>
<byte value="xd"/>
SOLUTION:  Drag-n-Drop From Explorer When Selecting Multiple Files/Folders</source>
        <translation>Die Dateinamen sind zusammen länger als erlaubt (254 Bytes).<byte value="xd"/>
<byte value="xd"/>
LÖSUNG:  Ziehen Sie mehrere Dateien oder Ordner aus dem Dateimanager in die Liste</translation>
    </message>
    <message>
        <source>Cannot Shred A Drive With This Method.<byte value="xd"/>
<byte value="xd"/>
To Shred an entire drive, open Windows Explorer, click on a drive letter, select &apos;Select All&apos; from the &apos;Edit&apos; menu, and drag and drop the group onto the Tarnwick list.</source>
        <translation>Ein Laufwerk kann so nicht vernichtet werden.<byte value="xd"/>
<byte value="xd"/>
Um ein ganzes Laufwerk zu vernichten, öffnen Sie den Dateimanager, öffnen das Laufwerk, wählen &apos;Alles auswählen&apos; im Menü &apos;Bearbeiten&apos; und ziehen die Auswahl in die Liste von Tarnwick.</translation>
    </message>
    <message>
        <source>WARNING!  You have selected a folder to be shredded.  The Folder, and ALL FILES AND FOLDERS UNDER IT will be shredded!</source>
        <translation>WARNUNG!  Sie haben einen Ordner zum Vernichten gewählt.  Der Ordner und ALLE DATEIEN UND ORDNER DARIN werden vernichtet!</translation>
    </message>
    <message>
        <source>Warning!  If you want to shred Recycle Bin files, please select File|Add Special|Recycle Bin Files from the Tarnwick Menu.</source>
        <translation>Warnung!  Um Dateien im Papierkorb zu vernichten, wählen Sie im Menü von Tarnwick Datei|Besondere hinzufügen|Papierkorb-Dateien.</translation>
    </message>
    <message>
        <source>Tarnwick Cannot Shred Objects In The &apos;\Windows\Temporary Internet Files&apos; directory (These are not files).</source>
        <translation>Tarnwick kann keine Objekte im Zwischenspeicher des Webbrowsers vernichten (Das sind keine Dateien).</translation>
    </message>
    <message>
        <source>Select One Or More Files To Shred (SHIFT-Click For Multi-Files)</source>
        <translation>Eine oder mehrere Dateien zum Vernichten wählen (UMSCHALT-Klick für mehrere)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Select A Folder</source>
        <translation>Einen Ordner wählen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Windows Explorer Was Not Found.</source>
        <translation>Der Dateimanager wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>File Not Found</source>
        <translation>Datei nicht gefunden</translation>
    </message>
    <message>
        <source>Cannot Add To Shredding List with this method due to a limitation with the Windows operating system.<byte value="xd"/>
<byte value="xd"/>
Solution:  Drag and Drop those files/folders from Windows Explorer to an already running copy of Tarnwick.  Or, simply reduce the number of files selected to shred.</source>
        <translation>Wegen einer Grenze des Systems kann so nichts zur Liste hinzugefügt werden.<byte value="xd"/>
<byte value="xd"/>
Lösung:  Ziehen Sie diese Dateien und Ordner aus dem Dateimanager in ein bereits laufendes Tarnwick.  Oder wählen Sie weniger Dateien zum Vernichten.</translation>
    </message>
    <message>
        <source>Shredding at logoff needs a desktop session manager.</source>
        <translation>Das Vernichten beim Abmelden braucht eine Sitzungsverwaltung der Arbeitsumgebung.</translation>
    </message>
    <message>
        <source>*** FREE DISK SPACE ON DRIVE </source>
        <translation>*** FREIER SPEICHERPLATZ AUF LAUFWERK </translation>
    </message>
    <message>
        <source> ***</source>
        <translation> ***</translation>
    </message>
    <message>
        <source>Are you sure you want to delete these?</source>
        <translation>Wollen Sie diese Objekte wirklich löschen?</translation>
    </message>
    <message>
        <source>No Default Template Was Found.  Set Default Template From The Tools|Options menu.</source>
        <translation>Keine Standardvorlage gefunden.  Legen Sie sie im Menü Extras|Einstellungen fest.</translation>
    </message>
    <message>
        <source>The default template %1 is damaged: its record in the settings is not a template record.  Nothing was shredded.  Set another default template from the Tools|Options menu.</source>
        <translation>Die Standardvorlage %1 ist beschädigt: Ihr Eintrag in den Einstellungen ist keine Vorlage.  Es wurde nichts vernichtet.  Legen Sie im Menü Extras|Einstellungen eine andere Standardvorlage fest.</translation>
    </message>
    <message>
        <source>number %1</source>
        <translation>Nummer %1</translation>
    </message>
    <message>
        <source>Shredding Aborted.</source>
        <translation>Vernichtung abgebrochen.</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>Warning!  </source>
        <translation>Warnung!  </translation>
    </message>
    <message>
        <source> object(s) could not be shredded.  Please review the list.</source>
        <translation> Objekt(e) konnten nicht vernichtet werden.  Bitte prüfen Sie die Liste.</translation>
    </message>
    <message>
        <source>All Objects Shredded Successfully.</source>
        <translation>Alle Objekte wurden vernichtet.</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>More Toolbar Buttons</source>
        <translation>Weitere Knöpfe der Werkzeugleiste</translation>
    </message>
    <message>
        <source>Shows the toolbar buttons there is no room for</source>
        <translation>Zeigt die Knöpfe der Werkzeugleiste, für die kein Platz ist</translation>
    </message>
    <message>
        <source>Objects To Be Shredded</source>
        <translation>Zu vernichtende Objekte</translation>
    </message>
    <message>
        <source>The files, folders and free space the next run shreds; Delete removes the selected rows</source>
        <translation>Die Dateien, Ordner und der freie Speicherplatz, die der nächste Lauf vernichtet; Entf entfernt die gewählten Zeilen</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Shredding Progress</source>
        <translation>Fortschritt der Vernichtung</translation>
    </message>
    <message>
        <source>The row the run is working on, of the rows it started with</source>
        <translation>Die Zeile, an der der Lauf arbeitet, von den Zeilen zu seinem Beginn</translation>
    </message>
    <message>
        <source>Tarnwick Logo</source>
        <translation>Logo von Tarnwick</translation>
    </message>
    <message>
        <source>Status Bar</source>
        <translation>Statusleiste</translation>
    </message>
    <message>
        <source>The number of rows in the list</source>
        <translation>Die Zahl der Zeilen in der Liste</translation>
    </message>
    <message>
        <source>The template every run uses</source>
        <translation>Die Vorlage, die jeder Lauf verwendet</translation>
    </message>
    <message>
        <source>... and %1 more (the tooltip of each row tells why).</source>
        <translation>... und %1 weitere (der Tooltip jeder Zeile nennt den Grund).</translation>
    </message>
</context>
<context>
    <name>mainwindow::frmShutdown</name>
    <message>
        <source>Tarnwick Closing Windows</source>
        <translation>Tarnwick beendet Ihre Sitzung</translation>
    </message>
    <message>
        <source>Tarnwick will now close Windows via the selected option below:</source>
        <translation>Tarnwick beendet Ihre Sitzung jetzt wie unten gewählt:</translation>
    </message>
    <message>
        <source>(NT users must have the appropriate privilege)</source>
        <translation>(Dazu sind die nötigen Rechte erforderlich)</translation>
    </message>
    <message>
        <source>&amp;Shut down the computer</source>
        <translation>Computer a&amp;usschalten</translation>
    </message>
    <message>
        <source>&amp;Restart the computer</source>
        <translation>Computer &amp;neu starten</translation>
    </message>
    <message>
        <source>&amp;Logoff As User</source>
        <translation>&amp;Abmelden</translation>
    </message>
    <message>
        <source>Seconds Remaining:</source>
        <translation>Verbleibende Sekunden:</translation>
    </message>
    <message>
        <source>&amp;Cancel </source>
        <translation>A&amp;bbrechen </translation>
    </message>
    <message>
        <source>&amp;Do It Now</source>
        <translation>&amp;Jetzt ausführen</translation>
    </message>
    <message>
        <source>Ends the session as selected without waiting</source>
        <translation>Beendet die Sitzung wie gewählt, ohne zu warten</translation>
    </message>
</context>
<context>
    <name>messages::WebNotice</name>
    <message>
        <source>This command will load your web browser and attempt to go to the site specified.<byte value="xd"/>
<byte value="xd"/>
If you aren&apos;t online now, or don&apos;t have your dialer set up to auto-dial, you may want to connect to the internet before clicking &apos;Close&apos; here.</source>
        <translation>Dieser Befehl öffnet Ihren Webbrowser und ruft die gewählte Seite auf.<byte value="xd"/>
<byte value="xd"/>
Wenn Sie gerade nicht mit dem Internet verbunden sind, verbinden Sie sich, bevor Sie hier auf &apos;Schließen&apos; klicken.</translation>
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
        <translation>Unsere Homepage:</translation>
    </message>
    <message>
        <source>Tarnwick Home:</source>
        <translation>Tarnwick-Homepage:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Tarnwick Logo</source>
        <translation>Logo von Tarnwick</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
</context>
<context>
    <name>messages::frmHelp</name>
    <message>
        <source>Tarnwick Help</source>
        <translation>Tarnwick-Hilfe</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Vor</translation>
    </message>
</context>
<context>
    <name>messages::frmMessage</name>
    <message>
        <source>Tarnwick Message</source>
        <translation>Tarnwick-Meldung</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t Show This Message Again</source>
        <translation>&amp;Diese Meldung nicht mehr zeigen</translation>
    </message>
</context>
<context>
    <name>options::ShredLevelPage</name>
    <message>
        <source>(unreadable template </source>
        <translation>(unlesbare Vorlage </translation>
    </message>
    <message>
        <source>)</source>
        <translation>)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Invalid Template</source>
        <translation>Ungültige Vorlage</translation>
    </message>
    <message>
        <source>Template Options</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>Create &amp;New...</source>
        <translation>&amp;Neu...</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Bearbeiten...</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren...</translation>
    </message>
    <message>
        <source>E&amp;xport...</source>
        <translation>E&amp;xportieren...</translation>
    </message>
    <message>
        <source>No Templates Exist!  Create A New One.</source>
        <translation>Es gibt keine Vorlagen!  Legen Sie eine neue an.</translation>
    </message>
    <message>
        <source>This Template Cannot Be Read, So It Cannot Be Edited.  It Can Still Be Deleted Or Exported.</source>
        <translation>Diese Vorlage kann nicht gelesen und darum nicht bearbeitet werden.  Sie kann aber gelöscht oder exportiert werden.</translation>
    </message>
    <message>
        <source>Cannot Remove Last Template.</source>
        <translation>Die letzte Vorlage kann nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Template: </source>
        <translation>Vorlage: </translation>
    </message>
    <message>
        <source>Are you SURE you want to delete this template?</source>
        <translation>Wollen Sie diese Vorlage WIRKLICH löschen?</translation>
    </message>
    <message>
        <source>This is your default template.  Are you SURE you want to delete it?</source>
        <translation>Das ist Ihre Standardvorlage.  Wollen Sie sie WIRKLICH löschen?</translation>
    </message>
    <message>
        <source>Setting default To Template [</source>
        <translation>Die Standardvorlage ist jetzt [</translation>
    </message>
    <message>
        <source>].</source>
        <translation>].</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create User-Defined Templates Registry Entry</source>
        <translation>Der Eintrag der eigenen Vorlagen konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Enter Filename To Export Template To</source>
        <translation>Dateiname für die exportierte Vorlage</translation>
    </message>
    <message>
        <source>Overwrite Existing File?</source>
        <translation>Vorhandene Datei überschreiben?</translation>
    </message>
    <message>
        <source>Select Template To Import</source>
        <translation>Vorlage zum Importieren wählen</translation>
    </message>
    <message>
        <source>Shredding Level (&amp;Template):</source>
        <translation>Vernich&amp;tungsstufe (Vorlage):</translation>
    </message>
    <message>
        <source>Desc&amp;ription Of Selected Template:</source>
        <translation>Besch&amp;reibung der gewählten Vorlage:</translation>
    </message>
    <message>
        <source>The template every run uses</source>
        <translation>Die Vorlage, die jeder Lauf verwendet</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Shredding Template Exported To %1</source>
        <translation>Vernichtungsvorlage exportiert nach %1</translation>
    </message>
    <message>
        <source>Shredding Template &quot;%1&quot; Imported.</source>
        <translation>Vernichtungsvorlage &quot;%1&quot; importiert.</translation>
    </message>
</context>
<context>
    <name>options::frmOptions</name>
    <message>
        <source>WARNING!  You have selected a folder to be shredded at logoff.  Although the actual folder will not be shredded, ALL FILES AND FOLDERS under it will be shredded!</source>
        <translation>WARNUNG!  Sie haben einen Ordner zum Vernichten beim Abmelden gewählt.  Der Ordner selbst bleibt, aber ALLE DATEIEN UND ORDNER darin werden vernichtet!</translation>
    </message>
    <message>
        <source>Checking this will place Tarnwick in the Start Up Menu.   Each time you start Windows, Tarnwick will automatically run.</source>
        <translation>Damit kommt Tarnwick in den Autostart-Ordner.   Bei jeder Anmeldung startet Tarnwick von selbst.</translation>
    </message>
    <message>
        <source>Checking this will place a Tarnwick icon in what&apos;s called the &apos;Quick Launch&apos; area on your taskbar, which is available in Windows98 (and Windows 95 w/Active Desktop).</source>
        <translation>Damit kommt ein Tarnwick-Symbol in einen Starterordner, auf den ein Starter Ihrer Leiste zeigen kann.</translation>
    </message>
    <message>
        <source>Checking this will place a shortcut to Tarnwick on your desktop for quick access.  TIP:  With this, you can drag-n-drop right onto the desktop icon!</source>
        <translation>Damit kommt eine Verknüpfung zu Tarnwick auf Ihre Arbeitsfläche.  TIPP:  Sie können Dateien direkt auf das Symbol ziehen!</translation>
    </message>
    <message>
        <source>Checking this will place a Tarnwick icon in your Start Menu for quick access.</source>
        <translation>Damit kommt ein Tarnwick-Symbol in Ihr Anwendungsmenü.</translation>
    </message>
    <message>
        <source>Checking this will place a Tarnwick icon in your &apos;Programs&apos; menu.</source>
        <translation>Damit kommt ein Tarnwick-Symbol in einen eigenen Ordner Ihres Anwendungsmenüs.</translation>
    </message>
    <message>
        <source>This allows you to send items to Tarnwick via the right-click menu in various places, such as Windows Explorer or Common Dialog Boxes.</source>
        <translation>Damit können Sie Objekte über das Kontextmenü an Tarnwick schicken, etwa im Dateimanager oder in Dateidialogen.</translation>
    </message>
    <message>
        <source>Tarnwick Options</source>
        <translation>Einstellungen von Tarnwick</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Shredding Status Update Interval</source>
        <translation>Aktualisierung der Anzeige beim Vernichten</translation>
    </message>
    <message>
        <source>files.</source>
        <translation>Dateien.</translation>
    </message>
    <message>
        <source>Tip:  Set high for faster shredding.  Click &apos;Help&apos; for more information.</source>
        <translation>Tipp:  Ein hoher Wert vernichtet schneller.  Mehr unter &apos;Hilfe&apos;.</translation>
    </message>
    <message>
        <source>You may want to password-protect this program to keep people from running this program.  To do this, enter in a password below.  You will be prompted for this password the next time you run the program.</source>
        <translation>Sie können dieses Programm mit einem Passwort schützen, damit andere es nicht starten.  Geben Sie dazu unten ein Passwort ein.  Beim nächsten Start wird danach gefragt.</translation>
    </message>
    <message>
        <source>&amp;Select Drive(s)...</source>
        <translation>&amp;Laufwerke wählen...</translation>
    </message>
    <message>
        <source>&amp;Add Folder...</source>
        <translation>Ordner hin&amp;zufügen...</translation>
    </message>
    <message>
        <source>&amp;Remove Item</source>
        <translation>Eintrag entfe&amp;rnen</translation>
    </message>
    <message>
        <source>Select The Following To Be Automatically Shredded When You Shut Down The Computer (assuming you have Tarnwick running):</source>
        <translation>Wählen Sie, was beim Ausschalten des Computers automatisch vernichtet wird (wenn Tarnwick läuft):</translation>
    </message>
    <message>
        <source>Add Folders By Dragging And Dropping From Windows Explorer To The List Above.</source>
        <translation>Ordner fügen Sie hinzu, indem Sie sie aus dem Dateimanager in die Liste oben ziehen.</translation>
    </message>
    <message>
        <source>*Note:  While the user-defined folder itself won&apos;t be shredded, ALL files and folders under it will be.</source>
        <translation>*Hinweis:  Der eigene Ordner selbst bleibt, aber ALLE Dateien und Ordner darin werden vernichtet.</translation>
    </message>
    <message>
        <source>(&apos;Install&apos; an option by selecting it.  &apos;Uninstall&apos; an option by deselecting it.)</source>
        <translation>(Ankreuzen legt an, Abwählen entfernt.)</translation>
    </message>
    <message>
        <source>Select A Folder</source>
        <translation>Einen Ordner wählen</translation>
    </message>
    <message>
        <source>Select A Folder First</source>
        <translation>Wählen Sie zuerst einen Ordner</translation>
    </message>
    <message>
        <source>You May Only Drop One At A Time</source>
        <translation>Sie können nur einen auf einmal ablegen</translation>
    </message>
    <message>
        <source>Only Folders Can Be Dropped Here</source>
        <translation>Hier können nur Ordner abgelegt werden</translation>
    </message>
    <message>
        <source>Passwords Must Be Identical!
</source>
        <translation>Die Passwörter müssen gleich sein!
</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Couldn&apos;t Create User-Defined Registry Entry</source>
        <translation>Der Eintrag der eigenen Ordner konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>Shred &amp;Level</source>
        <translation>&amp;Vernichtungsstufe</translation>
    </message>
    <message>
        <source>&amp;Miscellaneous</source>
        <translation>Verschie&amp;denes</translation>
    </message>
    <message>
        <source>&amp;Password</source>
        <translation>&amp;Passwort</translation>
    </message>
    <message>
        <source>Auto-Shred At Lo&amp;goff</source>
        <translation>Vernichten beim Ab&amp;melden</translation>
    </message>
    <message>
        <source>S&amp;ystem Options</source>
        <translation>S&amp;ystem</translation>
    </message>
    <message>
        <source>&amp;Run Tarnwick At Start Up (Places Tarnwick in Start Up Group)</source>
        <translation>Ta&amp;rnwick beim Anmelden starten (legt Tarnwick in den Autostart-Ordner)</translation>
    </message>
    <message>
        <source>Create Tarnwick Icon In &apos;&amp;Quick Launch&apos; Area</source>
        <translation>&amp;Tarnwick-Symbol im Starterordner für die Leiste anlegen</translation>
    </message>
    <message>
        <source>Create Tarnwick &amp;Desktop Shortcut</source>
        <translation>Tarnwick-Verknüpfung auf der Arbeits&amp;fläche anlegen</translation>
    </message>
    <message>
        <source>Create Tarnwick Icon In S&amp;tart Menu</source>
        <translation>Tarnwick-Symbol im A&amp;nwendungsmenü anlegen</translation>
    </message>
    <message>
        <source>Create Tarnwick Shortcut In Progr&amp;am Menu</source>
        <translation>Tarnwick-Verknüpfung &amp;in einem Ordner des Anwendungsmenüs anlegen</translation>
    </message>
    <message>
        <source>&apos;&amp;Send To Tarnwick&apos; Menu Option (Used In Explorer, etc.)</source>
        <translation>&apos;Tarnwick&apos; im &amp;Skriptmenü des Dateimanagers</translation>
    </message>
    <message>
        <source>Enable &amp;Automatic Shredding (Shred files as soon as they&apos;re dropped or selected)</source>
        <translation>Automatisch vernichten (Dateien &amp;sofort nach dem Ablegen oder Wählen vernichten)</translation>
    </message>
    <message>
        <source>&amp;Before Shredding, Show &apos;Ready To Shred&apos; Prompt</source>
        <translation>Vor dem Vernichten &amp;nachfragen</translation>
    </message>
    <message>
        <source>A&amp;fter Shredding, Show &apos;Finished&apos; Prompt (Error messages will always be shown)</source>
        <translation>Nach dem Vernichten &apos;&amp;Fertig&apos; melden (Fehler werden immer gemeldet)</translation>
    </message>
    <message>
        <source>&amp;Verify The Last Pass (Read it back from the drive before the file is deleted)</source>
        <translation>Letzten Durchgang prüfen (vor dem Löschen vom Laufwerk &amp;zurücklesen)</translation>
    </message>
    <message>
        <source>After Shredding Free Disk Space, &amp;Trim It (Let the drive discard its free blocks)</source>
        <translation>Freien Speicher nach dem Vernichten &amp;trimmen (das Laufwerk verwirft freie Blöcke)</translation>
    </message>
    <message>
        <source>The number of files shredded between two repaints of the list</source>
        <translation>Die Zahl der Dateien, die zwischen zwei Auffrischungen der Liste vernichtet werden</translation>
    </message>
    <message>
        <source>Files Between Repaints</source>
        <translation>Dateien zwischen Auffrischungen</translation>
    </message>
    <message>
        <source>During Shredding, repaint list (&amp;update status) every</source>
        <translation>Beim Vernichten die Liste ne&amp;u zeichnen alle</translation>
    </message>
    <message>
        <source>&amp;Enter Password:</source>
        <translation>Passwort &amp;eingeben:</translation>
    </message>
    <message>
        <source>&amp;Re-Enter Password:</source>
        <translation>Passwo&amp;rt wiederholen:</translation>
    </message>
    <message>
        <source>The same password again, to be sure it was typed as meant</source>
        <translation>Dasselbe Kennwort noch einmal, damit sicher ist, dass es wie gemeint eingegeben wurde</translation>
    </message>
    <message>
        <source>Windows Recycle &amp;Bin</source>
        <translation>Papierkor&amp;b</translation>
    </message>
    <message>
        <source>&amp;Free Disk Space</source>
        <translation>&amp;Freier Speicherplatz</translation>
    </message>
    <message>
        <source>&amp;User-Defined Folders*</source>
        <translation>&amp;Eigene Ordner*</translation>
    </message>
    <message>
        <source>Chooses the drives whose free space is shredded</source>
        <translation>Wählt die Laufwerke, deren freier Speicherplatz vernichtet wird</translation>
    </message>
    <message>
        <source>The drives chosen</source>
        <translation>Die gewählten Laufwerke</translation>
    </message>
    <message>
        <source>User-Defined Folders</source>
        <translation>Benutzerdefinierte Ordner</translation>
    </message>
    <message>
        <source>Everything inside these folders is shredded when the session ends</source>
        <translation>Alles in diesen Ordnern wird vernichtet, wenn die Sitzung endet</translation>
    </message>
    <message>
        <source>Shred Each File&apos;s Thumbnails And Its Entries In The &amp;Recent-Files Lists Too</source>
        <translation>Vorschau&amp;bilder und Einträge unter Zuletzt verwendet mitvernichten</translation>
    </message>
</context>
<context>
    <name>options::frmSelectDrive</name>
    <message>
        <source>Drive Type Undetermined.</source>
        <translation>Art des Laufwerks unbekannt.</translation>
    </message>
    <message>
        <source>Drive Root Not Found.</source>
        <translation>Wurzelordner des Laufwerks nicht gefunden.</translation>
    </message>
    <message>
        <source>Drive Type Appears To Be Read-Only CD-ROM.</source>
        <translation>Das Laufwerk ist anscheinend eine schreibgeschützte CD-ROM.</translation>
    </message>
    <message>
        <source>Drive Type Appears To Be CD-ROM.</source>
        <translation>Das Laufwerk ist anscheinend eine CD-ROM.</translation>
    </message>
    <message>
        <source>Drive Type Appears To Be A Ramdisk.</source>
        <translation>Das Laufwerk ist anscheinend eine RAM-Disk.</translation>
    </message>
    <message>
        <source>  Are you sure you want to select this drive?</source>
        <translation>  Wollen Sie dieses Laufwerk wirklich wählen?</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
    <message>
        <source>Select One Or More &amp;Drives:</source>
        <translation>&amp;Laufwerke wählen:</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Laufwerke</translation>
    </message>
    <message>
        <source>Select &amp;Drive:</source>
        <translation>&amp;Laufwerk wählen:</translation>
    </message>
</context>
<context>
    <name>options::frmTemplateWizard</name>
    <message>
        <source>Del</source>
        <translation>Entf</translation>
    </message>
    <message>
        <source>All Bits &apos;OFF&apos;</source>
        <translation>Alle Bits &apos;AUS&apos;</translation>
    </message>
    <message>
        <source>Alternating Bits</source>
        <translation>Wechselnde Bits</translation>
    </message>
    <message>
        <source>All Bits &apos;ON&apos;</source>
        <translation>Alle Bits &apos;AN&apos;</translation>
    </message>
    <message>
        <source>Shredding Template Wizard</source>
        <translation>Assistent für Vernichtungsvorlagen</translation>
    </message>
    <message>
        <source>Step 1 - Welcome / Select The Number Of Overwrites</source>
        <translation>Schritt 1 - Willkommen / Zahl der Überschreibungen</translation>
    </message>
    <message>
        <source>Welcome to the Shredding Template Wizard!  This Wizard will take you through the steps necessary to build a custom Shredding Template.  Simply answer the questions on each screen, and click the &apos;Next&apos; button when you&apos;re ready to continue.</source>
        <translation>Willkommen beim Assistenten für Vernichtungsvorlagen!  Er führt Sie Schritt für Schritt zu einer eigenen Vorlage.  Beantworten Sie die Fragen jeder Seite und klicken Sie auf &apos;Weiter&apos;, wenn Sie fortfahren wollen.</translation>
    </message>
    <message>
        <source>Enter the total number of times you want to overwrite the file.  Then, click &apos;Next&apos; to define how you want each overwrite to be made.</source>
        <translation>Geben Sie an, wie oft die Datei überschrieben werden soll.  Klicken Sie dann auf &apos;Weiter&apos;, um jeden Durchgang festzulegen.</translation>
    </message>
    <message>
        <source>Step 2 - Select The Overwrite Character For Each Pass</source>
        <translation>Schritt 2 - Das Zeichen jedes Durchgangs</translation>
    </message>
    <message>
        <source>On Pass</source>
        <translation>Im Durchgang</translation>
    </message>
    <message>
        <source>of</source>
        <translation>von</translation>
    </message>
    <message>
        <source>Binary</source>
        <translation>Binär</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Dezimal</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>ASCII (Char)</source>
        <translation>ASCII (Zeichen)</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Anmerkungen</translation>
    </message>
    <message>
        <source>Step 3 - Other Options</source>
        <translation>Schritt 3 - Weitere Einstellungen</translation>
    </message>
    <message>
        <source>Enter/Select the applicable options:</source>
        <translation>Wählen Sie die passenden Einstellungen:</translation>
    </message>
    <message>
        <source>Time(s) Before Shredding*</source>
        <translation>Mal vor dem Vernichten umbenennen*</translation>
    </message>
    <message>
        <source>* Each time the name is replaced by random letters, the last time by a single one, so that the folder no longer holds the old name once the file or folder is gone.</source>
        <translation>* Jedes Mal wird der Name durch zufällige Buchstaben ersetzt, beim letzten Mal durch einen einzigen, damit der Ordner den alten Namen nicht mehr enthält, wenn die Datei oder der Ordner fort ist.</translation>
    </message>
    <message>
        <source>Step 4 - Name And Description</source>
        <translation>Schritt 4 - Name und Beschreibung</translation>
    </message>
    <message>
        <source>Step 5 - Summary</source>
        <translation>Schritt 5 - Zusammenfassung</translation>
    </message>
    <message>
        <source>Here is the summary of the process you have defined.  Click &apos;Finish&apos; to save this template.</source>
        <translation>Hier ist die Zusammenfassung des Vorgangs.  Klicken Sie auf &apos;Fertig stellen&apos;, um die Vorlage zu speichern.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Next -&gt;</source>
        <translation>&amp;Weiter -&gt;</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertig stellen</translation>
    </message>
    <message>
        <source>New Template</source>
        <translation>Neue Vorlage</translation>
    </message>
    <message>
        <source>Are you sure you don&apos;t want to overwrite the file at all?</source>
        <translation>Wollen Sie die Datei wirklich gar nicht überschreiben?</translation>
    </message>
    <message>
        <source>The Number Of Overwrites Must Be A Whole Number From 0 To 999.</source>
        <translation>Die Zahl der Überschreibungen muss eine ganze Zahl von 0 bis 999 sein.</translation>
    </message>
    <message>
        <source>The Number Of Renames Must Be A Whole Number From 0 To 999.</source>
        <translation>Die Zahl der Umbenennungen muss eine ganze Zahl von 0 bis 999 sein.</translation>
    </message>
    <message>
        <source>Template Name Required.</source>
        <translation>Die Vorlage braucht einen Namen.</translation>
    </message>
    <message>
        <source>The Name And The Description May Each Hold At Most 999 Bytes.  A Letter Or Sign Beyond Plain English Takes Two Or More.</source>
        <translation>Name und Beschreibung dürfen je höchstens 999 Bytes lang sein.  Ein Umlaut oder anderes Zeichen jenseits von einfachem Englisch braucht zwei oder mehr.</translation>
    </message>
    <message>
        <source>Random Character</source>
        <translation>Zufälliges Zeichen</translation>
    </message>
    <message>
        <source>Template Name: </source>
        <translation>Name der Vorlage: </translation>
    </message>
    <message>
        <source>Template Description : </source>
        <translation>Beschreibung der Vorlage : </translation>
    </message>
    <message>
        <source>Times To Overwrite File: </source>
        <translation>Überschreibungen der Datei: </translation>
    </message>
    <message>
        <source>(RANDOM)</source>
        <translation>(ZUFALL)</translation>
    </message>
    <message>
        <source>   On pass </source>
        <translation>   Im Durchgang </translation>
    </message>
    <message>
        <source>, overwrite file with binary character: </source>
        <translation> die Datei mit diesem Binärzeichen überschreiben: </translation>
    </message>
    <message>
        <source>Truncate File After Shredding: </source>
        <translation>Datei nach dem Vernichten kürzen: </translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Shredding Template Saved.</source>
        <translation>Vernichtungsvorlage gespeichert.</translation>
    </message>
    <message>
        <source>Cancel Template Wizard?</source>
        <translation>Assistenten abbrechen?</translation>
    </message>
    <message>
        <source>Times To Rename File/Folder: </source>
        <translation>Umbenennungen von Datei/Ordner: </translation>
    </message>
    <message>
        <source>Number Of &amp;Overwrites:</source>
        <translation>&amp;Zahl der Überschreibungen:</translation>
    </message>
    <message>
        <source>, overwrite the file with the following ch&amp;aracter:</source>
        <translation> die Datei mit diesem &amp;Zeichen überschreiben:</translation>
    </message>
    <message>
        <source>Of Passes</source>
        <translation>Von Durchgängen</translation>
    </message>
    <message>
        <source>Overwrite Character</source>
        <translation>Zeichen zum Überschreiben</translation>
    </message>
    <message>
        <source>The byte this pass writes over the whole file, or random bytes</source>
        <translation>Das Byte, mit dem dieser Durchgang die ganze Datei überschreibt, oder Zufallsbytes</translation>
    </message>
    <message>
        <source>&amp;Truncate Files To Zero Bytes After Overwrite</source>
        <translation>Da&amp;teien nach dem Überschreiben auf null Bytes kürzen</translation>
    </message>
    <message>
        <source>&amp;Rename File/Folder</source>
        <translation>Datei/O&amp;rdner</translation>
    </message>
    <message>
        <source>Rename File/Folder Time(s) Before Shredding</source>
        <translation>So oft Datei/Ordner vor dem Vernichten umbenennen</translation>
    </message>
    <message>
        <source>Enter a name for this te&amp;mplate (Example: &quot;Company Standard&quot;)</source>
        <translation>Geben Sie einen Na&amp;men für diese Vorlage ein (Beispiel: &quot;Firmenstandard&quot;)</translation>
    </message>
    <message>
        <source>Template Name</source>
        <translation>Name der Vorlage</translation>
    </message>
    <message>
        <source>Enter a &amp;description for this template (Example: &quot;Data Removal Standard Used By Our Company&quot;):</source>
        <translation>Geben Sie eine Beschreibung für &amp;diese Vorlage ein (Beispiel: &quot;Löschstandard unserer Firma&quot;):</translation>
    </message>
    <message>
        <source>Template Description</source>
        <translation>Beschreibung der Vorlage</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Zusammenfassung</translation>
    </message>
</context>
<context>
    <name>platform::QtPlatform</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Frage</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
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
        <translation>Tarnwick vernichtet die gewählten Dateien, bevor die Sitzung endet.</translation>
    </message>
</context>
</TS>
