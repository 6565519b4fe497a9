"""Signs in, opens the menu, the information and its log files, and signs out by accessible names alone; checks the sign-in
screen's Tab order, the announced banner, that the password never reaches the accessibility bus and that a password
typed again after a refusal (keys sent through the window system) goes into the password field and signs in."""

import pyatspi

from atspi_robot import RETURN, TAB, check, run, step
from x_keys import XKeys


TAB_ORDER = [
    ('radio button', 'English'), ('radio button', 'العربية'), ('text', 'Site'), ('text', 'User ID'),
    ('password text', 'Password'), ('check box', 'Show password'), ('push button', 'Login'),
    ('link', 'Privacy Policy'), ('link', 'Terms and Conditions'),
]


def sign_in_and_out(robot):
    step('the sign-in screen, in Tab order')
    robot.sign_in_screen()
    # From the last control, Tab goes round to the first and through every one in order.
    robot.focus(robot.control(*TAB_ORDER[-1]))
    reached = []
    for _ in TAB_ORDER:
        before = robot.focused()
        robot.key(TAB)
        reached.append(robot.wait_for(lambda: robot.focused() != before and robot.focused(), 'a Tab step'))
    check(reached == TAB_ORDER, 'Tab order %s' % reached)
    for role, name in TAB_ORDER:
        actions = robot.actions(robot.control(role, name))
        check('Press' in actions or role.endswith('text'), '%s "%s" has no Press action: %s' % (role, name, actions))

    step('signing in with nothing filled in announces why')
    missing = 'Please fill in the site, the user ID and the password.'
    robot.press(robot.control('push button', 'Login'))
    robot.control('notification', missing)
    robot.wait_for(lambda: robot.announced('notification', missing), 'the banner announced')

    step('the password stays masked on the accessibility bus')
    robot.type_text(robot.control('text', 'Site'), robot.site_url)
    robot.type_text(robot.control('text', 'User ID'), 'demo')
    password = robot.control('password text', 'Password')
    robot.type_text(password, 'wrong')
    check(robot.text_of(password) == '●' * 5, 'the password field reads %r' % robot.text_of(password))
    show = robot.control('check box', 'Show password')
    robot.press(show)
    robot.wait_for(lambda: show.getState().contains(pyatspi.STATE_CHECKED), 'the password shown')
    check('wrong' not in robot.text_of(password), 'the shown password is readable: %r' % robot.text_of(password))

    step('a refused password is announced with the server\'s text')
    robot.press(show)
    robot.wait_for(lambda: not show.getState().contains(pyatspi.STATE_CHECKED), 'the password hidden again')
    robot.press(robot.control('push button', 'Login'))
    robot.wait_for(lambda: robot.announced('notification', 'Invalid login credentials'), 'the refusal announced')

    step('the password typed again and Enter, through the window system: signed in')
    # The keys are back in the password field, its text selected: what is typed replaces it.
    robot.wait_for(lambda: robot.focused() == ('password text', 'Password'), 'the keys in the password field')
    with XKeys() as keys:
        keys.type('demo', gap=0.01)
        robot.wait_for(lambda: password.queryText().characterCount == 4,
                       'the password typed again in place of the refused one')
        keys.key('Return')
    home = robot.screen('HOME')
    menu = robot.control('push button', 'Open the menu')
    robot.wait_for(lambda: [node for node in robot.nodes(home)
                            if node.getRoleName() == 'push button' and node.name == 'Sales'], 'the feature buttons')

    step('opening the menu with the keyboard')
    robot.focus(menu)
    robot.key(RETURN)
    robot.screen('SETTINGS')

    step('opening the information and its log files')
    robot.press(robot.control('list item', 'More information'))
    info = robot.screen('More information')
    version = robot.wait_for(lambda: [node for node in robot.nodes(info)
                                      if node.getRoleName() == 'push button' and node.name.startswith('Build Version: ')],
                             'the version line')[0]
    robot.press(version)
    robot.screen('Logs')
    robot.press(robot.control('push button', 'Back'))
    robot.screen('More information')
    robot.press(robot.control('push button', 'Back'))

    step('signing out')
    robot.press(robot.control('list item', 'Sign out'))
    robot.screen('Login')
    site = robot.control('text', 'Site')
    robot.wait_for(lambda: robot.text_of(site) == robot.site_url, 'the last site kept')


run(sign_in_and_out)
