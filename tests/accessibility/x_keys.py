"""Real keyboard and pointer input through the X server's test extension (XTest), for robots that must
reach the client as a user's hands do: each event enters the X server and comes to the client as the
window system delivers it, to the window that has the X input focus. A barcode scanner is a keyboard that
types a code a few milliseconds a key and presses Enter.

    keys = XKeys()
    keys.key('n', 'Alt')          # a chord: Alt+N
    keys.key('Escape')
    keys.type('demo')             # text, as fast as a hand
    keys.scan('629000000001')     # a scanner's code and Enter
    keys.click(x, y)              # the left mouse button at a point of the screen
    for window in keys.windows_of(pid):
        keys.place_window(window, 0, 0, 1366, 800)   # or keys.close_window(window)
"""

import ctypes
import time

_x11 = ctypes.CDLL('libX11.so.6')
_xtst = ctypes.CDLL('libXtst.so.6')

_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
_x11.XKeycodeToKeysym.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
_x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                    ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x11.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                   ctypes.c_uint]
_x11.XFree.argtypes = [ctypes.c_void_p]
_xtst.XTestQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 4
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]

# The modifiers a chord may name, as the keys that hold them.
MODIFIERS = {'Shift': 'Shift_L', 'Control': 'Control_L', 'Ctrl': 'Control_L', 'Alt': 'Alt_L'}

# Seconds between a scanner's keys: a few milliseconds, as a keyboard scanner types.
SCAN_GAP = 0.005


class XKeysError(Exception):
    pass


class _ClientMessage(ctypes.Structure):
    # Xlib's XClientMessageEvent, padded to the size of an XEvent.
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5), ('pad', ctypes.c_long * 12)]


class XKeys:
    """The display named by DISPLAY (or `display`), driven through XTest."""

    def __init__(self, display=None):
        self._display = _x11.XOpenDisplay(display.encode() if display else None)
        if not self._display:
            raise XKeysError('cannot open the X display')
        numbers = [ctypes.c_int() for _ in range(4)]
        if not _xtst.XTestQueryExtension(self._display, *[ctypes.byref(number) for number in numbers]):
            raise XKeysError('the X server has no XTest extension')

    def close(self):
        if self._display:
            _x11.XCloseDisplay(self._display)
            self._display = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    # Keys.
    def _keycode(self, keysym, what):
        code = _x11.XKeysymToKeycode(self._display, keysym)
        if not code:
            raise XKeysError('no key of the keyboard types %r' % what)
        return code

    def _key_of(self, keysym, what):
        """The key that types the keysym, and whether Shift is needed for it."""
        code = self._keycode(keysym, what)
        for level, shifted in ((0, False), (1, True)):
            if _x11.XKeycodeToKeysym(self._display, code, level) == keysym:
                return code, shifted
        raise XKeysError('no level of the keyboard types %r' % what)

    def _keysym(self, name):
        keysym = _x11.XStringToKeysym(name.encode())
        if not keysym:
            raise XKeysError('no key is named %r' % name)
        return keysym

    def _send(self, code, down):
        _xtst.XTestFakeKeyEvent(self._display, code, 1 if down else 0, 0)
        _x11.XFlush(self._display)

    def _stroke(self, code, shifted):
        shift = self._key_of(self._keysym('Shift_L'), 'Shift')[0] if shifted else None
        if shift:
            self._send(shift, True)
        self._send(code, True)
        self._send(code, False)
        if shift:
            self._send(shift, False)

    def key(self, name, *modifiers):
        """Presses and lets go the key of that X keysym name ('Return', 'Escape', 'Tab', 'plus', 'n', 'F5'),
        the named modifiers ('Shift', 'Control', 'Alt') held round it, let go in the reverse order; a keysym
        on a key's second level ('plus') is typed with Shift, as a hand does."""
        held = [self._key_of(self._keysym(MODIFIERS[modifier]), modifier)[0] for modifier in modifiers]
        code, shifted = self._key_of(self._keysym(name), name)
        for modifier in held:
            self._send(modifier, True)
        self._stroke(code, shifted)
        for modifier in reversed(held):
            self._send(modifier, False)
        self.sync()

    def type(self, text, gap=0.0):
        """Types the text key by key (Shift held where a character needs it), `gap` seconds between keys."""
        for index, char in enumerate(text):
            if index and gap:
                time.sleep(gap)
            # Latin-1 characters are their own keysyms, the others are Unicode's plus 0x1000000.
            self._stroke(*self._key_of(ord(char) if ord(char) < 0x100 else 0x1000000 + ord(char), char))
        self.sync()

    def scan(self, code, gap=SCAN_GAP):
        """A keyboard scanner's code: its characters `gap` seconds apart, then Enter as fast."""
        self.type(code, gap)
        time.sleep(gap)
        self.key('Return')

    # The pointer.
    def move(self, x, y):
        _xtst.XTestFakeMotionEvent(self._display, -1, int(x), int(y), 0)
        self.sync()

    def click(self, x, y, button=1):
        """Moves the pointer to the screen point and presses and lets go the button (1 the left one)."""
        self.move(x, y)
        _xtst.XTestFakeButtonEvent(self._display, button, 1, 0)
        _xtst.XTestFakeButtonEvent(self._display, button, 0, 0)
        self.sync()

    # Windows: the display has no window manager, so the robot places and closes them as one would.
    def windows_of(self, pid):
        """The top-level windows of the process (by their _NET_WM_PID)."""
        atom = _x11.XInternAtom(self._display, b'_NET_WM_PID', 0)
        root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), \
            ctypes.c_uint()
        _x11.XQueryTree(self._display, _x11.XDefaultRootWindow(self._display), ctypes.byref(root),
                        ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count))
        found = []
        for index in range(count.value):
            window = children[index]
            kind, size, items, left, value = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), \
                ctypes.c_void_p()
            if _x11.XGetWindowProperty(self._display, window, atom, 0, 1, 0, 6, ctypes.byref(kind), ctypes.byref(size),
                                       ctypes.byref(items), ctypes.byref(left), ctypes.byref(value)) != 0:
                continue  # XA_CARDINAL above; a window gone meanwhile has none
            owner = ctypes.cast(value, ctypes.POINTER(ctypes.c_ulong))[0] if items.value == 1 else None
            if value:
                _x11.XFree(value)
            if owner == pid:
                found.append(window)
        if children:
            _x11.XFree(children)
        return found

    def place_window(self, window, x, y, width, height):
        """Moves and sizes the window (its inside) on the screen."""
        _x11.XMoveResizeWindow(self._display, window, int(x), int(y), int(width), int(height))
        self.sync()

    def close_window(self, window):
        """Asks the window to close (WM_DELETE_WINDOW), as a window manager's close button does."""
        protocols = _x11.XInternAtom(self._display, b'WM_PROTOCOLS', 0)
        message = _ClientMessage(type=33, window=window, message_type=protocols, format=32)  # ClientMessage
        message.data[0] = _x11.XInternAtom(self._display, b'WM_DELETE_WINDOW', 0)
        _x11.XSendEvent(self._display, window, 0, 0, ctypes.byref(message))
        self.sync()

    def sync(self):
        """Waits until the X server has taken every event sent."""
        _x11.XSync(self._display, 0)
