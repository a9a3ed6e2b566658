#!/usr/bin/python3
"""Prints what a screen reader finds of kestavo-editor: the AT-SPI tree of its
window (role, name, description), the table's first rows cell by cell."""
import sys

import pyatspi


def walk(node, depth, out, cells_left):
    role = node.getRoleName()
    name = node.name or ""
    description = node.description or ""
    line = "  " * depth + f"[{role}] {name!r}"
    if description:
        line += f" — {description!r}"
    relations = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                relations.append(relation.getTarget(i).name)
    if relations:
        line += f" (labelled by {', '.join(repr(r) for r in relations)})"
    out.append(line)
    if role in ("table cell", "menu item", "list item"):
        return
    children = list(node)
    if role == "table":
        children = children[: cells_left]
    for child in children:
        if child is not None:
            walk(child, depth + 1, out, cells_left)


def main():
    wanted = sys.argv[1] if len(sys.argv) > 1 else "kestavo"
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and wanted in (app.name or "").lower():
            out = []
            walk(app, 0, out, cells_left=15)
            print("\n".join(out))
            return 0
    print(f"no application named like {wanted!r} on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
