"""The launcher as a screen reader sees it, through the desktop's
accessibility bus (AT-SPI): the window's name, the six buttons, the page's
text and links, and a link's action followed. Run by launcher_atspi.sh with
a session bus and an X display; prints "ok" or "FAIL: ..." and exits 1.

    atspi_tree.py LAUNCHER_PID WORKDIR
"""
import sys
import time

import pyatspi

TITLE = "Мастер установки (by Quillmoor)"
BUTTONS = ["Программы", "Интернет", "Обучение", "Продукты", "Справка", "Выход"]
START_TITLE = "Программы на диске"
START_TEXT = "Добро пожаловать!"
FIRST_LINK = "Quillmoor Офис 2026"
HELP_LINK = "Справка"
HELP_TITLE = "Справка"
PRODUCTS_TITLE = "Продукты и серийные номера"
KEY = "QM-OF26-7H3K-22PX-91QA"
KEY_MESSAGE = "Серийный номер : %s занесен в буфер обмена" % KEY


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def walk(node, depth=0):
    """Every node below node, depth first, in the order of the tree."""
    yield node, depth
    if depth > 12:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def until(what, find, seconds=30):
    """Polls find() until it gives something; fails naming what."""
    end = time.time() + seconds
    last = None
    while time.time() < end:
        try:
            found = find()
        except Exception as error:  # the tree changes while it is read
            found, last = None, error
        if found:
            return found
        time.sleep(0.25)
    fail("%s within %d s%s" % (what, seconds, " (%s)" % last if last else ""))


def launcher_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def document(app):
    for node, _ in walk(app):
        if node.getRole() == pyatspi.ROLE_DOCUMENT_FRAME:
            return node
    return None


def do_action(node, wanted):
    """Runs the node's action of that name (any case); fails when it has none."""
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    if wanted not in names:
        fail("%s '%s' has no %s action (actions: %s)" % (node.getRoleName(), node.name, wanted, names))
    action.doAction(names.index(wanted))


def named(root, role, name):
    for node, _ in walk(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def describe(app):
    return "; ".join("%s%s '%s'" % ("  " * depth, node.getRoleName(), node.name)
                     for node, depth in walk(app))


def main():
    pid = int(sys.argv[1])
    work = sys.argv[2]
    app = until("the launcher on the accessibility bus", lambda: launcher_app(pid))
    window = until("the launcher's window", lambda: app.getChildAtIndex(0) if app.childCount else None)
    if window.name != TITLE or window.getRole() != pyatspi.ROLE_FRAME:
        fail("the window is a %s named '%s', not a frame named '%s'"
             % (window.getRoleName(), window.name, TITLE))

    def start_page():
        doc = document(app)
        return doc if doc is not None and doc.name == START_TITLE else None

    doc = until("a document named '%s' (the tree: %s)" % (START_TITLE, describe(app)), start_page)
    with open(work + "/tree.txt", "w", encoding="utf-8") as out:
        for node, depth in walk(app):
            out.write("%s%s '%s'\n" % ("  " * depth, node.getRoleName(), node.name))

    buttons = [node.name for node, _ in walk(window) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    for name in BUTTONS:
        if name not in buttons:
            fail("no push button named '%s' (push buttons: %s)" % (name, buttons))

    text = doc.queryText()
    content = text.getText(0, -1)
    if START_TEXT not in content:
        fail("the page's text lacks '%s': '%s'" % (START_TEXT, content[:200]))

    links = {node.name: node for node, _ in walk(doc) if node.getRole() == pyatspi.ROLE_LINK}
    for name in (FIRST_LINK, HELP_LINK):
        if name not in links:
            fail("no link named '%s' (links: %s)" % (name, list(links)))
    do_action(links[HELP_LINK], "jump")

    def help_page():
        page = document(app)
        return page if page is not None and page.name == HELP_TITLE else None

    until("the help page after the link's jump action", help_page)

    # The launcher's message boxes are Qt's own: the key box, opened from the
    # products page's first key link, is a dialog named with the window's
    # title whose words are read, and its OK button closes it.
    do_action(named(window, pyatspi.ROLE_PUSH_BUTTON, BUTTONS[3]), "press")

    def products_link():
        page = document(app)
        if page is None or page.name != PRODUCTS_TITLE:
            return None
        return named(page, pyatspi.ROLE_LINK, KEY)

    do_action(until("the products page with the link '%s'" % KEY, products_link), "jump")

    def key_box():
        for i in range(app.childCount):
            box = app.getChildAtIndex(i)
            if box is not None and box.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
                return box
        return None

    box = until("a message box after the key link (the tree: %s)" % describe(app), key_box)
    words = [node.name for node, _ in walk(box)]
    if box.name != TITLE or KEY_MESSAGE not in words:
        fail("the key box is named '%s' and reads %s" % (box.name, words))
    ok = [node for node, _ in walk(box) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    if not ok:
        fail("the key box has no button")
    do_action(ok[0], "press")
    until("the key box closed", lambda: key_box() is None or None)
    print("ok")


main()
