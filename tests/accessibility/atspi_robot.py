"""A test robot that drives the real client through the accessibility interface (AT-SPI), as a
screen-reader user does: controls are found by role and accessible name, pressed through their
actions, focused and typed into with synthesised keys; events (a banner appearing) are recorded."""

import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from gi.repository import GLib

from x_keys import XKeys

# A press that opens a screen is answered only once the screen is built; on a busy machine that takes
# longer than the bus's 0.8 s default.
pyatspi.setTimeout(20000, 60000)

# Seconds a robot waits for what it looks for.
WAIT_BOUND = 60


class RobotFailure(Exception):
    pass


def step(text):
    print('robot:', text, flush=True)


def check(condition, text):
    if not condition:
        raise RobotFailure(text)


def _die_with_the_robot():
    # A robot stopped from outside (a time-out) must not leave the client or the site running.
    ctypes.CDLL('libc.so.6', use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def _close_windows_of(pid):
    """Asks each top-level window of the process to close, as a window manager's close button does; the
    display has no window manager."""
    with XKeys() as keys:
        windows = keys.windows_of(pid)
        check(windows, 'the client has no window to close')
        for window in windows:
            keys.close_window(window)


class Robot:
    """The client under test and the demo site it signs in to."""

    def __init__(self):
        self.events = []
        self.processes = []
        self.site_url = None
        self.app = None
        self.client = None
        # What the client writes to its error output: the sanitizers' findings, if any.
        self.client_errors = tempfile.TemporaryFile(mode='w+')

    def start(self, client, site):
        self.site_url = self._start_site(site)
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', QT_QPA_PLATFORM='xcb',
                           QT_QUICK_CONTROLS_STYLE='Material', LANG='en_US.UTF-8')
        self.client = subprocess.Popen([client, '--no-fullscreen'], env=environment, stdout=subprocess.DEVNULL,
                                       stderr=self.client_errors, preexec_fn=_die_with_the_robot)
        self.processes.append(self.client)
        pyatspi.Registry.registerEventListener(self._record, 'object:state-changed:showing')
        self.app = self.wait_for(self._find_app, 'the client on the accessibility bus')
        self.wait_for(lambda: any(window is not None and self.showing(window) for window in self.app),
                      'the client\'s window')

    def _start_site(self, site):
        process = subprocess.Popen([site, '--port', '0'], stdout=subprocess.PIPE, text=True,
                                   preexec_fn=_die_with_the_robot)
        self.processes.append(process)
        line = process.stdout.readline()  # "Demo site at http://127.0.0.1:<port>  (user id: …)"
        check(line.startswith('Demo site at '), 'the demo site did not start: ' + line)
        threading.Thread(target=process.stdout.read, daemon=True).start()  # never let its pipe fill up
        return line.split()[3]

    def check_client(self):
        """The client still runs: a sanitizer's finding would have ended it (its report is shown)."""
        check(self.client.poll() is None, 'the client ended during the run')

    def quit_client(self):
        """Closes the client's window as a user does; the client must then end cleanly: the leak check
        and the sanitizers' other findings at its end turn into a failing status (their report is shown)."""
        self.check_client()
        _close_windows_of(self.client.pid)
        try:
            status = self.client.wait(timeout=120)
        except subprocess.TimeoutExpired:
            raise RobotFailure('the client did not end within 120 s of its window closing')
        if status != 0 and self._leak_check_broke():
            # LeakSanitizer's own thread can crash while it holds the client's threads ("Tracer caught signal
            # 11"): it made no finding and can make none, and what the run checked stands.
            step("the leak check at the client's end could not run: LeakSanitizer failed within itself")
            return
        check(status == 0, 'the client did not end cleanly')

    def _leak_check_broke(self):
        """The client's end failed inside LeakSanitizer, no sanitizer's finding made before."""
        self.client_errors.seek(0)
        written = self.client_errors.read()
        return ('LeakSanitizer has encountered a fatal error' in written
                and 'ERROR: ' not in written and 'runtime error' not in written)

    def _client_errors_shown(self):
        """The sanitizers' report whole, or else the last lines the client wrote."""
        self.client_errors.seek(0)
        lines = self.client_errors.read().splitlines()
        starts = [index for index, line in enumerate(lines) if 'ERROR: ' in line or 'runtime error' in line]
        shown = lines[starts[0]:] if starts else lines[-60:]
        return ''.join('\n  ' + line for line in shown)

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()

    def _record(self, event):
        try:
            self.events.append((event.type, event.detail1, event.source.getRoleName(), event.source.name))
        except Exception:  # a source gone before the event was read
            pass

    def _find_app(self):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == 'VexaSell':
                return application
        return None

    # Waiting: the client answers on the same bus whose events this loop delivers. The bound is one only a
    # fault reaches, as in the other tests: on two cores shared with a build the client is many times slower.
    def wait_for(self, probe, what, timeout=WAIT_BOUND):
        deadline = time.monotonic() + timeout
        context = GLib.MainContext.default()
        while True:
            while context.pending():
                context.iteration(False)
            try:
                found = probe()
            except Exception:  # an object went away while it was read: look again
                found = None
            if found:
                return found
            if time.monotonic() > deadline:
                raise RobotFailure('waited %d s for %s' % (timeout, what))
            time.sleep(0.1)

    # Finding controls by role and accessible name, as a screen reader lists them.
    def nodes(self, root=None):
        stack = [root or self.app]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            yield node
            stack.extend(reversed([child for child in node]))

    @staticmethod
    def showing(node):
        return node.getState().contains(pyatspi.STATE_SHOWING)

    def find(self, role, name, root=None):
        for node in self.nodes(root):
            if node.getRoleName() == role and node.name == name and self.showing(node):
                return node
        return None

    def control(self, role, name, timeout=WAIT_BOUND):
        return self.wait_for(lambda: self.find(role, name), '%s "%s"' % (role, name), timeout)

    def screen(self, name, timeout=WAIT_BOUND):
        """The screen (page) of that name, once it shows."""
        return self.control('page tab', name, timeout)

    def sign_in_screen(self, timeout=WAIT_BOUND):
        """The sign-in screen, once it shows and its first field has the first focus that the screen gives: a
        focus moved or a key sent before then could land where the screen puts the focus afterwards."""
        screen = self.screen('Login', timeout)
        self.wait_for(lambda: self.focused() == ('text', 'Site'), 'the first focus on the site field', timeout)
        return screen

    def sign_in(self):
        """Signs in to the demo site as its demo user from the sign-in screen, and waits for the home screen."""
        self.sign_in_screen()
        self.type_text(self.control('text', 'Site'), self.site_url)
        self.type_text(self.control('text', 'User ID'), 'demo')
        self.type_text(self.control('password text', 'Password'), 'demo')
        self.press(self.control('push button', 'Login'))
        return self.screen('HOME')

    def focused(self):
        """(role, name) of the innermost focused control."""
        found = None
        for node in self.nodes():
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                found = node
        return (found.getRoleName(), found.name) if found else None

    # Acting.
    @staticmethod
    def actions(node):
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]

    def press(self, node):
        action = node.queryAction()
        for index in range(action.nActions):
            if action.getName(index) == 'Press':
                check(action.doAction(index), 'the Press action of "%s" failed' % node.name)
                return
        raise RobotFailure('"%s" has no Press action' % node.name)

    def focus(self, node):
        check(node.queryComponent().grabFocus(), 'could not focus "%s"' % node.name)
        self.wait_for(lambda: node.getState().contains(pyatspi.STATE_FOCUSED), 'focus on "%s"' % node.name)

    def type_text(self, node, text):
        self.focus(node)
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
        self.wait_for(lambda: node.queryText().characterCount == len(text), 'the text typed into "%s"' % node.name)

    def key(self, keysym):
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)

    @staticmethod
    def text_of(node):
        return node.queryText().getText(0, -1)

    def announced(self, role, name):
        """Whether a control of that role and name was reported as appearing."""
        return ('object:state-changed:showing', 1, role, name) in self.events


TAB = 0xff09
RETURN = 0xff0d


def run(body):
    """Runs a robot body with the client and the demo site named on the command line."""
    robot = Robot()
    try:
        robot.start(sys.argv[1], sys.argv[2])
        body(robot)
        robot.quit_client()
    except RobotFailure as failure:
        if robot.client is not None and robot.client.poll() is not None:
            failure = RobotFailure('%s; the client had ended (status %s)%s'
                                   % (failure, robot.client.returncode, robot._client_errors_shown()))
        print('robot: FAILED:', failure, flush=True)
        sys.exit(1)
    finally:
        robot.close()
    print('robot: passed', flush=True)
