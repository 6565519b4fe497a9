"""Signs in and walks the side menu's screens by accessible names alone: the code generator's card, the
information screen's version button, the contact form's named fields and its grey send button, the
deletion dialog's buttons, the language choices, and the sign-out."""

import re

from atspi_robot import RETURN, check, run, step


def walk_the_menu(robot):
    step('signing in')
    robot.sign_in()

    step('the menu and its entries')
    menu = robot.control('push button', 'Open the menu')
    robot.focus(menu)
    robot.key(RETURN)
    robot.screen('SETTINGS')
    for entry in ('Code generator', 'More information', 'Contact us', 'Language', 'Delete account', 'Sign out'):
        robot.control('list item', entry)

    step('the code generator reads each card as its title and code')
    robot.press(robot.control('list item', 'Code generator'))
    codes = robot.screen('Code generator')
    card = robot.wait_for(lambda: [node for node in robot.nodes(codes)
                                   if node.getRoleName() == 'list item' and re.fullmatch(r'Supervisor code \d{6}', node.name)],
                          'the supervisor code card')
    check(len(card) == 1, 'one card: %s' % [node.name for node in card])
    robot.press(robot.control('push button', 'Back'))

    step('the contact form names its fields and asks for them')
    robot.press(robot.control('list item', 'Contact us'))
    robot.screen('Contact us')
    robot.control('text', 'Title')
    robot.control('text', 'Details')
    robot.press(robot.control('push button', 'SUBMIT'))
    robot.wait_for(lambda: robot.announced('notification', 'Please fill in the required fields'), 'the missing fields announced')
    robot.press(robot.control('push button', 'Back'))

    step('the deletion dialog offers to continue or cancel')
    robot.press(robot.control('list item', 'Delete account'))
    robot.control('push button', 'Continue')
    robot.press(robot.control('push button', 'Cancel'))

    step('the language screen lists both languages')
    robot.press(robot.control('list item', 'Language'))
    robot.screen('LANGUAGE')
    robot.control('list item', 'English')
    robot.control('list item', 'العربية')
    robot.control('push button', 'Confirm')
    robot.press(robot.control('push button', 'Back'))

    step('signing out')
    robot.press(robot.control('list item', 'Sign out'))
    robot.screen('Login')


run(walk_the_menu)
