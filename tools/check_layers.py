#!/usr/bin/env python3
"""Reads every quoted include of the engine's rooms and lists each one that
reaches a room above its own (or across to another room of the same layer).

Usage: check_layers.py TREE_ROOT [LAYERS_FILE]
The layers file defaults to tools/layers.txt beside this script. Exits 0 when
no include goes up, 1 when some do (each printed), 2 on a bad layers file.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc', '.inc')


def read_layers(path):
    """Returns {room: level}, level 0 the bottom."""
    levels = {}
    level = 0
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            for room in line.split():
                room = room.strip('/')
                if room in levels:
                    raise ValueError('room %s listed twice' % room)
                levels[room] = level
            level += 1
    return levels


def room_of(path, levels):
    """The room holding a tree-relative path: the longest listed prefix."""
    best = None
    for room in levels:
        if path == room or path.startswith(room + '/'):
            if best is None or len(room) > len(best):
                best = room
    return best


def check(root, levels):
    """Returns the list of (file, line number, included path, reason)."""
    faults = []
    for room in sorted(levels):
        top = os.path.join(root, room)
        if not os.path.isdir(top):
            continue
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_EXT):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, '/')
                own = room_of(rel, levels)
                if own != room:
                    continue  # a nested room walks its own files
                with open(full, encoding='utf-8', errors='replace') as f:
                    for number, text in enumerate(f, 1):
                        m = INCLUDE.match(text)
                        if not m:
                            continue
                        target = m.group(1)
                        # An include beside the file (no folder) stays in its room.
                        if '/' not in target:
                            continue
                        other = room_of(target, levels)
                        if other is None:
                            # Not a listed room: platform keeps to itself;
                            # an unlisted engine folder is a fault too.
                            first = target.split('/', 1)[0]
                            if room == 'platform' or os.path.isdir(os.path.join(root, first)):
                                faults.append((rel, number, target, 'outside the listed rooms'))
                            continue
                        if other == own:
                            continue
                        if levels[other] > levels[own]:
                            faults.append((rel, number, target, '%s is above %s' % (other, own)))
                        elif levels[other] == levels[own]:
                            faults.append((rel, number, target, '%s is beside %s' % (other, own)))
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = argv[1]
    layers_file = argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'layers.txt')
    try:
        levels = read_layers(layers_file)
    except (OSError, ValueError) as e:
        print('check_layers: %s: %s' % (layers_file, e), file=sys.stderr)
        return 2
    faults = check(root, levels)
    for rel, number, target, reason in faults:
        print('%s:%d: includes "%s" (%s)' % (rel, number, target, reason))
    if faults:
        pairs = {}
        for rel, _, target, _ in faults:
            key = (room_of(rel, levels), room_of(target, levels) or target.split('/', 1)[0])
            pairs[key] = pairs.get(key, 0) + 1
        print('%d include(s) against the layers:' % len(faults))
        for (a, b), n in sorted(pairs.items()):
            print('  %s -> %s: %d' % (a, b, n))
        return 1
    print('layers: no room includes one above it')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
