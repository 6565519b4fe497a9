"""A cashier's hands and a barcode scanner on the sales screen, as the window system delivers them (x_keys:
real key presses, a scanner's codes a few milliseconds a key and Enter, real clicks). After each way a sale
ends or the screen is busy (New by Alt+N and by a click, a hold, a resume, a submitted sale printed or
not, the online switch clicked, the help closed, a line editor closed by Escape, a validation under way),
a code scanned at once lands in the cart: every scanned item there, nothing else changed, no question
shown. A code scanned while a row, an item card or a button has the keys (Ctrl+→ right after a scan,
Ctrl+←, Tab) lands once and its Enter presses nothing. "+" pressed twice on a row within the first one's
validation raises it by two and types nothing into the search; Escape and Cancel in a resumed sale's line
editor keep the line and the sale. In English in a landscape window, then in Arabic in a portrait one; the
controls are found by their translated names."""

import json
import os

import pyatspi

from atspi_robot import RobotFailure, run, step
from x_keys import XKeys

LOCALES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'locale')

# The demo site's plain items (no batch, no serial) by barcode.
A, B, C, D = '629000000001', '629000000002', '629000000003', '629000000004'
TITLES = {A: 'Demo item 1', B: 'Demo item 2', C: 'Demo item 3', D: 'Demo item 4'}

# Where the print dialog's file printer writes, in the run's own home (run_robot.sh).
PRINTED = os.path.join(os.environ['HOME'], 'print.pdf')


def fresh_state(node, state):
    """Whether the control is in that state now: the client does not announce every change (a pane made
    inert), so the bus's cache may hold an old one."""
    node.clear_cache()
    return node.getState().contains(state)


def centre(node):
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


class Till:
    """The sales screen in one language, and what its cart must hold. Each look at the client is a call on
    the accessibility bus, slow against a client built with the sanitizers: the screen's search field and
    cart are looked up once and kept while they show, and the catalogue's cards are never walked."""

    def __init__(self, robot, keys, language):
        self.robot = robot
        self.keys = keys
        with open(os.path.join(LOCALES, 'localization_%s.json' % language), encoding='utf-8') as texts:
            self.texts = json.load(texts)
        self.right_to_left = language == 'ar'
        self.lines = {}
        self._kept = {}
        self._busy_mark = None

    def t(self, key):
        return self.texts[key]

    # Finding controls.
    def find(self, role, name, root=None):
        """The first showing control of that role and name, the catalogue's cards left out."""
        stack = [root or self.robot.app]
        while stack:
            node = stack.pop()
            if node is None or (node is not self.robot.app and not self.robot.showing(node)):
                continue
            if node.getRoleName() == role and node.name == name:
                return node
            if not (node.getRoleName() == 'list' and node.name == self.t('items')):
                stack.extend(reversed(list(node)))
        return None

    def kept(self, role, key):
        """The screen's control, looked up again only once the one kept has gone or hides."""
        node = self._kept.get((role, key))
        try:
            if node is not None and self.robot.showing(node) and node.name == self.t(key):
                return node
        except Exception:  # the control went away
            pass
        node = self.find(role, self.t(key))
        self._kept[(role, key)] = node
        return node

    def control(self, role, key, root=None):
        return self.robot.wait_for(lambda: self.find(role, self.t(key), root), '%s "%s"' % (role, self.t(key)))

    def click(self, role, key, root=None):
        self.keys.click(*centre(self.control(role, key, root)))

    # What the screen shows.
    def dialogs(self):
        """The dialogs shown: the window's pop-ups (questions, the help, the held sales, a portrait line
        editor) and the client's other windows (the print dialog)."""
        shown = []
        for window in self.robot.app:
            if window.getRoleName() == 'dialog':
                shown.append(window)
            elif window.getRoleName() == 'frame':
                shown.extend(child for child in window if child.getRoleName() == 'dialog' and self.robot.showing(child))
        return shown

    def look(self):
        """The cart's lines (title: quantity), the names of the dialogs shown and the search's text (None
        while no search shows: in the checkout, or while a landscape line editor takes its place)."""
        cart = {}
        for row in self.kept('list', 'cart') or []:
            if row.getRoleName() == 'list item':
                title, _, rest = row.name.partition(' %s ' % self.t('quantity'))
                cart[title] = cart.get(title, 0) + float(rest.split()[0])
        search = self.kept('text', 'search_items')
        return {'cart': cart, 'dialogs': [dialog.name for dialog in self.dialogs()],
                'search': self.robot.text_of(search) if search else None}

    def ready(self):
        """The screen takes input: its busy mark (over panes that take no input while the server validates a
        change or a sale is stored) does not show. The mark is kept while hidden."""
        if self._busy_mark is None:
            self._busy_mark = next((node for node in self.robot.nodes()
                                    if node.getRoleName() == 'animation' and node.name == self.t('loading')), None)
        return self._busy_mark is not None and not fresh_state(self._busy_mark, pyatspi.STATE_SHOWING)

    def settled(self, what):
        """Waits until the cart holds exactly the expected lines, no dialog shows and the search is empty,
        then until the screen is ready for the next action; says what it found otherwise."""
        expected = {'cart': self.lines, 'dialogs': [], 'search': ''}
        try:
            self.robot.wait_for(lambda: self.look() == expected and self.ready(), what)
        except RobotFailure:
            raise RobotFailure('%s: expected %s; found %s, the keys on %s'
                               % (what, expected, self.look(), self.robot.focused()))
        self.robot.check_client()

    def row(self, code):
        """The cart's row of the item."""
        return self.robot.wait_for(lambda: next((node for node in self.kept('list', 'cart') or []
                                                 if node.name.startswith(TITLES[code] + ' ')), None),
                                   'the row of ' + TITLES[code])

    # What the hands do.
    def scan(self, code, after):
        """The scanner's code at once, then the cart checked: the item added, nothing else changed."""
        self.keys.scan(code)
        self.lines[TITLES[code]] = self.lines.get(TITLES[code], 0) + 1
        self.settled('a scan after %s' % after)

    def answer(self, key):
        """Clicks the answer of the question shown (a button of the same name may stand under it)."""
        button = self.robot.wait_for(lambda: next(filter(None, (self.find('push button', self.t(key), dialog)
                                                                for dialog in self.dialogs())), None),
                                     'the question\'s "%s"' % self.t(key))
        self.keys.click(*centre(button))

    def until(self, act, effect, what):
        """Acts on the panes until it takes effect: a click or a chord that comes as the screen turns busy (the
        server starting to validate the last change) falls on inert panes, or on a sale not validated yet, as
        a cashier's would, and is made again."""
        def attempt():
            if not self.ready():
                return False
            act()
            try:
                return self.robot.wait_for(effect, what, timeout=3)
            except RobotFailure:
                return False
        self.robot.wait_for(attempt, what)

    def click_in_panes(self, point, effect, what):
        self.until(lambda: self.keys.click(*point()), effect, what)

    def click_button(self, key, effect, what):
        self.click_in_panes(lambda: centre(self.control('push button', key)), effect, what)

    def open_editor(self, code):
        """Clicks the line's row on its item's name, a quarter of the way in from its start, clear of its
        buttons; the line's editor opens with the keys in its quantity."""
        def point():
            extents = self.row(code).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            quarter = extents.width // 4
            return extents.x + (3 * quarter if self.right_to_left else quarter), extents.y + extents.height // 2

        def editing():
            quantity = self.find('text', self.t('quantity'))
            return quantity is not None and self.ready() and fresh_state(quantity, pyatspi.STATE_FOCUSED)
        self.click_in_panes(point, editing, 'the keys in the line editor\'s quantity')

    def focus_row(self, code):
        """The keys on the line's row, as Tab or Ctrl+→ would put them."""
        self.focus(self.row, 'the row of ' + TITLES[code], code)

    def focus(self, control, what, *args):
        """The keys on the control (or on what the callable finds), as Tab would put them."""
        def focused():
            node = control(*args) if callable(control) else control
            if self.ready():
                node.queryComponent().grabFocus()
            return fresh_state(node, pyatspi.STATE_FOCUSED)
        self.robot.wait_for(focused, 'the keys on ' + what)

    def submit(self, printed):
        """Checks out and pays by keys (Alt+C twice: the amount due is proposed), then prints the receipt or
        cancels its print dialog; the delivery note's is cancelled."""
        def paying():
            amount = self.find('text', self.t('amount_paid'))
            return amount is not None and self.ready() and fresh_state(amount, pyatspi.STATE_FOCUSED)
        self.until(lambda: self.keys.key('c', 'Alt'), paying, 'the keys in the amount field')
        self.keys.key('c', 'Alt')
        for document, print_it in (('receipt', printed), ('delivery note', False)):
            dialog = self.robot.wait_for(self.dialogs, 'the print dialog of the ' + document)[0]
            self.click('push button', 'print' if print_it else 'cancel', dialog)
            self.robot.wait_for(lambda: dialog not in self.dialogs(), 'the print dialog of the %s closed' % document)
            if print_it:
                # Printed to a file in the run's home, where the next print would ask before overwriting it.
                self.robot.wait_for(lambda: os.path.exists(PRINTED), 'the printed receipt')
                os.remove(PRINTED)


def road(till, landscape):
    """The scans after each action, from an empty cart."""
    keys = till.keys
    till.scan(A, 'the screen opened')

    step('New by Alt+N, the question answered by a click')
    keys.key('n', 'Alt')
    till.answer('proceed')
    till.lines = {}
    till.scan(B, 'Alt+N')

    step('New by a click')
    till.click_button('new', till.dialogs, 'the question of New')
    till.answer('proceed')
    till.lines = {}
    till.scan(C, 'a click on New')

    step('hold')
    till.click_button('hold', till.dialogs, 'the question of Hold')
    till.answer('hold')
    till.lines = {}
    till.scan(A, 'a hold')

    step('resume, over an emptied cart')
    keys.key('n', 'Alt')
    till.answer('proceed')
    till.lines = {}
    till.settled('New before the resume')
    keys.key('h', 'Control')
    till.keys.click(*centre(till.robot.wait_for(
        lambda: next((node for dialog in till.dialogs() for node in till.robot.nodes(dialog)
                      if node.getRoleName() == 'list item' and till.robot.showing(node)), None), 'the held sale')))
    till.lines = {TITLES[C]: 1}
    till.scan(B, 'a resume')

    step('a resumed line\'s editor closed by Escape, then by Cancel')
    for close in ('Escape', 'cancel'):
        till.open_editor(C)
        if close == 'Escape':
            keys.key('Escape')
        else:
            till.click('push button', 'cancel')
        till.settled('the editor closed by %s' % close)
    till.scan(D, 'a line editor closed')

    step('"+" twice on a row, the second within the first one\'s validation, and a scan during the second\'s')
    till.focus_row(C)
    keys.key('plus')
    keys.key('plus')
    till.lines[TITLES[C]] += 2
    till.scan(A, '"+" on a row')

    if landscape:
        step('Ctrl+Right onto the cart as a scan lands, then a scan; Ctrl+Left onto the items, a scan')
        keys.scan(B)
        till.lines[TITLES[B]] = till.lines.get(TITLES[B], 0) + 1
        till.robot.wait_for(lambda: till.look()['cart'] == till.lines, 'the scanned item in the cart')
        keys.key('Right', 'Control')
        till.scan(D, 'a scan and Ctrl+Right')
        keys.key('Left', 'Control')
        till.scan(D, 'Ctrl+Left')

        step('the keys on the help button, as Tab puts them: a scan presses nothing')
        till.focus(till.control('push button', 'shortcut_quick_help'), 'the help button')
        till.scan(B, 'the keys on the help button')

        step('the help closed')
        till.click('push button', 'shortcut_quick_help')
        help_dialog = till.robot.wait_for(lambda: next(iter(till.dialogs()), None), 'the help')
        till.click('push button', 'close', help_dialog)
        till.scan(A, 'the help closed')

    step('a submitted sale, not printed')
    till.submit(printed=False)
    keys.key('n', 'Alt')
    till.lines = {}
    till.scan(B, 'Alt+N over a submitted sale whose receipt was not printed')

    step('a submitted sale, printed')
    till.submit(printed=True)
    till.lines = {}
    till.click_button('new', lambda: till.look() == {'cart': {}, 'dialogs': [], 'search': ''}, 'the printed sale cleared')
    till.scan(C, 'New over a printed sale')

    step('the online switch clicked, off and on again')
    for now, then in (('online', 'offline'), ('offline', 'online')):
        till.click('push button', now)
        till.answer('proceed')
        till.control('push button', then)
        till.lines = {}
        keys.key('n', 'Alt')
        till.scan(D, 'a click on the online switch and Alt+N')
    # The screen is left, and the window closed, over an empty sale: with no question.
    keys.key('n', 'Alt')
    till.answer('proceed')
    till.lines = {}
    till.settled('the last sale cleared')
    # A page of items still read from the site when the window closes would be left unfinished, holding
    # what the leak check at the client's end counts: the window closes over a listed catalogue.
    till.robot.wait_for(lambda: till.find('animation', till.t('loading')) is None, 'the items listed')


def scan_everywhere(robot):
    keys = XKeys()
    english = Till(robot, keys, 'en')
    step('signing in and opening the sales screen behind a new shift, the window at 1366 × 800')
    robot.sign_in()
    for window in keys.windows_of(robot.client.pid):
        keys.place_window(window, 0, 0, 1366, 800)
    robot.press(robot.control('push button', english.t('sales')))
    robot.press(robot.control('radio button', 'Main POS'))
    robot.press(robot.control('push button', 'Start shift'))
    robot.press(robot.control('push button', 'OK'))
    robot.screen(english.t('sales'))
    step('English, landscape')
    road(english, landscape=True)

    step('Arabic, the window at 720 × 1280')
    english.click('push button', 'back')
    robot.screen('HOME')
    robot.press(robot.control('push button', english.t('open_menu')))
    robot.press(robot.control('list item', english.t('language')))
    robot.press(robot.control('list item', 'العربية'))
    robot.press(robot.control('push button', english.t('confirm')))
    arabic = Till(robot, keys, 'ar')
    robot.press(robot.control('push button', arabic.t('back')))
    robot.press(robot.control('push button', arabic.t('home')))
    for window in keys.windows_of(robot.client.pid):
        keys.place_window(window, 0, 0, 720, 1280)
    robot.press(robot.control('push button', arabic.t('sales')))
    robot.screen(arabic.t('sales'))
    road(arabic, landscape=False)


run(scan_everywhere)
