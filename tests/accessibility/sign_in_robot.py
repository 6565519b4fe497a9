"""Signs in, opens the menu, the information and its log files, and signs out by accessible names alone; checks the sign-in
screen's Tab order, the announced banner and that the password never reaches the accessibility bus."""

import pyatspi

from atspi_robot import BACKSPACE, RETURN, TAB, check, run, step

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
    robot.press(robot.control('push button', 'Login'))
    robot.wait_for(lambda: robot.announced('notification', 'Invalid login credentials'), 'the refusal announced')

    step('signing in')
    robot.focus(password)
    for _ in range(5):
        robot.key(BACKSPACE)
    robot.wait_for(lambda: password.queryText().characterCount == 0, 'the password cleared')
    robot.type_text(password, 'demo')
    robot.press(robot.control('push button', 'Login'))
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
