#!/usr/bin/python3
"""Drives the installed programs as a user of a screen reader would: only through the accessibility bus.

    walk.py PREFIX WORKDIR

The display, the buses and every location come from the environment (run-suite sets them). The walk: the first
start with its greeting and the options; a template made in the wizard and chosen; the Trash chosen for the end of
the session; a folder added through the folder picker and shredded; the summary read back from the status bar; the
help read and a link on it followed; a session end that the program takes over, whose countdown starts on the
selected choice and is cancelled; the first start, the options and the countdown once more in German; the program closed; the uninstaller answered
No. Where Orca listens (TARNWICK_ORCA_LOG names its debug log), what it says of the boxes, the wizard's steps, the
help and the countdown is checked too, in both languages. Every wait polls the accessible tree for a state, with a
generous deadline, as a loaded machine needs.
"""
import os
import re
import subprocess
import sys
import time

import dbus
import pyatspi

DEADLINE = float(os.environ.get('TARNWICK_DESKTOP_DEADLINE', '120'))
PREFIX, WORK = sys.argv[1], sys.argv[2]
TEMPLATE = 'Walked Through'
chosen = None


def log(*words):
    print('walk:', *words, flush=True)


ORCA_LOG = os.environ.get('TARNWICK_ORCA_LOG')  # what Orca would have said, when it listens


def utterances():
    with open(ORCA_LOG, errors='replace') as debug:
        return re.findall(r"SPEECH OUTPUT: '(.*?)'\{", debug.read(), re.S)


def heard(*words):
    """Waits until Orca has said one thing that holds every one of `words`; nothing to wait for without Orca."""
    if not ORCA_LOG:
        return
    said = wait_for('Orca saying "%s"' % ' ... '.join(words),
                    lambda: next((u for u in utterances() if all(w in u for w in words)), None))
    log('Orca said:', ' '.join(said.split()))


watched = []  # the programs' accessible applications, shown when the walk fails
programs = []  # the programs started, with their output


def fail(message):
    log('FAILED:', message)
    for app in watched:
        try:
            for top in top_levels(app):
                log('  open window: [%s] "%s" showing=%s' % (top.getRoleName(), top.name, showing(top)))
        except Exception:
            pass
    for program, process in programs:
        log('  %s: %s' % (program, 'running' if process.poll() is None else 'ended with %d' % process.returncode))
        with open(os.path.join(WORK, program + '.log')) as output:
            for line in output.read().splitlines()[-15:]:
                log('    ' + line)
        if process.poll() is None:  # a program left waiting ends with the walk
            process.kill()
            process.wait()
    sys.exit(1)


def wait_for(what, probe, deadline=DEADLINE):
    """Polls `probe` until it answers something true and returns that; fails the walk after `deadline` seconds."""
    end = time.monotonic() + deadline
    while True:
        try:
            found = probe()
        except Exception:  # an object that went away between two calls: ask again
            found = None
        if found:
            return found
        if time.monotonic() > end:
            fail('no ' + what + ' after %d seconds' % deadline)
        time.sleep(0.1)


def fresh(node):
    try:
        node.clearCache()
    except Exception:
        pass
    return node


def showing(node):
    states = fresh(node).getState()
    return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)


def find(root, role, name=None, starts=None):
    """The first showing object of this role (and name, or start of name) below root, depth first."""
    if root is None:
        return None
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            if node.getRoleName() == role and showing(node):
                text = node.name or ''
                if (name is None or text == name) and (starts is None or text.startswith(starts)):
                    return node
            for i in reversed(range(node.childCount)):
                child = node.getChildAtIndex(i)
                if child is not None:
                    stack.append(child)
        except Exception:
            continue
    return None


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def top_levels(app):
    """The program's top-level windows as the accessibility bus has them now."""
    return [top for top in (app.getChildAtIndex(i) for i in range(fresh(app).childCount)) if top is not None]


def top_level(app, what, probe):
    """Waits for a top-level window of the program for which `probe` is true, and returns it."""
    return wait_for(what, lambda: next((top for top in top_levels(app) if probe(top)), None))


def window(app, name=None, starts=None):
    """A top-level window of the program by its caption: a frame, a dialog or a box."""
    def fits(top):
        text = top.name or ''
        return (top.getRoleName() in ('frame', 'dialog', 'alert', 'window') and (name is None or text == name)
                and (starts is None or text.startswith(starts)) and showing(top))
    return top_level(app, 'window ' + (name or starts or ''), fits)


def gone(app, name):
    wait_for('closing of ' + name, lambda: not any(top.name == name and showing(top) for top in top_levels(app)))


def control(root, role, name=None, starts=None):
    return wait_for(role + ' ' + (name or starts or ''), lambda: find(root, role, name, starts))


def act(node, action):
    """Runs an accessible action; the program must answer at once, whatever the action opens."""
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            wait_for('enabled ' + node.name, lambda: fresh(node).getState().contains(pyatspi.STATE_ENABLED))
            started = time.monotonic()
            actions.doAction(i)
            took = time.monotonic() - started
            if took > 20:
                fail('"%s" answered only after %.0f seconds' % (node.name, took))
            return
    fail('"%s" has no action %s' % (node.name, action))


def press(root, role, name):
    act(control(root, role, name), 'Press')


def answer_box(app, text_start, button):
    box = top_level(app, 'box "%s"' % text_start, lambda top: find(top, 'label', starts=text_start))
    log('box:', text_start, '->', button)
    press(box, 'push button', button)
    closed(box, text_start)


def closed(node, what):
    """Waits until a window is no longer shown; one that went away entirely counts too."""
    def probe():
        try:
            return not showing(node)
        except Exception:
            return True
    wait_for('closing of ' + what, probe)


def set_text(field, text, shown=None):
    """Types a text into a field; `shown` is what the field shows of it where that differs."""
    field.queryEditableText().setTextContents(text)
    wait_for('text in ' + (field.name or 'field'),
             lambda: fresh(field).queryText().getText(0, -1) in (text, shown))


def menu_item(frame, path):
    """Presses a menu bar item through its menus, as a keyboard user opens them."""
    node = find(frame, 'menu bar')
    for name in path:
        node = wait_for('menu item ' + name, lambda n=node, name=name: next(
            (c for c in all_children(n) if c.getRoleName() == 'menu item' and c.name == name), None))
    act(node, 'Press')


def all_children(node):
    out, stack = [], [node]
    while stack:
        current = stack.pop()
        for i in range(current.childCount):
            child = current.getChildAtIndex(i)
            if child is not None:
                out.append(child)
                stack.append(child)
    return out


def start(program, *args, env=None):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', **(env or {}))
    output = open(os.path.join(WORK, program + '.log'), 'w')
    process = subprocess.Popen([os.path.join(PREFIX, 'bin', program), *args], env=env, stdout=output,
                               stderr=subprocess.STDOUT)
    programs.append((program, process))
    app = wait_for(program + ' on the accessibility bus', lambda: application(process.pid))
    watched.append(app)
    return process, app


def ended(process, what):
    def probe():
        return process.poll() is not None
    wait_for(what + ' to end', probe)
    return process.returncode


def first_start_and_options(app):
    greeting = window(app, 'Welcome!')
    heard('alert Welcome!')
    # A box's picture tells what kind of message it marks.
    control(greeting, 'image', 'Information')
    press(greeting, 'push button', 'OK')
    answer_box(app, 'You will now be shown the Options screen.', 'OK')
    options = window(app, 'Tarnwick Options')

    # A template of one pass, made in the wizard, becomes the one every run uses.
    press(options, 'push button', 'Create New...')
    wizard = window(app, 'Shredding Template Wizard')
    set_text(control(wizard, 'text', 'Number Of Overwrites:'), '1')
    for step in (2, 3, 4):
        press(wizard, 'push button', 'Next ->')
        control(wizard, 'panel', starts='Step %d' % step)
    # Each step is read out, with the control the keyboard starts on.
    heard('Step 3 - Other Options panel')
    heard('Truncate Files To Zero Bytes After Overwrite check box')
    set_text(control(wizard, 'text', 'Template Name'), TEMPLATE)
    press(wizard, 'push button', 'Next ->')
    control(wizard, 'panel', starts='Step 5')
    press(wizard, 'push button', 'Finish')
    answer_box(app, 'Shredding Template Saved.', 'OK')
    gone(app, 'Shredding Template Wizard')
    combo = control(options, 'combo box')
    items = wait_for('the new template in the list', lambda: next(
        (c for c in all_children(combo) if c.getRoleName() == 'list item' and c.name == TEMPLATE), None))
    global chosen
    chosen = fresh(combo).name
    log('template made:', items.name, '/ the one every run uses:', chosen)

    # The Trash is shredded when the session ends.
    act(control(options, 'page tab', 'Auto-Shred At Logoff'), 'Press')
    trash = control(options, 'check box', 'Trash')
    if not trash.getState().contains(pyatspi.STATE_CHECKED):
        act(trash, 'Toggle')
        wait_for('the Trash ticked', lambda: fresh(trash).getState().contains(pyatspi.STATE_CHECKED))
    press(options, 'push button', 'OK')
    gone(app, 'Tarnwick Options')


def notices_answered(app):
    """Closes a box that only informs, if one is open; true when none is left."""
    for top in top_levels(app):
        if top.getRoleName() == 'alert' and showing(top):
            ok = find(top, 'push button', 'OK')
            if ok is None or find(top, 'push button', 'Cancel') or find(top, 'push button', 'No'):
                return False
            log('notice:', ' '.join(label.name for label in all_children(top) if label.getRoleName() == 'label'))
            act(ok, 'Press')
            closed(top, 'the notice')
            return False
    return True


def status_panel(frame, starts):
    bar = control(frame, 'status bar')
    return wait_for('status panel ' + starts, lambda: find(bar, 'label', starts=starts))


def add_folder_and_shred(app, frame, folder):
    press(control(frame, 'tool bar'), 'push button', 'Add Folder')
    picker = window(app, 'Select A Folder')
    # The picker shows a folder inside the one it is in by its name alone.
    set_text(control(picker, 'text', 'Directory:'), folder, os.path.basename(folder))
    press(picker, 'push button', 'Choose')
    gone(app, 'Select A Folder')
    message = top_level(app, 'the folder notice',
                        lambda top: find(top, 'check box') is not None and find(top, 'push button', 'Close'))
    press(message, 'push button', 'Close')
    # The folder, its subfolder and a file in each; the list tells the columns shown and each row's object, status
    # and size.
    wait_for('the folder in the list',
             lambda: status_panel(frame, 'Objects To Be Shredded: ').name == 'Objects To Be Shredded: 4')
    table = control(frame, 'table', 'Objects To Be Shredded').queryTable()
    columns = [table.getColumnDescription(c) for c in range(table.nColumns)]
    if columns != ['Object To Be Shredded', 'Status', 'Size', 'Modified Last']:
        fail('the list tells the columns %s' % columns)
    rows = [(table.getAccessibleAt(r, 0).name, table.getAccessibleAt(r, 0).description) for r in range(table.nRows)]
    log('rows:', rows)
    if (folder, 'Size: [DIR]') not in rows or (os.path.join(folder, 'a.txt'), 'Size: 700') not in rows:
        fail('the rows read %s' % rows)

    template = status_panel(frame, ' Shredding Template: ').name
    if template != ' Shredding Template: ' + chosen:
        fail('the template panel reads "%s"' % template)
    press(control(frame, 'tool bar'), 'push button', 'Shred List')
    answer_box(app, 'Are you sure you want to delete these?', 'Yes')
    answer_box(app, 'All Objects Shredded Successfully.', 'OK')
    # A notice about what overwriting cannot reach on this filesystem may follow the summary, once a run.
    summary = wait_for('the summary in the status bar', lambda: notices_answered(app) and find(
        find(frame, 'status bar'), 'label', 'Objects To Be Shredded: 0'))
    log('status bar:', summary.name)
    if os.path.exists(folder):
        fail('the folder is still there after the run')


def help_read(app, frame):
    """The help opens in the program's own window (no browser takes pages here): a window whose page is a document
    named by its title, with links that are followed."""
    menu_item(frame, ['Help', 'Contents / Index'])
    help_window = window(app, 'Tarnwick Help')
    if help_window.getRoleName() != 'frame':
        fail('the help window is a %s' % help_window.getRoleName())
    page = control(help_window, 'document frame', 'Tarnwick Help')
    heard('Tarnwick Help frame')
    text = page.queryText()
    if 'Tarnwick destroys files' not in text.getText(0, text.characterCount):
        fail('the help page reads "%s"' % text.getText(0, 200))
    act(control(page, 'link', 'Templates'), 'Press')
    wait_for('the page the link leads to', lambda: fresh(page).name not in ('', 'Tarnwick Help') and fresh(page).name)
    log('help followed a link to:', page.name)


def logoff_cancelled(app, frame):
    bus = dbus.SessionBus()
    stand_in = bus.get_object('org.gnome.SessionManager', '/')
    wait_for('the program registered with the session manager',
             lambda: 'RegisterClient Tarnwick' in open(os.environ['TARNWICK_SESSION_LOG']).read())
    dbus.Interface(stand_in, 'test.StandIn').Query()
    countdown = window(app, 'Tarnwick Ending Your Session')
    control(countdown, 'label', 'Seconds Remaining:')
    # The keyboard starts on the selected choice, and Enter cancels.
    choice = wait_for('the selected choice', lambda: next(
        (c for c in all_children(countdown) if c.getRoleName() == 'radio button'
         and fresh(c).getState().contains(pyatspi.STATE_CHECKED)), None))
    # A headless weston has no seat, so no window there has the keyboard: the focus is looked at on X11.
    if os.environ.get('QT_QPA_PLATFORM') == 'xcb':
        wait_for('the keyboard on "%s"' % choice.name,
                 lambda: fresh(choice).getState().contains(pyatspi.STATE_FOCUSED), deadline=5)
    if not control(countdown, 'push button', 'Cancel ').getState().contains(pyatspi.STATE_IS_DEFAULT):
        fail('Enter in the countdown does not cancel')
    chosen_option = choice.name
    press(countdown, 'push button', 'Cancel ')
    gone(app, 'Tarnwick Ending Your Session')
    # The window was read out whole, its note included, and then the choice the keyboard is on (looked at once the
    # countdown is cancelled, which would not wait for Orca).
    heard('Tarnwick Ending Your Session dialog', 'must have the appropriate privilege')
    if os.environ.get('QT_QPA_PLATFORM') == 'xcb':
        heard(chosen_option + '.')
    calls = open(os.environ['TARNWICK_SESSION_LOG']).read()
    if 'Logout' in calls:
        fail('the session was ended after the countdown was cancelled')
    log('countdown cancelled; the session manager saw:', ' / '.join(calls.split('\n')).strip(' /'))


def in_german():
    """The first start, the options and the countdown once more in German, from settings of their own: what the
    accessibility bus and Orca tell is the German the windows show."""
    env = {'LANG': 'de_DE.UTF-8', 'LANGUAGE': 'de', 'TARNWICK_REGISTRY': os.path.join(WORK, 'german.sqlite3')}
    process, app = start('ravelin', env=env)
    greeting = window(app, 'Willkommen!')
    heard('alert Willkommen!')
    control(greeting, 'image', 'Information')
    press(greeting, 'push button', 'OK')
    answer_box(app, 'Als Nächstes werden die Einstellungen gezeigt.', 'OK')
    options = window(app, 'Einstellungen von Tarnwick')
    act(control(options, 'page tab', 'Vernichten beim Abmelden'), 'Press')
    trash = control(options, 'check box', 'Papierkorb')
    if not trash.getState().contains(pyatspi.STATE_CHECKED):
        act(trash, 'Toggle')
        wait_for('the Trash ticked', lambda: fresh(trash).getState().contains(pyatspi.STATE_CHECKED))
    press(options, 'push button', 'OK')
    gone(app, 'Einstellungen von Tarnwick')
    frame = window(app, starts='Tarnwick - ')
    if frame.name != 'Tarnwick - Sicherer Datei-Shredder':
        fail('the German main window is called "%s"' % frame.name)
    table = control(frame, 'table', 'Zu vernichtende Objekte').queryTable()
    columns = [table.getColumnDescription(c) for c in range(table.nColumns)]
    if columns != ['Zu vernichtendes Objekt', 'Status', 'Größe', 'Zuletzt geändert']:
        fail('the German list tells the columns %s' % columns)

    bus = dbus.SessionBus()
    dbus.Interface(bus.get_object('org.gnome.SessionManager', '/'), 'test.StandIn').Query()
    countdown = window(app, 'Tarnwick beendet Ihre Sitzung')
    press(countdown, 'push button', 'Abbrechen ')
    gone(app, 'Tarnwick beendet Ihre Sitzung')
    heard('Tarnwick beendet Ihre Sitzung dialog', 'nötigen Rechte')
    if os.environ.get('QT_QPA_PLATFORM') == 'xcb':
        heard('Abmelden.')
    menu_item(frame, ['Datei', 'Beenden'])
    if ended(process, 'the German ravelin') != 0:
        fail('the German ravelin ended with %d' % process.returncode)
    log('German passed')


def main():
    folder = os.path.join(WORK, 'chosen')
    os.makedirs(os.path.join(folder, 'inner'))
    for name in ('a.txt', 'inner/b.txt'):
        with open(os.path.join(folder, name), 'w') as f:
            f.write('secret ' * 100)

    process, app = start('ravelin')
    first_start_and_options(app)
    frame = window(app, starts='Tarnwick - ')
    add_folder_and_shred(app, frame, folder)
    help_read(app, frame)
    logoff_cancelled(app, frame)
    menu_item(frame, ['File', 'Exit'])
    if ended(process, 'ravelin') != 0:
        fail('ravelin ended with %d' % process.returncode)
    in_german()

    uninstaller, app = start('ravelout')
    answer_box(app, 'Are you sure you want to uninstall', 'No')
    if ended(uninstaller, 'ravelout') != 0:
        fail('ravelout ended with %d' % uninstaller.returncode)
    if not os.path.exists(os.path.join(PREFIX, 'lib', 'tarnwick', 'ravelin')):
        fail('the uninstaller removed files after No')
    log('passed')


if __name__ == '__main__':
    main()
